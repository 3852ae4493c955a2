/*
 * Keeps a terminal's command history, moves its current object through the object tree, links new
 * children and totals cost ranges. A position is Current together with Path, the objects passed on
 * the way down: Switch_Object and Search_Object append to Path and Go_Up steps back along it, so a
 * change to one has to suit the others. The two cost walks are recursive and hand a running total
 * from one child to the next.
 */
#include "engine/engine.hpp"

#include <vector>

#include "core/text.hpp"

namespace vx::engine {

namespace {

// The first history line the window shows stays put for this many lines.
constexpr std::int32_t Unscrolled_Lines = 80;

const classe::Object_Access& Checked_Child(const classe::Abstracted_Class& parent, std::int32_t n) {
  const classe::Object_Access& child = parent.Children.Element(n);
  if (!child) throw errors::Reference_Error("an absent object among the children of " + text::Narrow(parent.Name));
  return child;
}

const classe::Abstracted_Class& Checked(const classe::Object_Access& object) {
  if (!object) throw errors::Reference_Error("no object");
  return *object;
}

// The depth-first walk of Search_Object below Object, the last entry of
// Chain, which holds the objects from the search's start down to Object. The
// terminal's path would be its own Path_Length entries followed by Chain.
classe::Object_Access Search_Below(std::u16string_view name, std::int32_t path_length,
                                   std::vector<classe::Object_Access>& chain, std::int32_t& count,
                                   std::u16string& found_name) {
  const classe::Abstracted_Class& object = *chain.back();
  for (std::int32_t i = 1; i <= object.Children.Length(); ++i) {
    const classe::Object_Access& child = Checked_Child(object, i);
    // A match makes Search_Object append the whole chain to Path, so this sum is the length Path
    // would then have: 3 entries and a chain of 2 need room for 5. The test comes before the name
    // comparison, so a child too deep is refused even if it matches.
    if (path_length + static_cast<std::int32_t>(chain.size()) > classe::Abstracted_Vectors::Capacity)
      throw errors::Capacity_Error("the object path is already at its maximum length");
    found_name = child->Name;
    ++count;
    if (child->Name == name) return child;
    // A match returns without the pop, which leaves the chain holding the start down to the
    // match's parent; a branch without a match is taken off again.
    chain.push_back(child);
    if (classe::Object_Access found = Search_Below(name, path_length, chain, count, found_name)) return found;
    chain.pop_back();
  }
  return nullptr;
}

}  // namespace

void Append_Command(Terminal_Record& terminal, std::u16string_view prompt, std::u16string_view expression) {
  const intell::Layout& layout = terminal.Layout();
  std::u16string line = classe::Fit(expression, layout.Line_Width());
  std::u16string fitted_prompt = classe::Fit(prompt, intell::Prompt_Length);
  if (terminal.Line_Count >= layout.Max_History()) {
    // A full history drops its oldest line; the window keeps its place.
    if (!terminal.Expressions.empty()) terminal.Expressions.erase(terminal.Expressions.begin());
    if (!terminal.Prompts.empty()) terminal.Prompts.erase(terminal.Prompts.begin());
    terminal.Expressions.push_back(std::move(line));
    terminal.Prompts.push_back(std::move(fitted_prompt));
    return;
  }
  terminal.Expressions.push_back(std::move(line));
  terminal.Prompts.push_back(std::move(fitted_prompt));
  // Line_Count does not include the new line yet: with 4 lines held and First_Line at 1, the
  // cursor goes to row 5. Once the cursor is at Max_Lines - 1 it stays there.
  if (terminal.Cursor_Line + 1 < layout.Max_Lines())
    terminal.Cursor_Line = (terminal.Line_Count + 1) - terminal.First_Line + 1;
  ++terminal.Line_Count;
  if (terminal.Line_Count > Unscrolled_Lines) ++terminal.First_Line;
}

bool Switch_Object(Terminal_Record& terminal, std::int32_t n, std::u16string& name) {
  name = classe::Blanks(classe::Name_Length);
  if (!terminal.Current || n < 1 || n > terminal.Current->Children.Length()) return false;
  // Checked_Child and Append run before Current changes, so if either throws, Current is still the
  // parent.
  const classe::Object_Access child = Checked_Child(*terminal.Current, n);
  terminal.Path.Append(terminal.Current);
  terminal.Current = child;
  name = child->Name;
  return true;
}

void Go_Up(Terminal_Record& terminal, std::u16string& name) {
  const std::int32_t length = terminal.Path.Length();
  if (length == 0) return;
  terminal.Current = terminal.Path.Element(length);
  name = terminal.Current ? terminal.Current->Name : classe::Blanks(classe::Name_Length);
  // The first entry stays: with root and A in Path and B current, one call leads to A, the next to
  // root, and further calls remain at root.
  if (length > 1) terminal.Path.Delete(length, 1);
}

void Link_Child(classe::Abstracted_Class& parent, classe::Object_Access child) {
  // Bound before the move gives the pointer away; Child must not be null.
  classe::Abstracted_Class& linked = *child;
  parent.Children.Append(std::move(child));
  linked.Index = parent.Children.Length();
}

// Count grows by one per object visited below the start, the match included. After a failed search
// found_name is the last name visited, or unchanged if the start has no children.
Search_Result Search_Object(Terminal_Record& terminal, std::u16string_view name, std::int32_t count,
                            std::u16string& found_name) {
  const classe::Abstracted_Class& start = Checked(terminal.Current);
  if (start.Name == name) {
    found_name = std::u16string(name);
    return {count, true};
  }
  // The walk works on copies, so an error leaves the terminal as it was.
  std::vector<classe::Object_Access> chain{terminal.Current};
  std::u16string last_name = found_name;
  const classe::Object_Access found = Search_Below(name, terminal.Path.Length(), chain, count, last_name);
  found_name = last_name;
  if (!found) return {count, false};
  for (const classe::Object_Access& ancestor : chain) terminal.Path.Append(ancestor);
  terminal.Current = found;
  return {count, true};
}

// Adds the stored ranges of all descendants to the given start values, leaving out Object's own:
// from low 1, two childless children with Low 2 and 3 give 6.
Costs Sum_Costs(const classe::Object_Access& object, float low, float high) {
  for (const classe::Object_Access& child : Checked(object).Children) {
    const classe::Abstracted_Class& c = Checked(child);
    low += c.Low;
    high += c.High;
    const Costs sums = Sum_Costs(child, low, high);
    low = sums.Low;
    high = sums.High;
  }
  return {low, high};
}

// Stores in each object the total of the class ranges met so far, parents before children: class
// lows of 1 for a root and 2 and 3 for its children store 1, 3 and 6, and 6 is returned.
Costs Propagate_Costs(const classe::Object_Access& object, float low, float high) {
  if (!object) throw errors::Reference_Error("no object");
  classe::Abstracted_Class& self = *object;
  const Abstract_Object& range = Class_Ranges[static_cast<int>(self.Tag())];
  low += range.Low;
  high += range.High;
  self.Low = low;
  self.High = high;
  Costs running{low, high};
  for (const classe::Object_Access& child : self.Children) running = Propagate_Costs(child, running.Low, running.High);
  return running;
}

}  // namespace vx::engine
