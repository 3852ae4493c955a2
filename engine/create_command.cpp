/*
 * Turns a CREATE line into an object of the tree and a HELP line into a screen of syntax. Both
 * commands first ask Class_Of which class the line names, and the object factory has the last word
 * on that. For CREATE, the line is then cut into checked fields, which yields a maker; the maker
 * is called only when there is room, because it receives the window and draws. HELP shows either
 * the general help or the text of one class.
 */
#include <string>

#include "classes/accounting.hpp"
#include "classes/animals_class.hpp"
#include "classes/contacts_class.hpp"
#include "classes/define.hpp"
#include "classes/events_class.hpp"
#include "classes/notes_class.hpp"
#include "classes/universe_class.hpp"
#include "classes/view.hpp"
#include "core/text.hpp"
#include "engine/commands.hpp"
#include "engine/create_fields.hpp"

namespace vx::engine {

namespace {

using classe::view::Color_Type;

// The class a create or help line names: NULL_TAG when the line names none,
// or DEF_CLASS, which has neither. Range_Error for a word that is no class.
Class_Tag_Type Class_Of(std::u16string_view line) {
  Class_Tag_Type tag = Class_Tag_Type::NULL_TAG;
  try {
    tag = intell::Get_Class_Tag(line);
  } catch (const errors::Spec_Error&) {
    // Only the missing class word is turned into NULL_TAG. Other exceptions pass to the caller,
    // which is how an unknown class is told from none.
    return Class_Tag_Type::NULL_TAG;
  }
  // The factory decides which classes exist.
  const classe::Object_Access sample = intell::New_Object(tag);
  // A tag for which the factory makes nothing is treated like a line that names no class.
  if (!sample) return Class_Tag_Type::NULL_TAG;
  // Recognised by its type and not by the tag it carries, so this test comes before Tag is asked.
  if (dynamic_cast<const classe::define::Define_Class*>(sample.get()) != nullptr) return Class_Tag_Type::DEF_CLASS;
  return sample->Tag();
}

// Shows the create syntax of one class. Some texts are kept here and others by the module of the
// class. They describe the field order that Cut_Create_Fields reads, so a change to the order
// there needs the same change in the help.
void Class_Help(const window::Window& the_window, const Window_Type& window, Class_Tag_Type tag) {
  using classe::view::Help_Screen;
  const classe::view::View_Writer view(the_window, window, 0);
  switch (tag) {
    case Class_Tag_Type::ANIMAL: {
      // The genre words come from Image and are not spelled out, so the help follows the
      // enumeration's own texts.
      const std::string female(classe::animals_class::Image(classe::animals_class::Genre_Type::FEMALE));
      const std::string male(classe::animals_class::Image(classe::animals_class::Genre_Type::MALE));
      Help_Screen(the_window, window,
                  {"create animal : help", "genre_type : (", female, male, ")", "Name is string.",
                   "create animal GENRE_TYPE NAME"});
      return;
    }
    case Class_Tag_Type::CONTENT:
      Help_Screen(the_window, window,
                  {"create Content : help", "create Content NAME price description...",
                   "Price between 0.0 to 99_999.99"});
      return;
    case Class_Tag_Type::DEAL:
      Help_Screen(the_window, window,
                  {"create deal : help", "Tag is string.", "Account num is between 10 to 89999",
                   "Unit HT price between 0.0 to 99_999.99", "TVA factor is between 0.0 to 49.999",
                   "Quantity is between 1 to 100 000", "Days is payment delay from -120 to 120",
                   "Peer is wide string lenght max 48 "});
      // The syntax line is put on its own, apart from the eight texts given to Help_Screen.
      view.Put(10, u"Create DEAL Name \"Desc\" acc UnitHT TVA qte days \"Peer\"", 1);
      return;
    case Class_Tag_Type::ACTIVITY:
      Help_Screen(the_window, window,
                  {"create Activity : help", "Name is string.", "create Activity NAME \"Rais\" \"Addr\" St_Type Fisc Aff"});
      return;
    case Class_Tag_Type::PLANNING:
      Help_Screen(the_window, window,
                  {"create Planning : help", "Name is string 16.", "Description is quotted string 32.",
                   "From/To is date : 2021-04-22 00:00:00", "Create Planning NAME \"Description\" From To"});
      return;
    case Class_Tag_Type::CAR:
      Help_Screen(the_window, window,
                  {"create car : help", "Name is string.", "Mark is string.", "Gente is string.", "Immat is string.",
                   "create CAR Name Mark Genre Immat"});
      return;
    case Class_Tag_Type::PLAN:
      // The largest duration shown is the largest signed 64-bit count of nanoseconds,
      // 9223372036854775807, written in seconds.
      Help_Screen(the_window, window,
                  {"create Plan : help", "NAME is string.", "Date is date format :", "Ex: 2020-02-03 00:00:00",
                   "Duration max is in second : ", "    9223372036.854775807",
                   "create Plan NAME Date Duration \"Description\""});
      return;
    case Class_Tag_Type::ACC_LINE:
      Help_Screen(the_window, window, {"create acc line : help", "create Acc_Line NAME Design Sum Delays"});
      return;
    case Class_Tag_Type::HOUSE:
      view.Put(3, u"create HOUSE Name surface \"Address\" code \"city\"");
      return;
    case Class_Tag_Type::SAVED_AC:
      classe::accounting::Help_Saving(the_window, window);
      return;
    case Class_Tag_Type::PERSO_AC:
      classe::accounting::Help_Personal(the_window, window);
      return;
    case Class_Tag_Type::ENTEP_AC:
      classe::accounting::Help_Enteprise(the_window, window);
      return;
    case Class_Tag_Type::UNIVERSE:
      classe::universe_class::Help(the_window, window);
      return;
    case Class_Tag_Type::CONTACT:
      classe::contacts_class::Help(the_window, window);
      return;
    case Class_Tag_Type::EVENT:
      classe::events_class::Help(the_window, window);
      return;
    case Class_Tag_Type::NOTE:
      classe::notes_class::Help(the_window, window);
      return;
    // Help_Command handles these two before it calls. They are listed in place of a default, so a
    // compiler that checks enum switches can point out a new tag without help.
    case Class_Tag_Type::NULL_TAG:
    case Class_Tag_Type::DEF_CLASS:
      return;
  }
}

}  // namespace

// The order matters: class, fields, room, object, link. Each refusal comes before the maker runs,
// so a failed line leaves both the tree and the object's part of the screen untouched.
void Create_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string_view line) {
  const Class_Tag_Type tag = Class_Of(line);
  if (tag == Class_Tag_Type::NULL_TAG || tag == Class_Tag_Type::DEF_CLASS) return;
  // Bad fields throw here. The maker holds the values already cut and checked, and needs nothing
  // more from the line.
  const intell::Object_Maker make = intell::Cut_Create_Fields(tag, line);
  const window::Window& the_window = terminal.The_Window();
  // No current object means an empty tree: the new object becomes root and current object at once
  // and is appended to the path.
  if (!terminal.Current) {
    const classe::Object_Access object = make(the_window, window);
    terminal.Root = object;
    terminal.Current = object;
    terminal.Path.Append(object);
    ++terminal.Changes;
    return;
  }
  // A new child does not become the current object, so several CREATE lines in a row give
  // siblings. With a capacity of 24, a length of 23 lets one more in and a length of 24 is
  // refused.
  classe::Abstracted_Vectors& children = terminal.Current->Children;
  // Checked before the object is made, so the screen never shows an object
  // that is not in the tree.
  if (children.Length() >= classe::Abstracted_Vectors::Capacity)
    throw errors::Capacity_Error(text::Narrow(classe::Trimmed(terminal.Current->Name)) + " is full (" +
                                 std::to_string(classe::Abstracted_Vectors::Capacity) + ")");
  const classe::Object_Access object = make(the_window, window);
  if (!object) return;
  Link_Child(*terminal.Current, object);
  // Counted once the child is linked, so a refused line or a maker that gives no object leaves the
  // count alone.
  ++terminal.Changes;
}

// A line without a class word gets the general help, while a word that is no class raises
// Range_Error from Class_Of and draws no help.
void Help_Command(Terminal_Record& terminal, const Window_Type& window, std::u16string_view line) {
  const Class_Tag_Type tag = Class_Of(line);
  if (tag == Class_Tag_Type::DEF_CLASS) return;
  if (tag == Class_Tag_Type::NULL_TAG) {
    std::u16string word;
    Print_Help(terminal.The_Window(), window, word);
    return;
  }
  Class_Help(terminal.The_Window(), window, tag);
}

}  // namespace vx::engine
