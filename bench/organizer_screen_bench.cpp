// The organizer screen: a whole redraw, and what one command costs on the
// terminal afterwards (the command's view and the summaries of both trees).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/counted_output.hpp"
#include "classes/deallines_class.hpp"
#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "engine/object_view.hpp"
#include "engine/organizer_screen.hpp"

namespace {

using namespace vx;
using classe::Object_Access;
using vx::bench::Counted_Output;

Object_Access Named(Class_Tag_Type tag, const std::string& name) {
  Object_Access object = intell::New_Object(tag);
  object->Name = classe::Pad(text::Widen(name), classe::Name_Length);
  return object;
}

// A universe with twelve deals and twelve notes: a full object view.
Object_Access Busy_Root() {
  Object_Access root = Named(Class_Tag_Type::UNIVERSE, "Universe");
  for (int i = 1; i <= 24; ++i) {
    Object_Access child = Named(i % 2 == 0 ? Class_Tag_Type::DEAL : Class_Tag_Type::NOTE, "c" + std::to_string(i));
    if (auto* deal = dynamic_cast<classe::deallines_class::Deal_Class*>(child.get())) {
      deal->Line.Tag = classe::Pad(u"Office chairs", 16);
      deal->Line.Peer = classe::Pad(u"Mobilier Dupont", 48);
    }
    child->Index = i;
    root->Children.Append(child);
  }
  return root;
}

void Whole_Screen(benchmark::State& state) {
  const auto screen = std::make_shared<const engine::Engine_Screen>(67, 240);
  Counted_Output output;
  for (auto _ : state) engine::Draw_Screen(*screen);
  output.Report(state);
}
BENCHMARK(Whole_Screen);

// As the organizer runs an entered line on its two terminals and shows both
// trees again; LIST draws every child in the view windows.
void Redraw_After_A_Command(benchmark::State& state) {
  const auto screen = std::make_shared<const engine::Engine_Screen>(67, 240);
  const Object_Access root = Busy_Root();
  engine::Terminal_Record user(screen);
  user.Root = user.Current = root;
  user.Path.Append(root);
  engine::Terminal_Record ai = user;
  {
    Counted_Output before;
    engine::Draw_Screen(*screen);
  }
  Counted_Output output;
  std::u16string name = classe::Blanks(classe::Name_Length);
  for (auto _ : state) {
    // A full history keeps its length: the oldest line makes room.
    engine::Append_Command(user, name, u"list note");
    engine::Append_Command(ai, name, u"list note");
    console::Output_Batch batch;
    engine::Execute_Command(user, screen->User_View_Window, name);
    engine::Execute_Command(ai, screen->AI_View_Window, name);
    engine::Show_Object(*screen, user.Current, screen->User_Tree_Window, 0);
    engine::Show_Object(*screen, ai.Current, screen->AI_Tree_Window, 0);
  }
  output.Report(state);
}
BENCHMARK(Redraw_After_A_Command);

}  // namespace
