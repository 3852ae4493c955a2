#include "classes/notes_class.hpp"

#include <atomic>

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::notes_class {
namespace {
std::atomic<std::int32_t> Width{240};
}  // namespace

void Set_Width(std::int32_t columns) { Width = columns; }
std::int32_t W() { return Width; }
std::int32_t L() { return std::max((W() - 6) / 2, 0); }

Note_Class::Note_Class() : Organizer_Class(Class_Tag_Type::NOTE), Note(Blanks(L())) {}

void Note_Class::Save(text_record::Record_Writer& file) const { Save_Text_Record(file, {&Note}); }

void Note_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  // The whole text, whatever the width of this run's screen: a note written
  // on a wider screen keeps its end, and only the view cuts it.
  Note = file.Get_Line();
  if (Note.size() < static_cast<std::size_t>(L())) Note.resize(static_cast<std::size_t>(L()), u' ');
  Load_Attributes(file);
}

std::shared_ptr<Note_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                   std::u16string_view name, std::u16string_view note) {
  auto object = std::make_shared<Note_Class>();
  object->Note = Fit(note, L(), "Note");
  object->Name = Fit(name, Name_Length, "Name");
  view::Short_View(the_window, window, *object);
  return object;
}

// The text goes in pieces of C characters; a width too small for any piece
// shows no text, as for an empty note.
view::View_Result Print(const Note_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, u"Note    : ");
  const std::int32_t c = (W() - 2) / 4 - 5;
  const auto p = static_cast<std::int32_t>(Trimmed(object.Note).size());
  const std::u16string_view text = object.Note;
  std::int32_t d = 6;
  if (c > p) {
    view.Put(5, text.substr(0, static_cast<std::size_t>(p)));
  } else if (c > 0) {
    const std::int32_t n = p / c;
    for (std::int32_t j = 0; j <= n; ++j)
      view.Put(6 + j,
               text.substr(static_cast<std::size_t>(j) * static_cast<std::size_t>(c), static_cast<std::size_t>(c)));
    d = 7 + n;
  }
  return view.Finish(object, d);
}

std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window) {
  return view::Help_Screen(the_window, window, {"create note : help", "create note NAME words, ..."});
}

std::u16string Get_Name(std::u16string_view line) { return Third_Word(line, Name_Length, "Name"); }
std::u16string Get_Words(std::u16string_view line) { return Rest_After_Blank(line, 3, L(), "Note"); }

}  // namespace vx::classe::notes_class
