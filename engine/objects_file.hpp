#pragma once

#include <filesystem>
#include <functional>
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
// read (short, bad data) raise.
classe::Object_Access Read_Object(classe::text_record::Record_Reader& file, const classe::Object_Access& fallback);

// What the reading shows as it goes: each object read, and the current
// object after each climb.
struct Load_View {
  std::function<void(const classe::Object_Access&)> Object_Read;
  std::function<void(const classe::Object_Access&)> Climbed;
};

// Reads the objects after the root into Terminal's tree.
void Read_Tree(Terminal_Record& terminal, classe::text_record::Record_Reader& file, const Load_View& view = {});

enum class Load_Status : std::uint8_t { LOADED, EMPTY, FAILED };
struct Load_Result {
  Load_Status Status;
  // Why a load failed, for the user.
  std::string Message;
};

// Reads File_Name (start-up directory) into Terminal: its Root and Current
// become the file's root and its path holds the root alone; the tree they
// replace is released by Replaced_Trees, after the call. An empty file,
// or one of blanks only, changes nothing (EMPTY). On any failure (no such
// file, no object, a record that does not read, a tree that does not fit)
// the terminal is left as it was and the result says why, so that nobody
// saves a half-read tree over the file; a file read whole is kept as
// File_Name.bak, the last good copy.
Load_Result Load_Objects(Terminal_Record& terminal, const std::filesystem::path& file_name, const Load_View& view = {});
// The same from the text of an objects file, without the files: the
// messages do not name the file, and no spare copy is kept.
Load_Result Load_Objects_Text(Terminal_Record& terminal, std::string bytes, const Load_View& view = {});
// The thread that releases the trees the loads replace, made by the first.
Release_Task& Replaced_Trees();
// The same as Load_Objects, showing each object read in View and the
// current object after each climb in Tree.
Load_Result Load_Objects(Terminal_Record& terminal, const Window_Type& view, const Window_Type& tree,
                         const std::filesystem::path& file_name);

// Appends the last line of Terminal's history, its full width, to the
// organizer listing; nothing with an empty history.
void Log_Command(const Terminal_Record& terminal);

inline constexpr const char* Listing_File_Name = "organizer-listing.txt";

}  // namespace vx::engine
