#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"

namespace {

using namespace vx;
using classe::Object_Access;

Object_Access Named(Class_Tag_Type tag, const std::string& name) {
  Object_Access object = intell::New_Object(tag);
  object->Name = classe::Pad(text::Widen(name), classe::Name_Length);
  return object;
}

// A root with Width children, each with Width children, Depth levels down:
// Width = 24 and Depth = 3 make 14,425 objects.
Object_Access Tree(int width, int depth, const std::string& prefix = "n") {
  Object_Access object = Named(Class_Tag_Type::NOTE, prefix);
  if (depth > 0)
    for (int i = 1; i <= width; ++i) {
      Object_Access child = Tree(width, depth - 1, prefix + "." + std::to_string(i));
      child->Index = i;
      object->Children.Append(child);
    }
  return object;
}

engine::Terminal_Record Terminal_On(const Object_Access& root) {
  engine::Terminal_Record terminal(std::make_shared<const engine::Engine_Screen>(67, 240));
  terminal.Root = root;
  terminal.Current = root;
  terminal.Path.Append(root);
  return terminal;
}

// A failed search visits every object below the current one.
void Search_Whole_Tree(benchmark::State& state) {
  const Object_Access root = Tree(static_cast<int>(state.range(0)), 3);
  engine::Terminal_Record terminal = Terminal_On(root);
  // A full history, as a terminal holds after a long session.
  for (int i = 0; i < 239; ++i) engine::Append_Command(terminal, u"me", u"dump");
  const std::u16string wanted = classe::Pad(u"nobody", classe::Name_Length);
  for (auto _ : state) {
    std::u16string name;
    benchmark::DoNotOptimize(engine::Search_Object(terminal, wanted, 0, name));
  }
  state.SetItemsProcessed(state.iterations() * (1 + state.range(0) + state.range(0) * state.range(0) +
                                                state.range(0) * state.range(0) * state.range(0)));
}
BENCHMARK(Search_Whole_Tree)->Arg(8)->Arg(24);

void Propagate_Costs(benchmark::State& state) {
  const Object_Access root = Tree(24, 3);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Propagate_Costs(root, 0.0f, 0.0f));
}
BENCHMARK(Propagate_Costs);

// DUMP on a full history: the append, the command and the cost update.
void Dump_Command(benchmark::State& state) {
  const auto sink = std::make_shared<console::Null_Sink>();
  const auto previous = console::Set_Sink(sink);
  engine::Terminal_Record terminal = Terminal_On(Tree(24, 2));
  std::u16string name;
  for (auto _ : state) {
    engine::Append_Command(terminal, name, u"dump");
    engine::Execute_Command(terminal, terminal.Screen.User_View_Window, name);
  }
  console::Set_Sink(previous);
}
BENCHMARK(Dump_Command);

}  // namespace
