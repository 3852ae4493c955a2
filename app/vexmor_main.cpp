#include "app/vexmor_main.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

#include "app/center_port.hpp"
#include "app/chain_values.hpp"
#include "app/component_chain.hpp"
#include "app/greeting.hpp"
#include "app/main_menu.hpp"
#include "app/rebuild.hpp"
#include "app/sink_stream.hpp"
#include "app/top_level.hpp"
#include "center/key_decoder.hpp"
#include "center/users_file.hpp"
#include "console/input_source.hpp"
#include "console/output_sink.hpp"
#include "console/shown_text.hpp"
#include "console/terminal_door.hpp"
#include "console/window.hpp"
#include "core/applic.hpp"
#include "core/attrib.hpp"
#include "core/errors.hpp"
#include "core/files.hpp"
#include "core/option.hpp"
#include "core/params.hpp"
#include "core/shared.hpp"
#include "core/text.hpp"
#include "system/operat.hpp"
#include "system/outils.hpp"

namespace vx::app {
namespace {

using params::Parameter_Id_Type;
using console::terminal_door::Err;
using console::terminal_door::Out;

// An unset variable reads as the empty text, never as a missing one.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An error that ends the program: what failed on the error output, unless
// the center's level said it before its halt.
int Report(const std::exception& error) {
  Report_Failure(error);
  return 1;
}

std::uint32_t Natural(std::string_view text) {
  const auto value = attrib::Read_Integer_Value(text);
  if (!value || *value < 0) throw errors::Range_Error("not a version number: \"" + std::string(text) + "\"");
  return static_cast<std::uint32_t>(*value);
}

// A terminal name whose keys no table reads would leave the program deaf
// after the login.
std::optional<std::string> Terminal_Name_Refusal(const applic::Applic_Record& application) {
  const auto name = application.Get_Parameter(Parameter_Id_Type::TERM_NAME);
  if (!name.Is_Set || !name.Value) return std::nullopt;
  const std::string given = text::To_Upper(text::Trim_Blanks(text::Narrow(*name.Value)));
  Term_Type term = Term_Type::LINUX;
  try {
    term = Term_Value(given);
  } catch (const errors::Range_Error&) {
    return std::nullopt;  // not a name of ours: the default table reads the keys
  }
  if (center::key_decoder::Key_Decoder::Reads_Keys(term)) return std::nullopt;
  return std::string(Product_Name) + ": the terminal name " + console::Shown_Outside(given) +
         " has no key table: start with -N LINUX or -N FVWM1";
}

// The login name comes from the environment: one that would drive the
// terminal, break a users file record or overflow a box is refused.
std::optional<std::string> Logname_Refusal(std::string_view logname) {
  if (console::Needs_Stand_Ins(console::Outside_Reading(logname), console::Colours_Type::SHOWN))
    return std::string(Product_Name) + ": LOGNAME holds a control character: start with a plain login name";
  if (logname.size() > center::users_file::Logname_Limit)
    return std::string(Product_Name) + ": LOGNAME is longer than " +
           std::to_string(center::users_file::Logname_Limit) + " bytes, the login name's field in users.txt";
  return std::nullopt;
}

// The screen is laid out for the geometry: a smaller terminal would show it
// in fragments.
std::optional<std::string> Terminal_Size_Refusal(const applic::Applic_Record& application) {
  if (::isatty(STDOUT_FILENO) != 1) return std::nullopt;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  const int lines = application.Lines();
  const int columns = application.Columns();
  if (size.ws_row >= lines && size.ws_col >= columns) return std::nullopt;
  const auto image = [](int l, int c) { return std::to_string(l) + "x" + std::to_string(c); };
  return std::string(Product_Name) + ": this terminal is " + image(size.ws_row, size.ws_col) +
         " (lines x columns) but the screen needs " + image(lines, columns) +
         ": enlarge the terminal or start with -g LINESxCOLUMNS (at least " + image(Minimum_Lines, Minimum_Columns) +
         ")";
}

// Takes every character and keeps none. Unlike a stream without a buffer it
// never fails, so the threads that write their halt lines at once change no
// state of the stream they share.
class Null_Buffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Drops what goes to the terminal, through the console or standard output,
// from Engage on, until it ends.
class Quiet_Output {
 public:
  Quiet_Output() = default;
  Quiet_Output(const Quiet_Output&) = delete;
  Quiet_Output& operator=(const Quiet_Output&) = delete;
  ~Quiet_Output() {
    if (!previous_) return;
    console::Set_Sink(*previous_);
    Out().rdbuf(previous_buffer_);
  }
  void Engage() {
    if (previous_) return;
    previous_ = console::Set_Sink(std::make_shared<console::Null_Sink>());
    previous_buffer_ = Out().rdbuf(&discard_);
  }

 private:
  std::optional<std::shared_ptr<console::Output_Sink>> previous_;
  std::streambuf* previous_buffer_ = nullptr;
  Null_Buffer discard_;
};

// Nothing has run yet: the halt lines of threads that never started would
// only bury the error that stopped the start.
void Quiet_From_Here(Quiet_Output& quiet, std::ostream& out) {
  out.flush();
  Out().flush();
  quiet.Engage();
}

// How long a command still running when the program ends has, after its
// SIGTERM, before SIGKILL: the halt never waits on it for longer.
constexpr std::chrono::milliseconds Command_Grace{500};

// A signal that ends the program ends the commands it runs first, so that
// the halt never waits on one and none outlives the program.
extern "C" void End_Running_Commands(int) { operat::End_Commands(Command_Grace); }

// Steps that hold the running center: build, initialise, greet, hand over,
// serve the main menu; every way out halts the center first.
int Run_Center(Session_Terminal& terminal, const Start_Values& values, std::u16string_view input_text,
               Main_Loop_Settings settings) {
  // Declared first, so that it outlives the threads' own halt lines.
  Quiet_Output quiet;
  terminal.Begin();
  if (console::Terminal_Session* session = terminal.Session()) session->Halt_On_Signals(End_Running_Commands);
  Component_Chain chain(values, terminal.Session());
  Center_Control center(chain.Center(), terminal);
  Sink_Stream out;
  return Center_Level(center, out, [&] {
    try {
      chain.Initialize_Center();
      Out().flush();
      chain.Draw_Greeting(settings.Logname, settings.Wait);
    } catch (const errors::End_Error& error) {
      if (!Is_Input_End(error)) Quiet_From_Here(quiet, out);
      throw;
    } catch (...) {
      Quiet_From_Here(quiet, out);
      throw;
    }
    center.Start(errors::Mode_Type::AUTH_MODE, input_text);
    Main_Menu_Loop loop(center, terminal, console::Console_Stream(), out, std::move(settings));
    loop.Run();
    return 0;
  });
}

int Start(int argc, char** argv) {
  const std::string lang = Environment("LANG");
  const std::string logname = Environment("LOGNAME");

  if (const std::optional<std::string> refused = Logname_Refusal(logname)) {
    Err() << *refused << std::endl;
    return 1;
  }

  option::Set_Arguments(argc, argv);
  applic::Applic_Record application;
  application.Initialize(console::terminal_door::Shown_Out());

  const auto help = application.Get_Parameter(Parameter_Id_Type::HELP);
  const auto version = application.Get_Parameter(Parameter_Id_Type::VERSION);
  const auto quiet = application.Get_Parameter(Parameter_Id_Type::QUIET);
  const auto update = application.Get_Parameter(Parameter_Id_Type::UPDATE);
  const auto style = application.Get_Parameter(Parameter_Id_Type::STYLE);
  const auto input_text = application.Get_Parameter(Parameter_Id_Type::INPUT_TEXT);

  if (help.Is_Set) {
    application.Help(Out());
    return 0;
  }
  if (version.Is_Set) {
    Out() << shared::Version().Read().Image() << std::endl;
    return 0;
  }
  if (update.Is_Set && update.Value && !update.Value->empty()) {
    // Only a check: the stored version is reloaded, never changed here.
    const Version_Record wanted = To_Version(text::Narrow(*update.Value));
    [[maybe_unused]] const bool same = wanted == shared::Version().Read();
  }
  // Keys typed from here on, during the start, wait unechoed for the login.
  Session_Terminal terminal;
  if (::isatty(STDIN_FILENO) == 1) {
    terminal.Begin();
    terminal.Key_Mode();
  }

  if (!quiet.Is_Set) applic::Print_Parameters(application, console::terminal_door::Shown_Out());

  if (const std::optional<std::string> refused = Terminal_Name_Refusal(application)) {
    Out().flush();
    Err() << *refused << std::endl;
    return 1;
  }
  if (const std::optional<std::string> refused = Terminal_Size_Refusal(application)) {
    Out().flush();
    Err() << *refused << std::endl;
    return 1;
  }

  Language_Type language = Language_Type::EN;
  if (!quiet.Is_Set) {
    const std::optional<Language_Type> read = Read_Language(lang);
    if (!read) Out() << "Uncknow language ; " << console::Shown_Outside(lang) << std::endl;
    language = read.value_or(Language_Type::EN);
    Console_Greeting(Out(), language, logname, Sleep_Pause, true);
  }

  Start_Values values;
  values.Lines = application.Lines();
  values.Columns = application.Columns();
  values.Kit = application.Kit;
  if (!Chain_Fits(values.Lines, values.Columns)) {
    Out().flush();
    const auto geometry = application.Get_Parameter(Parameter_Id_Type::GEOMETRY);
    const std::string given = geometry.Value ? console::Shown_Outside(*geometry.Value) : std::string();
    Err() << Product_Name << ": the geometry " << given << " (" << values.Lines << " lines, " << values.Columns
              << " columns) is below the minimum of " << Minimum_Lines << " lines and " << Minimum_Columns
              << " columns" << std::endl;
    return 1;
  }

  if (style.Is_Set) {
    try {
      values.Style = Style_Value(style.Value ? text::Narrow(*style.Value) : std::string());
    } catch (const errors::Range_Error&) {
      Out() << "Style error : not an style" << std::endl;
      throw errors::Range_Error("no colour style named \"" +
                                (style.Value ? text::To_Utf8(*style.Value) : std::string()) + "\" (vexmor -h lists them)");
    }
  }

  const std::u16string input = input_text.Is_Set && input_text.Value ? *input_text.Value : std::u16string();

  Main_Loop_Settings settings;
  settings.Language = language;
  settings.Logname = logname;
  settings.Input_Is_Terminal = ::isatty(STDIN_FILENO) == 1;
  settings.Restart_Program = Restart_Program();
  settings.Running_Program = Running_Program;
  settings.Restart_Arguments = outils::Command_Line_Arguments();
  settings.Columns = values.Columns;
  return Run_Center(terminal, values, input, std::move(settings));
}

}  // namespace

Version_Record To_Version(std::string_view text) {
  try {
    Version_Record result;
    const std::size_t first_dot = text.find('.');
    const std::size_t last_dot = text.rfind('.');
    if (first_dot == std::string_view::npos) throw errors::Range_Error("no dot in \"" + std::string(text) + "\"");
    result.Release = Release_From_Letter(text.back());
    // The release letter is no dot, so the revision stretch is well formed.
    result.Revision = Natural(text.substr(last_dot + 1, text.size() - 2 - last_dot));
    const std::string_view minor =
        last_dot > first_dot ? text.substr(first_dot + 1, last_dot - first_dot - 1) : std::string_view();
    result.Minor = Natural(minor);
    // Read too, or an upgrade could never change the stored major.
    const std::string_view major = text.substr(0, first_dot);
    result.Major = major.empty() ? 0 : Natural(major);
    return result;
  } catch (...) {
    Out() << "Exception in To_Version when updating version." << std::endl;
    throw;
  }
}

namespace {

int Run_Handled(int argc, char** argv) {
  try {
    // Inside the handlers: a working directory that no longer exists is
    // reported like any other error, not left to abort the process.
    files::Capture_Start_Directory();
    // A write past a file-size limit is then an error like a full disk's,
    // with its message and the halt, not a silent end of the program.
    ::signal(SIGXFSZ, SIG_IGN);
    return Start(argc, argv);
  } catch (const errors::End_Error& error) {
    if (!Is_Input_End(error)) return Report(error);
    Out() << "Program aborted by user" << std::endl;
    return 0;
  } catch (const errors::Spec_Error& error) {
    Out() << "Specification Error" << std::endl;
    return Report(error);
  } catch (const errors::Impl_Limit& error) {
    Out() << "Implementation Error" << std::endl;
    return Report(error);
  } catch (const std::exception& error) {
    return Report(error);
  }
}

}  // namespace

int Run(int argc, char** argv) {
  const int status = Run_Handled(argc, argv);
  // A signal halted the program in order: the screen is left clean, and the
  // status tells the signal as a shell's would.
  if (const int signal_number = console::Input_Interrupt()) {
    Clear_Terminal_Screen(Out());
    return 128 + signal_number;
  }
  return status;
}

}  // namespace vx::app
