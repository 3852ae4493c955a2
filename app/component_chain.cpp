#include "app/component_chain.hpp"

#include <algorithm>
#include <chrono>

#include "center/center.hpp"
#include "center/center_init.hpp"
#include "center/center_proc.hpp"
#include "center/console_proc.hpp"
#include "center/users_file.hpp"
#include "center/work_proc.hpp"
#include "classes/notes_class.hpp"
#include "console/input_source.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/text.hpp"
#include "core/vx.hpp"
#include "engine/engine.hpp"
#include "engine/path_finding.hpp"
#include "language/cyborg.hpp"
#include "modes/devel/devel_command.hpp"
#include "modes/devel/devel_mode.hpp"
#include "modes/dialog/dialog_task.hpp"
#include "modes/organizer/organizer_mode.hpp"
#include "modes/shell/command_mode.hpp"
#include "modes/shell/command_mode_task.hpp"
#include "modes/shell/multi_mode.hpp"
#include "modes/shell/shell_mode.hpp"
#include "system/operat.hpp"

namespace vx::app {

namespace {

// The work modes, which the center knows only as their threads.
std::unique_ptr<center::mode_task::Mode_Task> Make_Mode(center::Center_Record& center, errors::Mode_Type mode) {
  switch (mode) {
    case errors::Mode_Type::DIALOG_MODE:
      return center::dialog_task::Make_Dialog(center);
    case errors::Mode_Type::DEVEL_MODE:
      return center::devel_mode::Make_Devel(center);
    case errors::Mode_Type::ORGANIZER_MODE:
      return std::make_unique<center::Organizer_Proc>(center);
    case errors::Mode_Type::MULTI_MODE:
      return std::make_unique<center::Multi_Proc>(center);
    case errors::Mode_Type::COMMAND_MODE:
      return std::make_unique<center::Command_Proc>(center);
    case errors::Mode_Type::SHELL_MODE:
      return std::make_unique<center::Shell_Proc>(center);
    default:
      return nullptr;
  }
}

class Record_Port : public Center_Port {
 public:
  explicit Record_Port(center::Center_Record& center) : center_(center) {}
  void Start(errors::Mode_Type mode, std::u16string_view input) override { center_.center_proc().Start(mode, input); }
  Wait_Status Wait() override {
    return center_.work_proc().Wait() == center::Wait_Status::QUIT_CHOSEN ? Wait_Status::SIGNALLED
                                                                          : Wait_Status::END_OF_INPUT;
  }
  void Resume() override { center_.center_proc().Resume(); }
  void Switch_Mode(errors::Mode_Type mode) override { center_.console_proc().Switch_Mode(mode); }
  void Halt() override { center_.center_proc().Halt(); }

 private:
  center::Center_Record& center_;
};

// A kill between a write's temporary and its rename leaves the temporary
// (as large as the weights) beside the file until the next save of it: the
// program's own are removed at start, by their pattern, beside each file it
// rewrites. A writer still running keeps its temporary.
void Remove_Stale_Temporaries(const center::Center_Record& center) {
  const std::filesystem::path& start = files::Start_Directory();
  // Each objects file with its spare copies, the variables, the weights.
  for (const std::string& family :
       {center.User_Objects_File, center.AI_Objects_File, std::string("vx.shared.")})
    files::Remove_Stale_Temporaries_Of_Family(start, family);
  const hander::Hander& hander = cyborg::Hander();
  for (const neural::Neural* network : {&hander.Neural_Train, &hander.Neural_Retrain})
    files::Remove_Stale_Temporaries(files::In_Start_Directory(network->Settings().Weights_Filename));
  const std::optional<std::filesystem::path> home = operat::Home_Directory();
  if (!home) return;
  files::Remove_Stale_Temporaries(center::users_file::Users_Path(home->string()));
  for (const std::string_view name : {center::Shell_Log_Name, center::Shell_Outfile_Name, center::Devel_Log_Name})
    files::Remove_Stale_Temporaries(*home / name);
}

}  // namespace

// Declared in the order of the build, so that they end in the reverse one:
// the center's threads first, the search thread last.
struct Component_Chain::Parts {
  path_finding::Astar_Task Path_Finding;
  std::unique_ptr<center::Center_Record> Center;
  std::unique_ptr<Record_Port> Port;
  // The analysis of the peace axiom, made by the initialisation.
  axiome::main_work::Preuve_Record Axiom;
};

Component_Chain::Component_Chain(const Start_Values& values, console::Terminal_Session* session)
    : values_(Derive_Chain_Values(values.Lines, values.Columns)),
      windows_(values.Lines, values.Columns),
      the_window_(windows_, values.Style) {
  // The organizer objects of Classes, their note width from the columns.
  classe::notes_class::Set_Width(values.Columns);
  // Terminals copy the organizer screen when they are made: lay it out for
  // this geometry before the center makes its two.
  engine::Elaborate(values.Lines, values.Columns, values.Style);
  stage_ = 2;
  parts_ = std::make_unique<Parts>();
  // Path_Finding's search thread waits for its first request from here on.
  stage_ = 8;
  // The center record holds the configuration part, which halts the search
  // thread first when the center halts.
  parts_->Center = std::make_unique<center::Center_Record>(the_window_, parts_->Path_Finding, Make_Mode);
  center::Center_Record& center = *parts_->Center;
  center.Kit = values.Kit;
  center.Session = session;
  parts_->Port = std::make_unique<Record_Port>(center);
  stage_ = 12;
}

Component_Chain::~Component_Chain() {
  if (!parts_) return;
  // The center's threads end before the search thread they may still call.
  parts_->Port.reset();
  parts_->Center.reset();
}

Center_Port& Component_Chain::Center() { return *parts_->Port; }

void Component_Chain::Initialize_Center() {
  center::center_init::Init_Settings settings;
  // The samples prompt reads from the keyboard's own stream, which keeps no
  // read-ahead from the center's key reader.
  settings.In = &console::Console_Stream();
  Remove_Stale_Temporaries(*parts_->Center);
  try {
    parts_->Axiom = center::center_init::Initialize_Center(*parts_->Center, Users_Capacity, Lexicon_File, settings);
  } catch (const errors::Name_Error& error) {
    // The data files are named from the directory the program starts in.
    throw errors::Name_Error(std::string(error.what()) + " (start vexmor in its top directory)");
  }
  // The center gets its own array of the same 17 ranked objects.
  Build_Ranked_Table(Ranked_Table());
  Sort_Ranked(Ranked_Table());
  parts_->Center->Ranked = std::make_shared<Ranked_Array>(*Ranked_Table());
}

void Component_Chain::Draw_Greeting(std::string_view logname, const Pause& pause) {
  using window::Color_Type;
  center::Center_Record& center = *parts_->Center;
  const int lines = center.Lines();
  const int columns = center.Columns();
  window::Window_Record& main = center.Main_Window;
  window::Window_Record& box = center.Hello_Box;
  the_window_.Initialize(main, 1, 1, lines, columns, Color_Type::CYAN, Color_Type::WHITE);
  the_window_.Initialize(box, lines / 2 - 1, columns / 2 - 20, 3, 40, Color_Type::CYAN, Color_Type::WHITE);
  the_window_.Draw(main);
  the_window_.Draw(box);
  const Box_Greeting greeting = Greeting_Box_Text(logname);
  the_window_.Put_Text(box, 1, greeting.Column, Color_Type::WHITE, greeting.Text);
  // The one thing a new user could not guess, under the greeting: the
  // login screen that follows leaves no room for it.
  const auto note_at = [&](int line, std::u16string_view note) {
    if (note.empty()) return;
    const int width = std::min(static_cast<int>(note.size()), columns - 4);
    the_window_.Put_Text(main, line, (columns - width) / 2, Color_Type::YELLOW,
                         note.substr(0, static_cast<std::size_t>(width)));
  };
  note_at(lines / 2 + 3, text::Widen(center::center_init::Untrained_Note(cyborg::Hander())));
  // So is a start that could not write the organizer's new files.
  if (!center.Storage_Note.empty()) {
    note_at(lines / 2 + 5, console::Outside_Reading(center.Storage_Note));
    note_at(lines / 2 + 6, u"The organizer's trees stay in memory: they are not saved yet.");
  }
  pause(std::chrono::milliseconds(2000));
}

}  // namespace vx::app
