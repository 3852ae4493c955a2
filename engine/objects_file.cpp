#include "engine/objects_file.hpp"

#include <array>
#include <utility>
#include <vector>

#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "engine/intell.hpp"

namespace vx::engine {

using classe::Object_Access;
using classe::text_record::Record_Reader;
using classe::text_record::Record_Writer;

namespace {

constexpr char Bel = '\a';
constexpr std::u16string_view Bel_Line = u"\a";

// The class a line names, if it names one: its text, any letter case,
// blanks around it.
std::optional<Class_Tag_Type> Named_Tag(std::u16string_view line) {
  if (line.size() > 32) return std::nullopt;
  std::string narrow;
  for (const char16_t c : line) {
    if (c >= 0x80) return std::nullopt;
    narrow += static_cast<char>(c);
  }
  try {
    return Class_Tag_Value(narrow);
  } catch (const errors::Range_Error&) {
    return std::nullopt;
  }
}

// The same for a line as written, its tag image exactly, without decoding
// it; any other line goes the long way.
std::optional<Class_Tag_Type> Named_Tag(Record_Reader& file) {
  constexpr int Tags = static_cast<int>(Class_Tag_Type::SAVED_AC) + 1;
  static const std::array<std::string_view, Tags> images = [] {
    std::array<std::string_view, Tags> all;
    for (int tag = 0; tag < Tags; ++tag) all[static_cast<std::size_t>(tag)] = Image(static_cast<Class_Tag_Type>(tag));
    return all;
  }();
  const std::string_view line = file.Get_Line_Bytes();
  for (int tag = 0; tag < Tags; ++tag)
    if (line == images[static_cast<std::size_t>(tag)]) return static_cast<Class_Tag_Type>(tag);
  return Named_Tag(text::From_Utf8(line));
}

void Append_Child(const Object_Access& parent, const Object_Access& child) {
  if (!parent) throw errors::Reference_Error("objects file: no object to attach to");
  Link_Child(*parent, child);
}

// Blanks and line ends only: a file that holds no record.
bool Is_Blank(std::string_view bytes) { return bytes.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

void Show(const std::function<void(const Object_Access&)>& show, const Object_Access& object) {
  if (!show) return;
  try {
    show(object);
  } catch (const std::exception&) {
    // The view is a progress display: a window too small for an object's
    // view must not lose the user's tree.
  }
}

}  // namespace

void Write_Tree(const classe::Abstracted_Class& object, Record_Writer& file, int depth) {
  object.Save(file);
  file.Put_Line(Bel_Line);
  if (object.Children.Is_Empty()) return;
  std::int32_t place = 0;
  for (const Object_Access& child : object.Children) {
    if (!child) throw errors::Reference_Error("objects file: null child in the tree");
    // The reader places a child by its Index; an object that a goal path
    // put under two parents holds the place it took last, so it takes its
    // place under this one before it is written.
    if (child->Index != ++place) child->Index = place;
    Write_Tree(*child, file, depth + 1);
  }
  if (depth > 0) file.Put_Line(Bel_Line);
}

void Save_Objects(const Object_Access& root, const std::filesystem::path& file_name) {
  if (!root) throw errors::Reference_Error("no object tree to save in " + file_name.string());
  Record_Writer file;
  Write_Tree(*root, file, 0);
  files::Write_Atomic(files::In_Start_Directory(file_name), file.Bytes());
}

Object_Access Read_Object(Record_Reader& file, const Object_Access& fallback) {
  std::optional<Class_Tag_Type> tag;
  for (int attempt = 0; attempt < 2 && !tag; ++attempt) {
    if (file.End_Of_File()) return fallback;
    tag = Named_Tag(file);
  }
  if (!tag) throw errors::Range_Error("objects file: two lines in a row name no class");
  const Object_Access object = intell::New_Object(*tag);
  if (!object) throw errors::Reference_Error("objects file: an object of class NULL_TAG");
  object->Load(file);
  const Abstract_Object& range = Class_Ranges[static_cast<int>(*tag)];
  const Costs costs = Sum_Costs(object, range.Low, range.High);
  object->Low = costs.Low;
  object->High = costs.High;
  return object;
}

void Read_Tree(Terminal_Record& terminal, Record_Reader& file, const Load_View& view) {
  std::u16string name;
  for (;;) {
    const std::int32_t levels = file.Skip_Controls(Bel);
    if (file.End_Of_File()) return;
    const Object_Access object = Read_Object(file, nullptr);
    // A blank line at the very end leaves nothing more to read.
    if (!object) return;
    Show(view.Object_Read, object);
    const std::int32_t path_length = terminal.Path.Length();
    const bool first_child = object->Index == 1;
    if (levels > 0 && levels <= path_length) {
      for (std::int32_t i = 1; i < levels; ++i) {
        Go_Up(terminal, name);
        Show(view.Climbed, terminal.Current);
      }
    } else {
      for (std::int32_t i = 0; i < levels; ++i) Go_Up(terminal, name);
    }
    // A first child goes below the object read just before it, which is the
    // last child of the current object. With no child there (a hand-edited
    // file) it joins the current object rather than vanish.
    if (first_child && terminal.Current && !terminal.Current->Children.Is_Empty()) {
      if (!Switch_Object(terminal, terminal.Current->Children.Length(), name))
        throw errors::Range_Error("objects file: cannot go down to the last child");
    }
    Append_Child(terminal.Current, object);
  }
}

Release_Task& Replaced_Trees() {
  static Release_Task task;
  return task;
}

Load_Result Load_Objects_Text(Terminal_Record& terminal, std::string bytes, const Load_View& view) {
  if (Is_Blank(bytes)) return {Load_Status::EMPTY, {}};
  Terminal_Record loaded = terminal;
  try {
    Record_Reader file(std::move(bytes));
    loaded.Root = Read_Object(file, nullptr);
    // Not a tree: the file is no good copy to keep.
    if (!loaded.Root) throw errors::Data_Error("no object in the file");
    loaded.Current = loaded.Root;
    loaded.Path = classe::Abstracted_Vectors();
    if (!file.End_Of_File()) Read_Tree(loaded, file, view);
  } catch (const std::exception& error) {
    return {Load_Status::FAILED, error.what()};
  }
  // The reader's walk is over: the user starts at the root, with nothing
  // above it to go back to. The tree replaced goes to the release thread
  // (or is released here, when that thread has halted).
  std::vector<Object_Access> replaced(terminal.Path.begin(), terminal.Path.end());
  for (Object_Access* old : {&terminal.Root, &terminal.Current})
    if (*old) replaced.push_back(std::move(*old));
  terminal.Root = loaded.Root;
  terminal.Current = loaded.Root;
  terminal.Path = classe::Abstracted_Vectors();
  terminal.Path.Append(loaded.Root);
  if (!replaced.empty()) Replaced_Trees().Take(replaced);
  return {Load_Status::LOADED, {}};
}

Load_Result Load_Objects(Terminal_Record& terminal, const std::filesystem::path& file_name, const Load_View& view) {
  const std::filesystem::path path = files::In_Start_Directory(file_name);
  std::string bytes;
  try {
    bytes = files::Read_All(path);
  } catch (const std::exception& error) {
    return {Load_Status::FAILED, "cannot read " + path.string() + ": " + error.what()};
  }
  Load_Result result = Load_Objects_Text(terminal, bytes, view);
  if (result.Status == Load_Status::FAILED) result.Message = path.string() + ": " + result.Message;
  if (result.Status != Load_Status::LOADED) return result;
  try {
    const std::filesystem::path spare = path.string() + ".bak";
    if (!files::Holds(spare, bytes)) files::Write_Atomic(spare, bytes);
  } catch (const std::exception&) {
    // The tree is read; only the spare copy is missing.
  }
  return result;
}

Load_Result Load_Objects(Terminal_Record& terminal, const Window_Type& view, const Window_Type& tree,
                         const std::filesystem::path& file_name) {
  const window::Window& screen = terminal.The_Window();
  Load_View shown;
  shown.Object_Read = [&](const Object_Access& object) {
    screen.Windows().Draw_Window(view);
    Print_Object(screen, object, view, 1);
  };
  shown.Climbed = [&](const Object_Access& object) { Print_Object(screen, object, tree, 2); };
  return Load_Objects(terminal, file_name, shown);
}

void Log_Command(const Terminal_Record& terminal) {
  if (terminal.Expressions.empty()) return;
  std::string line;
  text::Append_Utf8(line, terminal.Expressions.back());
  line += '\n';
  files::Append_Record(files::In_Start_Directory(Listing_File_Name), line);
}

}  // namespace vx::engine
