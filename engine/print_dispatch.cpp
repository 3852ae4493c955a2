/*
 * Draws an object through the print routine of its own class, and draws the help screen.
 * Print_Object tries one class after another with Print_As until a cast succeeds; that routine
 * receives both window arguments and the starting line, and its last line travels back to the
 * caller. Print_Help needs no object: it lays four lists out in columns at fixed rows, three of
 * them filled by walking enumerations.
 */
#include "engine/engine.hpp"

#include "classes/account_lines_class.hpp"
#include "classes/accounting.hpp"
#include "classes/activities_class.hpp"
#include "classes/animals_class.hpp"
#include "classes/cars_class.hpp"
#include "classes/contacts_class.hpp"
#include "classes/contents_class.hpp"
#include "classes/deallines_class.hpp"
#include "classes/events_class.hpp"
#include "classes/houses_class.hpp"
#include "classes/notes_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "classes/universe_class.hpp"
#include "classes/view.hpp"
#include "core/attrib.hpp"
#include "core/text.hpp"

namespace vx::engine {

namespace {

using namespace vx::classe;

// Calls Print with Object when it is of Class; sets Line to what it returns.
template <typename Class, typename Print>
bool Print_As(const Abstracted_Class& object, Print print, const window::Window& the_window,
              const Window_Type& window, std::int32_t& line) {
  // The cast also succeeds for a class derived from Class, so in the chain of Print_Object a
  // derived class has to come before its base, or the base's routine would draw it. A failed cast
  // leaves Line unchanged for the next attempt.
  const auto* typed = dynamic_cast<const Class*>(&object);
  if (typed == nullptr) return false;
  line = print(*typed, the_window, window, line).Last_Line;
  return true;
}

}  // namespace

std::int32_t Print_Object(const window::Window& the_window, const classe::Object_Access& object,
                          const Window_Type& window, std::int32_t line) {
  // An empty handle stops here, before the reference below is bound through it.
  if (!object) throw errors::Reference_Error("no object to print");
  const Abstracted_Class& o = *object;
  // Holds the starting line handed to the routine and then its answer. When no class matches it is
  // still Line, so the caller gets its own position back rather than an error.
  std::int32_t result = line;
  // The class of the object chooses the view, never its tag field.
  (void)(Print_As<universe_class::Universe_Class>(o, universe_class::Print, the_window, window, result) ||
         Print_As<animals_class::Animal_Class>(o, animals_class::Print, the_window, window, result) ||
         Print_As<deallines_class::Deal_Class>(o, deallines_class::Print, the_window, window, result) ||
         Print_As<cars_class::Car_Class>(o, cars_class::Print, the_window, window, result) ||
         Print_As<plans_class::Plan_Class>(o, plans_class::Print, the_window, window, result) ||
         Print_As<planning_class::Planning_Class>(o, planning_class::Print, the_window, window, result) ||
         Print_As<activities_class::Activity_Class>(o, activities_class::Print, the_window, window, result) ||
         Print_As<contents_class::Content_Class>(o, contents_class::Print, the_window, window, result) ||
         Print_As<houses_class::House_Class>(o, houses_class::Print, the_window, window, result) ||
         Print_As<contacts_class::Contact_Class>(o, contacts_class::Print, the_window, window, result) ||
         Print_As<events_class::Event_Class>(o, events_class::Print, the_window, window, result) ||
         Print_As<notes_class::Note_Class>(o, notes_class::Print, the_window, window, result) ||
         Print_As<account_lines_class::Acc_Line_Class>(o, account_lines_class::Print, the_window, window, result) ||
         Print_As<accounting::Saving_Account_Class>(o, accounting::Print_Saving, the_window, window, result) ||
         Print_As<accounting::Personal_Account_Class>(o, accounting::Print_Personal, the_window, window, result) ||
         Print_As<accounting::Enteprise_Account_Class>(o, accounting::Print_Enteprise, the_window, window, result));
  return result;
}

bool Print_Help(const window::Window& the_window, const Window_Type& window, std::u16string& word) {
  const view::View_Writer view(the_window, window, 0);
  const auto put = [&view](std::int32_t line, std::int32_t column, std::string_view text) {
    view.Put(line, text::Widen(text), column);
  };
  view.Put(1, u"help : ", 3, view::Color_Type::RED);
  put(2, 3, "Classes : (");
  // The value of a tag fixes its row: value 1 lands on row 3. The closing parenthesis stays at row
  // 20, where a tag of value 18 would collide with it, and a class added after SAVED_AC is not
  // listed until the loop bound moves.
  for (int tag = static_cast<int>(Class_Tag_Type::UNIVERSE); tag <= static_cast<int>(Class_Tag_Type::SAVED_AC); ++tag)
    put(2 + tag, 3, Image(static_cast<Class_Tag_Type>(tag)));
  put(20, 3, ")");
  put(3, 15, "Commands : (");
  // Same scheme with an offset of 3: the parenthesis at row 14 leaves room for item values up to
  // 10.
  for (int item = static_cast<int>(Command_Item::CREATE); item <= static_cast<int>(Command_Item::WORD); ++item)
    put(3 + item, 15, Image(static_cast<Command_Item>(item)));
  put(14, 15, ")");
  // Replaces whatever word the caller passed in, blank-filled to the length of a name.
  word = Pad(u"help", Name_Length);
  put(3, 29, "Attributs : (");
  for (int kind = static_cast<int>(attrib::Attribut_Kind_Type::BOO);
       kind <= static_cast<int>(attrib::Attribut_Kind_Type::STR); ++kind)
    put(3 + kind, 29, attrib::Image(static_cast<attrib::Attribut_Kind_Type>(kind)));
  put(8, 29, ")");
  put(3, 43, "BOOL : (");
  put(4, 43, "FALSE");
  put(5, 43, "TRUE");
  put(6, 43, ")");
  return true;
}

}  // namespace vx::engine
