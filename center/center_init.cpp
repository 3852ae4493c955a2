/*
 * Brings a Center_Record from freshly constructed to ready for use, one numbered step after
 * another. center.Initialize has to come first among the steps that read options, because every
 * later choice asks the center for its parameters. Training options go into shared variables that
 * the training step reads back, and the glossary is loaded between the two because encoding a
 * sample needs it. The two organizer trees come last: each is locked, loaded or offered from its
 * spare copy, and created anew when no root results. Problems with the trees are collected on the
 * way and shown together at the end, before one pause.
 */
#include "center/center_init.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <system_error>

#include "center/center.hpp"
#include "console/get_line.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/langua.hpp"
#include "core/numbers.hpp"
#include "core/option.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "engine/objects_file.hpp"
#include "language/coding.hpp"
#include "language/cyborg.hpp"
#include "language/french.hpp"
#include "language/lexics.hpp"

namespace vx::center::center_init {

namespace {

using params::Parameter_Id_Type;

// The error_code overload makes a missing or unreachable path answer false instead of throwing, so
// callers can use this as a plain test.
bool Is_Regular(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(files::In_Start_Directory(path), error);
}

// The option's value as 8-bit text, when it is set.
std::optional<std::string> Value_Of(const Center_Record& center, Parameter_Id_Type kind) {
  // Two cases stay apart here: nullopt means the option was not given, while an empty string means
  // it was given without a value.
  const params::Parameter_Tagged_Record_Type parameter = center.Get_Parameter(kind);
  if (!parameter.Is_Set) return std::nullopt;
  return parameter.Value ? text::Narrow(*parameter.Value) : std::string();
}

bool Is_Set(const Center_Record& center, Parameter_Id_Type kind) { return center.Get_Parameter(kind).Is_Set; }

// An unset option gives nullopt before any parsing; blanks around the digits are trimmed, so " 12
// " reads as 12.
std::optional<std::int64_t> Integer_Of(const Center_Record& center, Parameter_Id_Type kind) {
  const std::optional<std::string> value = Value_Of(center, kind);
  if (!value) return std::nullopt;
  return numbers::Read_Integer(text::Trim_Blanks(std::string_view(*value)));
}

// An integer option in First .. Last into its variable; anything else is
// passed over without a word.
void Take_Integer(const Center_Record& center, Parameter_Id_Type kind, std::int64_t first, std::int64_t last,
                  shared::Persistent<std::int32_t>& variable) {
  const std::optional<std::int64_t> value = Integer_Of(center, kind);
  // The range is tested on the 64-bit value before narrowing, so the cast cannot overflow as long
  // as the bounds passed in fit 32 bits. With the bounds 0 and 3072, a value of 3072 is written
  // and 3073 leaves the variable as it was.
  if (value && *value >= first && *value <= last) variable.Write(static_cast<std::int32_t>(*value));
}

// Called only when training is asked for, and before Train_First_Network, which takes these values
// from the shared variables and not from the center.
void Take_Network_Settings(const Center_Record& center) {
  constexpr std::int64_t Int_Max = 2'147'483'647;
  Take_Integer(center, Parameter_Id_Type::MAX_EPOCHS, 1, Int_Max, shared::Sh_Epochs_Max());
  if (const std::optional<std::string> value = Value_Of(center, Parameter_Id_Type::CONVERGED)) {
    if (const std::optional<long double> real = numbers::Read_Real(text::Trim_Blanks(std::string_view(*value))))
      shared::Sh_Converged().Write(static_cast<float>(*real));
  }
  // The option can only switch reuse on; without it the variable keeps the value it already holds.
  if (Is_Set(center, Parameter_Id_Type::REUSE)) shared::Sh_Reused().Write(true);
  Take_Integer(center, Parameter_Id_Type::NUM_SAMPLES, 1, Int_Max, shared::Sh_Samples_Max());
  Take_Integer(center, Parameter_Id_Type::NUM_HIDDEN, 0, 3072, shared::Sh_Hiddens());
  Take_Integer(center, Parameter_Id_Type::LINE_WIDTH, 0, 128, shared::Sh_Line_Width());
  Take_Integer(center, Parameter_Id_Type::WORDS_MAX, 0, 16'777'216, shared::Sh_Max_Words());
}

void Take_Terminal_Type(Center_Record& center) {
  const std::optional<std::string> value = Value_Of(center, Parameter_Id_Type::TERM_NAME);
  if (!value) return;
  try {
    // Trimming and upper-casing come before the look-up, so " linux " is looked up as "LINUX".
    center.Term.store(Term_Value(text::To_Upper(text::Trim_Blanks(std::string_view(*value)))));
  } catch (const errors::Range_Error&) {
    // Not a terminal type of ours: the default stays.
  }
}

// Three sources in order of preference: the option when it names a regular file, then
// samples_set.txt in the data directory, then a question to the user. An option naming something
// that is not a regular file is passed over silently, and the typed answer is returned as it
// stands.
std::string Choose_Samples_File(const Center_Record& center, std::istream& in) {
  const std::optional<std::string> given = Value_Of(center, Parameter_Id_Type::SAMPLES_FILENAME);
  if (given && !given->empty() && Is_Regular(*given)) return *given;
  const std::string in_data = (std::filesystem::path("data") / "samples_set.txt").string();
  if (Is_Regular(in_data)) return in_data;
  console::Frame frame;
  frame.Bytes("Enter samples filename : ").Send();
  // The end of the input here ends the program, like anywhere at start-up.
  try {
    return dovevero::Get_Line(in);
  } catch (const errors::End_Error&) {
    throw errors::End_Error("end of input");
  }
}

std::string Int_Image(std::int64_t value) { return text::Integer_Image(value); }

// How long the default training takes, for the reader of the start-up note.
constexpr std::string_view Training_Time = "1 minute on 8 processors, 3 on 2";

void Train_First_Network(Center_Record& center, hander::Hander& hander) {
  Put_Line("Going to train neural_network...");
  Put_Line("Max words : ");
  Put_Line(Int_Image(shared::Sh_Max_Words().Read()));
  Put_Line("Words size :");
  Put_Line(Int_Image(lexics::Bits));
  Put_Line("Glossary filename : ");
  Put_Line(lexics::Glossary_Filename);
  Put_Line("Max epochs : ");
  Put_Line(Int_Image(shared::Sh_Epochs_Max().Read()));
  Put_Line("Max Max samples : ");
  Put_Line(Int_Image(shared::Sh_Samples_Max().Read()));
  Put_Line("Samples filename : ");
  Put_Line(center.Samples_File);
  Put_Line("Line width : ");
  Put_Line(Int_Image(shared::Sh_Line_Width().Read()));
  Put_Line("Reuse network :");
  Put_Line(shared::Sh_Reused().Read() ? "TRUE" : "FALSE");
  Put_Line("convergency : ");
  Put_Line(text::Scientific_Image(shared::Sh_Converged().Read(), 5));
  Put_Line("Going to initialization of samples_set...");

  Put_Line("Samples set initialization...");
  Put_Line("Samples set : reading a file : " + center.Samples_File);
  // The whole samples file is encoded before training begins, so a bad line throws from here and
  // no training takes place.
  const neural::Samples_Set samples = Read_Samples(center.Samples_File, hander.Words_Glossary);
  Put_Line("Done.");
  Put_Line("Going to train of file : " + std::string(Product_Name));

  const std::int32_t epochs = shared::Sh_Epochs_Max().Read();
  const float converged = shared::Sh_Converged().Read();
  const bool reused = shared::Sh_Reused().Read();
  const neural::Real error = hander.Neural_Train.Train(samples, epochs, reused, converged);
  center.AI_Info.NN_First.NN_Value = static_cast<float>(error);
  // The flag is raised when the error is at or below the threshold and is otherwise left alone:
  // with a threshold of 0.01, an error of 0.008 raises it and 0.02 does not. The comparison uses
  // the full-precision error, not the float stored just above.
  if (static_cast<neural::Real>(shared::Sh_Converged().Read()) >= error) center.AI_Info.NN_First.NN_Flag = true;
  Put_Line("Done.");
  Put_Line("Copying file");
  // Retraining starts from the fresh weights; without them it starts from
  // whatever the second file holds, which is no reason to stop.
  try {
    hander.Neural_Retrain.Copy_Weights_From(hander.Neural_Train);
  } catch (const std::exception& error) {
    Put_Line(std::string("Weights not copied : ") + error.what());
  }
}

// "Create universe" as an organizer command on Terminal.
void Create_Universe(Center_Record& center, engine::Terminal_Record& terminal, const engine::Window_Type& window) {
  const auto width = static_cast<std::size_t>(terminal.Layout().Line_Width());
  std::u16string line = u"Create universe";
  // Pads but never cuts: the command has 15 characters, so a width of 80 adds 65 blanks, and a
  // width of 10 leaves it whole.
  if (line.size() < width) line.resize(width, u' ');
  // Kept in the center as well, because Initialize_Center copies it into Expr_Vector after
  // creating the user's tree.
  center.Command_Line = line;
  // Execute_Command is not handed the text, so the line has to be appended to the terminal first.
  engine::Append_Command(terminal, center.Prompt, line);
  engine::Execute_Command(terminal, window, center.Prompt);
}

void Replay_Listing(Center_Record& center) {
  const std::filesystem::path listing = files::In_Start_Directory("prehander-listing.txt");
  if (!Is_Regular(listing)) return;
  // The listing is read whole before the first command runs, so a replayed command that touched
  // the file could not change what is replayed.
  const std::string bytes = files::Read_All(listing);
  engine::Terminal_Record& terminal = center.User_Terminal;
  const auto limit = static_cast<std::size_t>(terminal.Layout().Max_History());
  std::vector<std::u16string> lines;
  std::size_t number = 0;
  text::For_Each_Line(bytes, [&](std::string_view line) {
    // Counts each line handed over, including those past the limit and those that do not decode,
    // so the messages give the position in the file and the excess is noticed afterwards.
    ++number;
    if (lines.size() >= limit) return;
    try {
      lines.push_back(text::From_Utf8(line));
    } catch (const errors::Data_Error&) {
      Put_Line("prehander-listing.txt:" + std::to_string(number) + ": not UTF-8, line skipped");
    }
  });
  if (number > limit)
    Put_Line("prehander-listing.txt: only the first " + std::to_string(limit) + " lines are replayed");
  for (const std::u16string& line : lines) {
    center.Expr_Vector.push_back(line);
    center.Prompt_Vector.push_back(center.Prompt);
    // A failing command is reported and the replay goes on with the next line, on whatever state
    // the terminal is in by then.
    try {
      engine::Append_Command(terminal, center.Prompt, line);
      engine::Execute_Command(terminal, terminal.Screen.User_View_Window, center.Prompt);
    } catch (const std::exception& error) {
      Put_Line("Replay of \"" + text::To_Utf8(text::Trim_Blanks(std::u16string_view(line))) +
               "\" failed : " + error.what());
    }
    // The prompt is recorded before and after each command, failed or not: 3 lines add 3 entries
    // to Expr_Vector and 6 to Prompt_Vector.
    center.Prompt_Vector.push_back(center.Prompt);
  }
}

// A first start where a new tree cannot be written (a full or read-only
// directory) still starts: the tree stays in memory, the organizer saves it
// when it can, and the first reason is kept for the greeting to show.
void Store_At_Start(Center_Record& center, const std::function<void()>& store) {
  // Only Io_Error is absorbed; any other exception still leaves the initialization.
  try {
    store();
  } catch (const errors::Io_Error& error) {
    if (center.Storage_Note.empty()) center.Storage_Note = error.what();
    Put_Line(error.what());
  }
}

// The answer to a question of the start, trimmed; nullopt at the end of
// the input.
std::optional<std::string> Answer(std::istream& in) {
  try {
    // The view points into the temporary line, which lives until the end of this expression;
    // copying into a string here keeps the result from dangling. Pressing enter alone gives an
    // empty string, which callers can tell from the end of the input.
    return std::string(text::Trim_Blanks(std::string_view(dovevero::Get_Line(in))));
  } catch (const errors::End_Error&) {
    return std::nullopt;
  }
}

// A file that did not read: what is wrong and where, and the user's choice
// between its spare copy and an empty tree that is not saved until the user
// saves it. Nothing is written here.
void Offer_Choice(engine::Terminal_Record& terminal, const std::string& file, const engine::Load_Result& result,
                  std::istream& in) {
  const std::string spare = file + ".bak";
  const std::string empty = "the organizer's tree empty, not saved until you save it with Ctrl+A in the organizer";
  Put_Line(result.Message);
  Put_Line(file + " stays as it is.");
  if (!result.Spare_Objects) {
    Put_Line("There is no copy that reads (" + spare + "): the program goes on with " + empty + ".");
    Put_Line("Press 'enter' to continue.");
    Answer(in);
    terminal.Keeping = engine::Objects_Keeping::HELD;
    return;
  }
  Put_Line("1 : start from " + spare + " (" + std::to_string(*result.Spare_Objects) + " objects)");
  Put_Line("2 : go on with " + empty);
  // Anything other than "1" or "2", an empty line included, asks again. "2", the end of the input
  // and a spare that fails to load all leave the loop for the same ending below.
  for (;;) {
    Put_Line("Your choice (1 or 2) : ");
    const std::optional<std::string> choice = Answer(in);
    // Without an answer nothing is written.
    if (!choice || *choice == "2") break;
    if (*choice != "1") continue;
    // The spare is read again at this point, so it can still fail although its objects were
    // counted earlier.
    const engine::Load_Result spare_read = engine::Load_Spare(terminal, file);
    if (spare_read.Status == engine::Load_Status::LOADED) {
      // Only SAVED is lowered to HELD, so a terminal already marked READ_ONLY stays so and does
      // not become savable through this choice.
      if (terminal.Keeping == engine::Objects_Keeping::SAVED) terminal.Keeping = engine::Objects_Keeping::HELD;
      return;
    }
    Put_Line(spare_read.Message);
    break;
  }
  if (terminal.Keeping == engine::Objects_Keeping::SAVED) terminal.Keeping = engine::Objects_Keeping::HELD;
}

// Locks File for this program and loads it into Terminal. What the start
// must tell the user goes to Notices; a file that does not read is offered
// as Offer_Choice says.
void Load_Tree(engine::Terminal_Record& terminal, const std::string& file, std::istream& in,
               std::vector<std::string>& notices) {
  // The lock is taken before the file is read, since its outcome decides both the keeping mode and
  // how the load may treat the spare copy.
  auto lock = std::make_shared<const engine::Objects_Lock>(file);
  if (lock->Held_Elsewhere()) {
    terminal.Keeping = engine::Objects_Keeping::READ_ONLY;
    notices.push_back(file + " is kept by another vexmor in this directory: the organizer shows it read-only here "
                             "and saves nothing to it.");
  } else {
    // Handing the lock to the terminal keeps it alive after this function returns; left in the
    // local variable it would be destroyed on return.
    terminal.File_Lock = std::move(lock);
  }
  std::error_code error;
  const std::filesystem::path path = files::In_Start_Directory(file);
  // Not a file (a directory): said when the tree cannot be saved.
  if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) return;
  // A path that does not exist also gets here, as only an existing non-file returned above.
  const engine::Load_Result result = engine::Load_Objects(
      terminal, file, {},
      terminal.Keeping == engine::Objects_Keeping::READ_ONLY ? engine::Spare_Use::LEAVE : engine::Spare_Use::KEEP);
  if (!result.Notice.empty()) notices.push_back(result.Notice);
  if (result.Status == engine::Load_Status::FAILED) Offer_Choice(terminal, file, result, in);
  // Comes after Offer_Choice, which may itself have loaded a tree from the spare. A root still
  // null is left for the caller, which then creates a universe.
  if (terminal.Root) terminal.Current = terminal.Root;
}

}  // namespace

// Tests only that the weights file of Neural_Train is there, not what it holds; an empty result
// means there is nothing to tell.
std::string Untrained_Note(hander::Hander& hander) {
  const std::filesystem::path& file = hander.Neural_Train.Settings().Weights_Filename;
  if (Is_Regular(file)) return {};
  return file.string() + " is missing: the dialog cannot answer until the network is trained; train it once with " +
         "bin/vexmor -l (about " + std::string(Training_Time) + ").";
}

// Lines are taken in pairs, the odd one becoming the first half of a sample and the even one the
// second. A last line without a partner is dropped: 5 lines give 2 samples.
neural::Samples_Set Read_Samples(const std::string& file_name, lexics::Glossary_Record& glossary) {
  const std::string bytes = files::Read_All(files::In_Start_Directory(file_name));
  neural::Samples_Set samples;
  neural::Vector pending;
  std::size_t number = 0;
  bool done = false;
  text::For_Each_Line(bytes, [&](std::string_view line) {
    // Once enough samples are gathered, the remaining lines are passed over without decoding, so
    // an error in them is not reported.
    if (done) return;
    ++number;
    neural::Vector cells(static_cast<std::size_t>(hander::Network_Cells), 0.0L);
    try {
      hander::Encode_Text(cells, text::From_Utf8(line), glossary);
    } catch (const std::exception& error) {
      // Any failure to decode or encode is rethrown with file name and line number, so a single
      // bad line among those used rejects the whole file.
      throw errors::Data_Error(file_name + ":" + std::to_string(number) + ": " + error.what());
    }
    if (number % 2 == 1) {
      pending = std::move(cells);
      return;
    }
    samples.push_back({std::move(pending), std::move(cells)});
    if (samples.size() == static_cast<std::size_t>(hander::Training_Patterns)) done = true;
  });
  return samples;
}

axiome::main_work::Preuve_Record Initialize_Center(Center_Record& center, int size, std::string_view /*lexicon_file*/,
                                        const Init_Settings& settings) {
  // Null pointers in the settings fall back to the program's own objects: the shared hander here,
  // standard input below, and the real arguments further down.
  hander::Hander& hander = settings.Hander ? *settings.Hander : cyborg::Hander();
  std::istream& in = settings.In ? *settings.In : std::cin;

  // 1. The lexicon, also for the organizer's word look-ups.
  french::Initialize();
  langua::Set_Language(langua::Abrv_Enum::FR, std::make_shared<const parole::Word_Table>(french::FR_Glossary()));

  // 2. The settings of the command line and the configuration file.
  {
    std::ostringstream messages;
    // Messages are gathered first, so that they go out in one frame through the same filter as
    // other output.
    center.Initialize(messages);
    if (!messages.str().empty()) console::Frame().Bytes(console::Shown_Outside_Lines(messages.str())).Send();
  }

  // 3. The server, only when asked for.
  if (Is_Set(center, Parameter_Id_Type::AS_SERVER)) center.Create_Server(center, true, size);

  // 4. Texts.
  const auto text_of = [&](Parameter_Id_Type kind) -> strings::Wide_Text_Access {
    // Null stands for an option not given, which leaves the center's field untouched below. An
    // option given without a value yields an empty text, which is not null and so does replace the
    // field.
    const params::Parameter_Tagged_Record_Type parameter = center.Get_Parameter(kind);
    if (!parameter.Is_Set) return nullptr;
    return strings::New_Wide_Text(parameter.Value ? *parameter.Value : std::u16string());
  };
  if (auto name = text_of(Parameter_Id_Type::USERNAME)) center.User_Name = name;
  if (auto address = text_of(Parameter_Id_Type::ADDRESS)) center.User_Address = address;
  if (auto input = text_of(Parameter_Id_Type::INPUT_TEXT)) center.Input_Text = input;

  // Read once for two places: the settings are taken now, while the training itself waits until
  // the samples file is chosen and the glossary loaded.
  const bool train = Is_Set(center, Parameter_Id_Type::TRAIN);
  // 5, 6. Network settings and terminal type.
  if (train) Take_Network_Settings(center);
  Take_Terminal_Type(center);

  // 7. Samples file.
  center.Samples_File = Choose_Samples_File(center, in);

  // 8. The axiom.
  axiome::main_work::Preuve_Record axiom = axiome::main_work::Preuve_Record::Analyse(axiome::main_work::Peace_Axiom);

  // 9. Glossary.
  lexics::Load_Glossary(hander.Words_Glossary, files::In_Start_Directory(lexics::Default_Glossary_File));

  // 10. Training.
  if (train) Train_First_Network(center, hander);

  // 11. Replay of organizer commands.
  const std::vector<std::string>& arguments = settings.Arguments ? *settings.Arguments : option::Program_Arguments();
  // The option counts only as the first argument; anywhere else on the command line it does not
  // start a replay.
  if (!arguments.empty() && arguments.front() == "-le" && Is_Regular(engine::Listing_File_Name)) Replay_Listing(center);

  // 12. The user's objects.
  std::vector<std::string> notices;
  engine::Terminal_Record& user = center.User_Terminal;
  Load_Tree(user, center.User_Objects_File, in, notices);
  // A null root after the load means there is no tree to work on, so one is created by running the
  // command as a user would.
  if (!user.Root) {
    Create_Universe(center, user, user.Screen.User_View_Window);
    center.Expr_Vector.push_back(center.Command_Line);
    center.Prompt_Vector.push_back(center.Prompt);
    // Blanked at the same length once copied, so the creation command does not linger as the
    // current line.
    center.Command_Line.assign(center.Command_Line.size(), u' ');
    user.List_Start = 0;
    // Logging and saving are wrapped separately, so a log that cannot be written does not keep the
    // tree from being saved.
    Store_At_Start(center, [&] { engine::Log_Command(user); });
    // A HELD or READ_ONLY tree is not written, which keeps the new, nearly empty universe from
    // replacing a file that did not read or is in use elsewhere.
    if (user.Keeping == engine::Objects_Keeping::SAVED)
      Store_At_Start(center, [&] { engine::Save_Objects(user.Root, center.User_Objects_File); });
  }

  // 13. The AI's objects.
  engine::Terminal_Record& ai = center.AI_Terminal;
  // Uses the same notices list as the user's tree, so both are reported together.
  Load_Tree(ai, center.AI_Objects_File, in, notices);
  if (!ai.Root) {
    // Unlike the user's tree, this creation is not entered in Expr_Vector or Prompt_Vector.
    Create_Universe(center, ai, ai.Screen.AI_View_Window);
    ai.List_Start = 0;
    Store_At_Start(center, [&] { engine::Log_Command(ai); });
    if (ai.Keeping == engine::Objects_Keeping::SAVED)
      Store_At_Start(center, [&] { engine::Save_Objects(ai.Root, center.AI_Objects_File); });
  }
  // Said where the user sees it, before the windows cover it.
  if (!notices.empty()) {
    for (const std::string& notice : notices) Put_Line(notice);
    Put_Line("Press 'enter' to continue.");
    // The answer is ignored, so one key press acknowledges all the notices and the end of the
    // input lets the start go on too.
    Answer(in);
  }

  Put_Line("initialization done.");
  return axiom;
}

}  // namespace vx::center::center_init
