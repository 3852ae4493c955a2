/*
 * Runs the newest line of a terminal's history as one command. Execute_Command takes the line's
 * first word, refuses it when the lexicon knows it, maps it to a Command_Item and hands the line
 * to that command's handler, which reads its own arguments. Handlers move the terminal's current
 * object, draw into the given window or add to the current object. Once a handler returns, costs
 * are propagated again from the root; an exception skips that step and reaches the caller.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "core/attrib.hpp"
#include "core/langua.hpp"
#include "core/text.hpp"
#include "engine/commands.hpp"
#include "engine/engine.hpp"

namespace vx::engine {

namespace {

using classe::Object_Access;

// SWITCH n.
void Switch_Command(Terminal_Record& terminal, std::u16string_view line, std::u16string& name) {
  // A line without a usable number makes Get_Index throw. Nothing is caught here, so the current
  // object stays as it was.
  const std::int32_t n = intell::Get_Index(line);
  Switch_Object(terminal, n, name);
}

// SEARCH name: the name is all the text after the first blank.
void Search_Command(Terminal_Record& terminal, std::u16string_view line, std::u16string& name) {
  const std::size_t blank = line.find(u' ');
  // Without a blank the whole line becomes the wanted name. Fit brings it to Name_Length, the
  // width that created names are given too.
  const std::u16string wanted =
      classe::Fit(blank == std::u16string_view::npos ? line : line.substr(blank + 1), classe::Name_Length);
  terminal.Saved = terminal.Current;
  if (terminal.Current) name = terminal.Current->Name;
  const Search_Result result = Search_Object(terminal, wanted, terminal.Search_Count, name);
  // Stored for a hit and a miss alike, so the next SEARCH passes this count on either way.
  terminal.Search_Count = result.Count;
  if (result.Found) return;
  // Not found: back where the search started, path and all.
  terminal.Current = terminal.Saved;
  name = terminal.Current->Name;
}

// Clears window lines First .. the last, where a listing stopped.
void Clear_Lines(const window::Window& the_window, const Window_Type& window, std::int32_t first) {
  const std::u16string blanks = classe::Blanks(window.Width - 2);
  // A first below 1 is raised to 1, which leaves row 0 alone. In a window of height 12, a first of
  // 9 blanks rows 9 and 10.
  for (std::int32_t line = std::max(first, 1); line <= window.Height - 2; ++line)
    the_window.Windows().Put_Text(window, line, 1, windows_console::Color_Type::WHITE, blanks);
}

void List_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string_view line) {
  if (!terminal.Current) return;
  Class_Tag_Type tag = Class_Tag_Type::NULL_TAG;
  try {
    tag = intell::Get_Class_Tag(line);
  } catch (const std::exception&) {
    // A missing or unknown class word lists every child.
  }
  const classe::Abstracted_Vectors children = terminal.Current->Children;
  if (children.Is_Empty()) return;
  const window::Window& the_window = terminal.The_Window();
  the_window.Windows().Draw_Window(window);
  const std::int32_t max_lines = terminal.Layout().Max_Lines();
  std::int32_t at = 1;
  bool shown = false;
  // List_Start is the number of children to skip: 0 or less begins at child 1, and 5 begins at
  // child 6.
  for (std::int32_t i = std::max(terminal.List_Start, 0) + 1; i <= children.Length(); ++i) {
    const Object_Access& child = children.Element(i);
    // A null child is listed only when no class was named, since it has no tag to compare.
    if (tag == Class_Tag_Type::NULL_TAG || (child && child->Tag() == tag)) {
      // Where this view begins, needed to wipe it again if it runs past row Height - 2.
      const std::int32_t base = at;
      at = Print_Object(the_window, child, window, at);
      // A view cut at the window's bottom ends the listing before it, for
      // the next page to show whole; the page's first view shows what fits.
      if (at > window.Height - 2 && shown) {
        Clear_Lines(the_window, window, base + 1);
        return;
      }
      shown = true;
    }
    // This limit comes from the terminal's layout and not from the window's height, so a listing
    // can stop on either one.
    if (at > max_lines) return;
    ++at;
  }
}

// A number shows that child of the current object, a line without a usable number shows the
// current object itself, and a number beyond the last child shows nothing and raises no error.
void Print_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string_view line) {
  const window::Window& the_window = terminal.The_Window();
  std::int32_t n = 0;
  try {
    n = intell::Get_Index(line);
  } catch (const std::exception&) {
    // Without a usable index the current object itself is shown.
    if (terminal.Current) Print_Object(the_window, terminal.Current, window, 1);
    return;
  }
  if (!terminal.Current || n > terminal.Current->Children.Length()) return;
  Print_Object(the_window, terminal.Current->Children.Element(n), window, 1);
}

void Attribute_Command(Terminal_Record& terminal, std::u16string_view line) {
  if (!terminal.Current) return;
  attrib::Attribut_Set& attributes = terminal.Current->Attributes;
  // Last is the index of the newest attribute, with slots counted from 1. If N were 8, a Last of 7
  // would still let slot 8 be filled, and a Last of 8 is refused.
  if (attributes.Last >= attributes.N)
    throw errors::Capacity_Error("the object already holds " + std::to_string(attributes.N) + " attributes");
  // Names and values are kept in Latin-1: a character beyond it is refused,
  // never dropped for a blank.
  if (std::any_of(line.begin(), line.end(), [](char16_t c) { return c > 0xFF; }))
    throw errors::Data_Error("an attribute holds a character beyond Latin-1");
  strings::Text_Access name;
  strings::Text_Access value;
  attrib::Split_Line(line, name, value);
  // Both parts must be present, but an empty value is let through; only the name must have text.
  if (!name || !value) throw errors::Range_Error("an attribute is written name=value");
  if (name->empty()) throw errors::Range_Error("an attribute needs a name before its =");
  // The slot is filled before Last moves: if To_Attribut throws, Last and Changes still describe
  // the old set.
  attributes.Items[attributes.Last + 1] = attrib::To_Attribut(*name, *value);
  ++attributes.Last;
  ++terminal.Changes;
}

}  // namespace

// Without a blank, find gives npos and the whole line is the word. The result is a view into the
// caller's text, which must outlive it.
std::u16string_view Command_Word(std::u16string_view line) { return line.substr(0, line.find(u' ')); }

// The window is drawn before any check, so it is repainted even when there is no line to run or
// the command is refused.
void Execute_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string& name) {
  terminal.The_Window().Windows().Draw_Window(window);
  if (terminal.Line_Count <= 0) return;
  if (terminal.Expressions.empty()) throw errors::Range_Error("a line count without a history");
  // An owned copy, because word and the handlers' arguments are views into it.
  const std::u16string line(classe::Trimmed(terminal.Expressions.back()));
  const std::u16string_view word = Command_Word(line);
  // Tested before the command table, so a word found in both never runs as a command.
  if (langua::Exist_Word(word)) throw intell::Is_Word("engine: the command word is a word of the lexicon");
  Command_Item item;
  try {
    item = Command_Item_Value(text::Narrow(word));
  } catch (const errors::Range_Error&) {
    // The user reads this cause: it names the word, not the table.
    throw errors::Range_Error("no command " + text::Narrow(word));
  }
  switch (item) {
    case Command_Item::NULL_ITEM:
      throw intell::Cmd_Error("no command " + text::Narrow(word));
    case Command_Item::CREATE:
      Create_Command(terminal, window, line);
      break;
    case Command_Item::HELP:
      Help_Command(terminal, window, line);
      break;
    case Command_Item::LIST:
      List_Command(terminal, window, line);
      break;
    case Command_Item::SWITCH:
      Switch_Command(terminal, line, name);
      break;
    case Command_Item::ROOT:
      Go_Up(terminal, name);
      break;
    case Command_Item::PRINT:
      Print_Command(terminal, window, line);
      break;
    case Command_Item::SEARCH:
      Search_Command(terminal, line, name);
      break;
    case Command_Item::ATTRIBUTE:
      Attribute_Command(terminal, line);
      break;
    case Command_Item::DUMP:
      break;
    case Command_Item::WORD:
      throw intell::Is_Word("engine: the command WORD");
  }
  // Done after each completed command, even one that only displays. Before the first object exists
  // there is no root and nothing to propagate.
  if (terminal.Root) Propagate_Costs(terminal.Root, 0.0f, 0.0f);
}

}  // namespace vx::engine
