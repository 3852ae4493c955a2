#pragma once

#include <memory>
#include <string>

#include "app/center_port.hpp"
#include "app/chain_values.hpp"
#include "app/greeting.hpp"
#include "console/terminal_session.hpp"
#include "console/window.hpp"
#include "core/params.hpp"
#include "console/windows_console.hpp"

// The program's parts, built once from the geometry and the style, each
// owned by the part that builds it. Destroying the chain
// halts and joins every thread it started, the latest first, so a failure
// half-way through the build unwinds cleanly.
namespace vx::app {

inline constexpr std::string_view Lexicon_File = "data/Lexique383.tsv";
inline constexpr int Users_Capacity = 10000;

struct Start_Values {
  int Lines = 67;
  int Columns = 240;
  Style_Type Style = Style_Type::COLOR_AND_COLOR;
  // The settings as start-up read them; the center answers its geometry from them.
  params::Parameters_Kit_Record_Type Kit;
};

class Component_Chain {
 public:
  // Builds every part up to the center and starts the center's threads.
  // Range_Error for a geometry the chain cannot be built with.
  // Session: the terminal's one session, which the center's menus switch to
  // line mode and back; none when the input is no terminal of ours.
  Component_Chain(const Start_Values& values, console::Terminal_Session* session);
  Component_Chain(const Component_Chain&) = delete;
  Component_Chain& operator=(const Component_Chain&) = delete;
  ~Component_Chain();

  const Chain_Values& Values() const { return values_; }
  const windows_console::Windows_Console& Windows() const { return windows_; }
  const window::Window& The_Window() const { return the_window_; }
  // How far the build got: 0 .. 12.
  int Stage() const { return stage_; }

  Center_Port& Center();
  // The center's data: lexicon, glossary, networks, samples, objects files;
  // then its copy of the ranked-class table.
  void Initialize_Center();
  // The main window and the greeting box, kept on the screen for 2 s.
  void Draw_Greeting(std::string_view logname, const Pause& pause);

 private:
  struct Parts;
  Chain_Values values_;
  windows_console::Windows_Console windows_;
  window::Window the_window_;
  int stage_ = 0;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vx::app
