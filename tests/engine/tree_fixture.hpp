#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "engine/path_finding.hpp"

namespace vx::engine::test {

inline std::u16string Name16(std::u16string_view name) { return classe::Pad(name, classe::Name_Length); }

// A new object of Tag named Name.
inline classe::Object_Access Named(Class_Tag_Type tag, std::u16string_view name) {
  classe::Object_Access object = intell::New_Object(tag);
  object->Name = Name16(name);
  return object;
}

// Search thread settings that keep a test short: it steps every
// millisecond and gives up after Max_Nodes expansions.
inline path_finding::Astar_Settings Quick_Astar(std::size_t max_nodes = 100'000) {
  using namespace std::chrono_literals;
  path_finding::Astar_Settings settings;
  settings.Step_Period = 1ms;
  settings.Start_Pause = 1ms;
  settings.Max_Nodes = max_nodes;
  return settings;
}

// Links Child as the next child of Parent and returns it.
inline classe::Object_Access Link(const classe::Object_Access& parent, classe::Object_Access child) {
  child->Index = parent->Children.Length() + 1;
  parent->Children.Append(child);
  return child;
}

// A terminal positioned on Root, as a first CREATE leaves it.
inline Terminal_Record Rooted(std::shared_ptr<const Engine_Screen> screen, const classe::Object_Access& root) {
  Terminal_Record terminal(std::move(screen));
  terminal.Root = root;
  terminal.Current = root;
  terminal.Path.Append(root);
  return terminal;
}

}  // namespace vx::engine::test
