#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/axiome.hpp"
#include "language/hander.hpp"

namespace vx::center {
class Center_Record;
}

// The center's start-up: the language data, the settings that concern the
// center, an optional training of the first network on the samples file, an
// optional replay of organizer commands, and the user's and the AI's object
// trees. Its progress goes to the console as plain lines, before the windows
// take the screen.
namespace vx::center::center_init {

struct Init_Settings {
  // Where the samples file name is asked for when none is found.
  std::istream* In = nullptr;  // standard input when null
  // The networks and glossary; the program's (cyborg::Hander) when null.
  hander::Hander* Hander = nullptr;
  // The program's arguments; those handed to the option reader when empty.
  std::optional<std::vector<std::string>> Arguments;
};

// Initialises Center once, after its threads exist and before the main
// window is drawn. Size is the server's capacity; Lexicon_File is not read
// (the lexicon is always "data/Lexique383.tsv" of the start-up directory).
// Returns the analysis of the peace axiom.
//
// An objects file that does not load is named with its line and left as it
// was; the user chooses, on In, between its spare copy and an empty tree
// that is not saved until saved on purpose. Each objects file is locked for
// the program's life; one that another program holds is read-only here.
// What a start must say of the spare copies, the locks and trees that
// cannot be saved is said before the windows, and waits for Enter.
//
// Errors reach the caller: a lexicon, glossary or samples file that does not
// read (the samples file named with its line), and End_Error("end of input")
// when the input ends at the samples file prompt.
axiome::main_work::Preuve_Record Initialize_Center(Center_Record& center, int size, std::string_view lexicon_file,
                                        const Init_Settings& settings = {});

// The line that tells a person the dialog cannot answer yet and how to
// train its network; empty once Hander's first network has its weights file.
std::string Untrained_Note(hander::Hander& hander);

// The samples set of the first network read from File_Name: lines in
// pairs, question then answer, coded with Glossary, at most 112 pairs; an
// odd last line is coded and dropped. A line that does not code raises an
// error naming the file and the line.
neural::Samples_Set Read_Samples(const std::string& file_name, lexics::Glossary_Record& glossary);

}  // namespace vx::center::center_init
