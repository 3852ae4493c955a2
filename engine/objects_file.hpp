#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "classes/classe.hpp"
#include "classes/text_record.hpp"
#include "engine/engine.hpp"
#include "engine/release_task.hpp"

// The objects files, which keep an organizer tree between runs, and the
// organizer listing, which keeps every command line.
//
// An objects file is UTF-8 text: each object's record (its class tag line
// first), then a line holding BEL (code 7); an object's children follow it;
// after the last descendant of an object other than the root comes one more
// BEL line. Reading counts the BEL characters between two records to know
// how many levels to climb.
namespace vx::engine {

// Writes Object's record, a BEL line and its descendants, each child with its
// place among its parent's children as its Index.
void Write_Tree(const classe::Abstracted_Class& object, classe::text_record::Record_Writer& file, int depth);

// Replaces File_Name (resolved against the start-up directory) with the tree
// below Root, atomically: the old file stays whole until the new one is.
// Reference_Error for a null Root, before the file is touched.
void Save_Objects(const classe::Object_Access& root, const std::filesystem::path& file_name);

// Reads the next object of File: a tag line (one line that names no class
// is passed over), a new object of that class, its record, its costs from
// its class range. Fallback when the file ends before a tag line. A second
// line that names no class, the tag NULL_TAG, or a record that does not
// read (short, bad data) raise. The new object is made with Made for the
// clock: its record gives it its own times.
classe::Object_Access Read_Object(classe::text_record::Record_Reader& file, const classe::Object_Access& fallback,
                                  classe::Time made = classe::Clock());

// What the reading shows as it goes: each object read, and the current
// object after each climb.
struct Load_View {
  std::function<void(const classe::Object_Access&)> Object_Read;
  std::function<void(const classe::Object_Access&)> Climbed;
};

// Reads the objects after the root into Terminal's tree; how many it read.
// Each is made with Made for the clock, as in Read_Object.
std::int64_t Read_Tree(Terminal_Record& terminal, classe::text_record::Record_Reader& file,
                       const Load_View& view = {}, classe::Time made = classe::Clock());

// MISSING: no file of that name.
enum class Load_Status : std::uint8_t { LOADED, EMPTY, FAILED, MISSING };
struct Load_Result {
  Load_Status Status;
  // Why a load failed, for the user: "<file>:<line>: <cause>" when a line
  // is at fault.
  std::string Message;
  // The objects read (LOADED).
  std::int64_t Objects = 0;
  // What the start must say of the spare copy: the load gave fewer objects
  // than it holds, or none beside it; empty when there is nothing to say.
  std::string Notice;
  // The objects of the spare copy when the file did not read (or was
  // missing or empty) and the copy reads.
  std::optional<std::int64_t> Spare_Objects;
};

// What a load does with File_Name.bak, the last good copy.
enum class Spare_Use : std::uint8_t {
  // Replaced by a copy of the file when the file holds at least as many
  // objects; the copy it replaces is kept as File_Name.bak.1.
  KEEP,
  // Left alone: another program keeps these files.
  LEAVE
};

// File_Name.bak.
std::filesystem::path Spare_Of(const std::filesystem::path& file_name);

// Reads File_Name (start-up directory) into Terminal: its Root and Current
// become the file's root and its path holds the root alone; the tree they
// replace is released by Replaced_Trees, after the call. An empty file,
// or one of blanks only, changes nothing (EMPTY). On any failure (no object,
// a record that does not read, a tree that does not fit) the terminal is
// left as it was and the result says why, so that nobody saves a half-read
// tree over the file. The spare copy only ever gets a better copy: never
// one of fewer objects than it holds, never an empty or missing file's
// place, never a file that did not read.
Load_Result Load_Objects(Terminal_Record& terminal, const std::filesystem::path& file_name, const Load_View& view = {},
                         Spare_Use spare = Spare_Use::KEEP);
// The spare copy of File_Name read into Terminal, as Load_Objects reads a
// file, the copy left as it is.
Load_Result Load_Spare(Terminal_Record& terminal, const std::filesystem::path& file_name);
// The same from the text of an objects file, without the files: the
// messages name no file, and no spare copy is kept.
Load_Result Load_Objects_Text(Terminal_Record& terminal, std::string bytes, const Load_View& view = {});
// The thread that releases the trees the loads replace, made by the first.
Release_Task& Replaced_Trees();
// The same as Load_Objects, showing each object read in View and the
// current object after each climb in Tree.
Load_Result Load_Objects(Terminal_Record& terminal, const Window_Type& view, const Window_Type& tree,
                         const std::filesystem::path& file_name);

// The lock (flock) on File_Name.lock that one program holds for as long as
// it keeps the objects file File_Name: a second program on the same
// directory sees the files as another's. The lock is on a file of its own
// because every save replaces the objects file by another.
class Objects_Lock {
 public:
  // Taken or not (Held_Elsewhere); a lock file that cannot be made leaves
  // the files unlocked, as they were before locks.
  explicit Objects_Lock(const std::filesystem::path& file_name);
  Objects_Lock(const Objects_Lock&) = delete;
  Objects_Lock& operator=(const Objects_Lock&) = delete;
  ~Objects_Lock();
  bool Held_Elsewhere() const { return held_elsewhere_; }

 private:
  int fd_ = -1;
  bool held_elsewhere_ = false;
};

// Appends the last line of Terminal's history, its full width, to the
// organizer listing; nothing with an empty history.
void Log_Command(const Terminal_Record& terminal);

inline constexpr const char* Listing_File_Name = "organizer-listing.txt";

}  // namespace vx::engine
