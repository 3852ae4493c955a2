#include "engine/objects_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
  if (!line.empty())
    for (int tag = 0; tag < Tags; ++tag) {
      const std::string_view image = images[static_cast<std::size_t>(tag)];
      if (image.size() == line.size() && image.front() == line.front() && image == line)
        return static_cast<Class_Tag_Type>(tag);
    }
  return Named_Tag(text::From_Utf8(line));
}

void Append_Child(const Object_Access& parent, Object_Access child) {
  if (!parent) throw errors::Reference_Error("objects file: no object to attach to");
  Link_Child(*parent, std::move(child));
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

Object_Access Read_Object(Record_Reader& file, const Object_Access& fallback, classe::Time made) {
  std::optional<Class_Tag_Type> tag;
  for (int attempt = 0; attempt < 2 && !tag; ++attempt) {
    if (file.End_Of_File()) return fallback;
    tag = Named_Tag(file);
  }
  if (!tag) throw errors::Range_Error("objects file: two lines in a row name no class");
  Object_Access object;
  {
    const classe::Clock_Held held(made);
    object = intell::New_Object(*tag);
    if (!object) throw errors::Reference_Error("objects file: an object of class NULL_TAG");
    object->Load(file);
  }
  const Abstract_Object& range = Class_Ranges[static_cast<int>(*tag)];
  const Costs costs = Sum_Costs(object, range.Low, range.High);
  object->Low = costs.Low;
  object->High = costs.High;
  return object;
}

std::int64_t Read_Tree(Terminal_Record& terminal, Record_Reader& file, const Load_View& view, classe::Time made) {
  std::u16string name;
  std::int64_t objects = 0;
  for (;;) {
    const std::int32_t levels = file.Skip_Controls(Bel);
    if (file.End_Of_File()) return objects;
    Object_Access object = Read_Object(file, nullptr, made);
    // A blank line at the very end leaves nothing more to read.
    if (!object) return objects;
    ++objects;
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
    try {
      // A first child goes below the object read just before it, which is
      // the last child of the current object. With no child there (a
      // hand-edited file) it joins the current object rather than vanish.
      if (first_child && terminal.Current && !terminal.Current->Children.Is_Empty()) {
        if (terminal.Path.Length() >= classe::Abstracted_Vectors::Capacity)
          throw errors::Range_Error("objects nested more than " +
                                    std::to_string(classe::Abstracted_Vectors::Capacity) +
                                    " levels below the root, more than the organizer holds");
        if (!Switch_Object(terminal, terminal.Current->Children.Length(), name))
          throw errors::Range_Error("objects file: cannot go down to the last child");
      }
      Append_Child(terminal.Current, std::move(object));
    } catch (const errors::Capacity_Error&) {
      throw errors::Range_Error("more than " + std::to_string(classe::Abstracted_Vectors::Capacity) +
                                " objects below one object, more than the organizer holds");
    }
  }
}

Release_Task& Replaced_Trees() {
  static Release_Task task;
  return task;
}

namespace {

Load_Result Outcome(Load_Status status, std::string message = {}) {
  Load_Result result{status, std::move(message), 0, {}, std::nullopt};
  return result;
}

// The tree a load replaces, handed to the release thread when this goes.
// Made before the load's text, it goes after it: glibc's free of a block of
// 64 KiB or more (the text) first merges every small block freed so far,
// which with the release thread at work is the old tree, on the load's time.
struct Replaced_Tree {
  std::vector<Object_Access> objects;
  Replaced_Tree() = default;
  Replaced_Tree(const Replaced_Tree&) = delete;
  Replaced_Tree& operator=(const Replaced_Tree&) = delete;
  ~Replaced_Tree() {
    if (objects.empty()) return;
    try {
      Replaced_Trees().Take(objects);
    } catch (const std::exception&) {
      // Not taken: released here, as when the thread has halted.
    }
  }
};

// The text of an objects file read into Terminal; Where names the file in
// the messages (empty: no name). A line at fault is named by its number.
// Bytes is handed back as it came; the tree replaced goes to Replaced.
Load_Result Load_Bytes(Terminal_Record& terminal, std::string& bytes, const Load_View& view, const std::string& where,
                       Replaced_Tree& replaced) {
  if (Is_Blank(bytes)) return Outcome(Load_Status::EMPTY);
  struct Hand_Back {
    Record_Reader& file;
    std::string& bytes;
    ~Hand_Back() { bytes = file.Release_Bytes(); }
  };
  Terminal_Record loaded = terminal;
  std::int64_t objects = 0;
  Record_Reader file(std::move(bytes));
  const Hand_Back hand_back{file, bytes};
  // One reading of the clock for every object the load makes.
  const classe::Time made = classe::Clock();
  try {
    loaded.Root = Read_Object(file, nullptr, made);
    // Not a tree: the file is no good copy to keep.
    if (!loaded.Root) throw errors::Data_Error("no object in the file");
    loaded.Current = loaded.Root;
    loaded.Path = classe::Abstracted_Vectors();
    objects = 1;
    if (!file.End_Of_File()) objects += Read_Tree(loaded, file, view, made);
  } catch (const std::exception& error) {
    std::string cause = error.what();
    if (cause.starts_with("objects file: ")) cause.erase(0, 14);
    const std::size_t line = file.Line_Number();
    std::string message = where;
    if (line > 0) message += (message.empty() ? "line " : ":") + std::to_string(line);
    if (!message.empty()) message += ": ";
    return Outcome(Load_Status::FAILED, message + cause);
  }
  // The reader's walk is over: the user starts at the root, with nothing
  // above it to go back to. The tree replaced goes to the release thread
  // (or is released here, when that thread has halted).
  replaced.objects.assign(terminal.Path.begin(), terminal.Path.end());
  for (Object_Access* old : {&terminal.Root, &terminal.Current})
    if (*old) replaced.objects.push_back(std::move(*old));
  terminal.Root = loaded.Root;
  terminal.Current = loaded.Root;
  terminal.Path = classe::Abstracted_Vectors();
  terminal.Path.Append(loaded.Root);
  Load_Result result = Outcome(Load_Status::LOADED);
  result.Objects = objects;
  return result;
}

// The file at Path read into Bytes and loaded into Terminal; MISSING when
// there is no such file.
Load_Result Load_Path(Terminal_Record& terminal, const std::filesystem::path& path, const Load_View& view,
                      std::string& bytes, Replaced_Tree& replaced) {
  std::error_code absent;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, absent))) return Outcome(Load_Status::MISSING);
  try {
    bytes = files::Read_All(path);
  } catch (const errors::Io_Error& error) {
    return Outcome(Load_Status::FAILED, error.what());
  } catch (const std::exception& error) {
    return Outcome(Load_Status::FAILED, "cannot read " + path.string() + ": " + error.what());
  }
  return Load_Bytes(terminal, bytes, view, path.string(), replaced);
}

// The objects in the spare copy at Path, when it reads; read into a
// terminal of its own, which nobody keeps.
std::optional<std::int64_t> Spare_Count(const std::filesystem::path& path) {
  Terminal_Record scratch;
  Replaced_Tree replaced;
  std::string bytes;
  const Load_Result result = Load_Path(scratch, path, {}, bytes, replaced);
  if (result.Status != Load_Status::LOADED) return std::nullopt;
  return result.Objects;
}

// The records of a file as written: every object's record ends with a line
// of BEL characters, and the climbs after it add more such lines. Counted
// in pieces, never holding the file; nullopt when it cannot be read.
std::optional<std::int64_t> Written_Records(const std::filesystem::path& path) {
  std::int64_t records = 0;
  bool in_run = false;   // the line before was a BEL line
  bool only_bel = true;  // the line so far holds BEL characters (and a CR) only
  bool any_bel = false;
  const auto end_line = [&] {
    const bool bel_line = any_bel && only_bel;
    if (bel_line && !in_run) ++records;
    in_run = bel_line;
    only_bel = true;
    any_bel = false;
  };
  const bool read = files::Read_Pieces(path, [&](std::string_view piece) {
    for (const char c : piece) {
      if (c == '\n') {
        end_line();
      } else if (c == Bel) {
        any_bel = true;
      } else if (c != '\r') {
        only_bel = false;
      }
    }
    return true;
  });
  if (!read) return std::nullopt;
  end_line();
  return records;
}

std::string Objects_Image(std::int64_t count) { return std::to_string(count) + (count == 1 ? " object" : " objects"); }

// The previous spare copy kept as <spare>.1, then Bytes made the spare.
void Renew_Spare(const std::filesystem::path& spare, std::string_view bytes) {
  const std::filesystem::path previous = spare.string() + ".1";
  std::error_code ignored;
  if (std::filesystem::is_regular_file(spare, ignored)) {
    // A second name for the old copy, so that the spare never goes missing;
    // where links are refused, the old copy moves.
    const std::filesystem::path linked = spare.string() + ".1.new";
    std::filesystem::remove(linked, ignored);
    if (::link(spare.c_str(), linked.c_str()) == 0)
      std::filesystem::rename(linked, previous, ignored);
    else
      std::filesystem::rename(spare, previous, ignored);
  }
  files::Write_Atomic(spare, bytes);
}

}  // namespace

Load_Result Load_Objects_Text(Terminal_Record& terminal, std::string bytes, const Load_View& view) {
  Replaced_Tree replaced;
  std::string text = std::move(bytes);
  return Load_Bytes(terminal, text, view, {}, replaced);
}

std::filesystem::path Spare_Of(const std::filesystem::path& file_name) {
  return files::In_Start_Directory(file_name).string() + ".bak";
}

Load_Result Load_Spare(Terminal_Record& terminal, const std::filesystem::path& file_name) {
  Replaced_Tree replaced;
  std::string bytes;
  return Load_Path(terminal, Spare_Of(file_name), {}, bytes, replaced);
}

Load_Result Load_Objects(Terminal_Record& terminal, const std::filesystem::path& file_name, const Load_View& view,
                         Spare_Use use) {
  const std::filesystem::path path = files::In_Start_Directory(file_name);
  const std::filesystem::path spare = Spare_Of(file_name);
  Replaced_Tree replaced;
  std::string bytes;
  Load_Result result = Load_Path(terminal, path, view, bytes, replaced);
  const std::string name = file_name.string();
  const std::string spare_name = name + ".bak";
  if (result.Status != Load_Status::LOADED) {
    // The spare copy is the user's way back: said, and never replaced.
    result.Spare_Objects = Spare_Count(spare);
    if (result.Spare_Objects && result.Status != Load_Status::FAILED)
      result.Notice = name + (result.Status == Load_Status::MISSING ? " is missing" : " holds no object") + ", but " +
                      spare_name + " holds " + Objects_Image(*result.Spare_Objects) +
                      ": it is kept as it is (copy it over " + name + " to start from it).";
    return result;
  }
  if (use == Spare_Use::LEAVE) return result;
  try {
    if (files::Holds(spare, bytes)) return result;
    std::optional<std::int64_t> held = Written_Records(spare);
    // More objects there by its lines: only a copy that reads counts.
    if (held && *held > result.Objects) held = Spare_Count(spare);
    if (held && *held > result.Objects) {
      result.Notice = name + " holds " + Objects_Image(result.Objects) + ", fewer than the " + Objects_Image(*held) +
                      " of " + spare_name + ": " + spare_name + " is kept as it is.";
      return result;
    }
    Renew_Spare(spare, bytes);
  } catch (const std::exception&) {
    // The tree is read; only the spare copy is missing.
  }
  return result;
}

Objects_Lock::Objects_Lock(const std::filesystem::path& file_name) {
  const std::filesystem::path path = files::In_Start_Directory(file_name).string() + ".lock";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    held_elsewhere_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

Objects_Lock::~Objects_Lock() {
  if (fd_ >= 0) ::close(fd_);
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
