#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::notes_class {

// The terminal width fixed at start-up (240 until set) and the note length
// that follows from it, (W - 6) / 2, never below 0.
void Set_Width(std::int32_t columns);
std::int32_t W();
std::int32_t L();

class Note_Class : public Organizer_Class<Note_Class> {
 public:
  Note_Class();

  // L characters when made; a note read back keeps the length it was
  // written with when that is more.
  std::u16string Note;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Note_Class& other) const { return Note == other.Note; }
};

std::shared_ptr<Note_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                   std::u16string_view name, std::u16string_view note);
view::View_Result Print(const Note_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);
std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window);
// Word 3 of a create line, into a name of 16.
std::u16string Get_Name(std::u16string_view line);
// Everything after the third blank, into the L characters of a note.
std::u16string Get_Words(std::u16string_view line);

}  // namespace vx::classe::notes_class
