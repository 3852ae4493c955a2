/*
 * Fills a line set with the help text: a greeting, fixed instructions, then the licence notice
 * between two rules. The capacity is checked first, so a set that is too small keeps its content.
 * The lines are stored in display order and their count is set at the end.
 */
#include "modes/devel/devel_help.hpp"

#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::center {

void Document_Help(std::string_view logname, strings::Wide_String_Set& lines) {
  // The 27 are the greeting, 11 fixed lines, two rules and 13 notice lines; adding a line to
  // either array means raising the constant too.
  if (lines.N < Document_Help_Lines) throw errors::Capacity_Error("the help text needs 27 lines");
  // The name is the user's text between the program's own colours.
  const std::u16string first = u"Hello \x1b[01;36m" +
                               console::Shown_Text(text::Widen(logname), console::Colours_Type::SHOWN) +
                               u"\x1b[00m and welcome to Devel mode of Vexmor program.";
  const std::u16string_view fixed[] = {
      u"For to create an new document, you must try Crtl+N.",
      u"For to open an existing document, you must try Ctrl+O.",
      u"For to save an openned document, you must try Ctrl+A.",
      u"For to change state in Command or in Document, you must try F8.",
      u"",
      u"When you create a new document, you must to give :",
      u"  - A name of file with 65 characters maximum.",
      u"  - If you want to initialize you document with an Gnu Public license,",
      u"    you must to give the description for your document.",
      u"The Gnu Public license is in Ada programming language commented text: ",
      u"",
  };
  lines.Set_Free();
  int index = 0;
  // Each view is copied into a string of its own, so the set keeps nothing that points into the
  // local greeting.
  auto add = [&](std::u16string_view line) { lines.Items[++index] = strings::New_Wide_Text(std::u16string(line)); };
  add(first);
  for (std::u16string_view line : fixed) add(line);
  add(Licence_Rule);
  for (std::u16string_view line : Licence_Notice_Lines) add(line);
  add(Licence_Rule);
  lines.Set_Last(index);
}

}  // namespace vx::center
