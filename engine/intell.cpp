/*
 * Turns raw input into checked values for the engine: a terminal size into a Layout, the text
 * after a command word into an index or a class tag, and a tag into a new object. Both readers
 * split the line at its first blank and never look at the command word itself. The functions keep
 * no state between calls, and bad input is reported by throwing, so a caller that gets a value
 * back has one within range.
 */
#include "engine/intell.hpp"

#include <memory>

#include "classes/account_lines_class.hpp"
#include "classes/accounting.hpp"
#include "classes/activities_class.hpp"
#include "classes/animals_class.hpp"
#include "classes/cars_class.hpp"
#include "classes/contacts_class.hpp"
#include "classes/contents_class.hpp"
#include "classes/deallines_class.hpp"
#include "classes/define.hpp"
#include "classes/events_class.hpp"
#include "classes/houses_class.hpp"
#include "classes/notes_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "classes/universe_class.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"

namespace vx::intell {

namespace {
// The window layer addresses at most 1024 lines and columns.
constexpr std::int32_t Max_Screen = 1024;
}  // namespace

// Both minimums and the maximum are themselves accepted. 39 is the least height that leaves a
// listing page one line: (39 − 31)/2 − 3 = 1, while 38 would give 7/2 − 3 = 0.
Layout::Layout(std::int32_t lines, std::int32_t columns) : lines_(lines), columns_(columns) {
  if (lines < Min_Lines || columns < Min_Columns || lines > Max_Screen || columns > Max_Screen)
    throw errors::Range_Error("the organizer needs a terminal of at least " + std::to_string(Min_Lines) +
                              " lines and " + std::to_string(Min_Columns) + " columns (at most " +
                              std::to_string(Max_Screen) + " of each), not " + std::to_string(lines) + " x " +
                              std::to_string(columns));
}

std::int32_t Get_Index(std::u16string_view line) {
  const std::size_t blank = line.find(u' ');
  if (blank == std::u16string_view::npos) throw errors::Spec_Error("engine: no index after the command word");
  // All that follows the first blank is taken, not just the next word, so for "X 7 " the text "7 "
  // is trimmed to "7" before it is read.
  const std::string digits(text::Trim_Blanks(text::Narrow(line.substr(blank + 1))));
  const std::optional<std::int64_t> value = numbers::Read_Integer(digits);
  if (!value) throw errors::Range_Error("\"" + digits + "\" is not an integer");
  // The range is tested on the 64-bit value, so a huge number is refused here rather than wrapped
  // by the narrowing cast below.
  if (*value < 1 || *value > classe::Abstracted_Vectors::Capacity)
    throw errors::Range_Error("index " + std::to_string(*value) + " out of range 1 .. 24");
  return static_cast<std::int32_t>(*value);
}

Class_Tag_Type Get_Class_Tag(std::u16string_view line) {
  const std::size_t blank = line.find(u' ');
  if (blank == std::u16string_view::npos) throw errors::Spec_Error("engine: no class word after the command word");
  std::u16string_view word = line.substr(blank + 1);
  // Cuts the word at the next blank: "X CAR red" gives "CAR". Without a second blank, find returns
  // npos and substr keeps the whole rest. A blank that ends the line leaves an empty word.
  word = word.substr(0, word.find(u' '));
  return Class_Tag_Value(text::Narrow(word));
}

// Each call makes a separate object, owned only by the returned pointer until the caller stores
// it. Callers must expect null, since NULL_TAG is a valid tag here and not an error.
classe::Object_Access New_Object(Class_Tag_Type tag) {
  using namespace classe;
  switch (tag) {
    case Class_Tag_Type::NULL_TAG:
      return nullptr;
    case Class_Tag_Type::UNIVERSE:
      return std::make_shared<universe_class::Universe_Class>();
    case Class_Tag_Type::ANIMAL:
      return std::make_shared<animals_class::Animal_Class>();
    case Class_Tag_Type::CONTENT:
      return std::make_shared<contents_class::Content_Class>();
    case Class_Tag_Type::PLANNING:
      return std::make_shared<planning_class::Planning_Class>();
    case Class_Tag_Type::PLAN:
      return std::make_shared<plans_class::Plan_Class>();
    case Class_Tag_Type::ACTIVITY:
      return std::make_shared<activities_class::Activity_Class>();
    case Class_Tag_Type::EVENT:
      return std::make_shared<events_class::Event_Class>();
    case Class_Tag_Type::NOTE:
      return std::make_shared<notes_class::Note_Class>();
    case Class_Tag_Type::PERSO_AC:
      return std::make_shared<accounting::Personal_Account_Class>();
    case Class_Tag_Type::DEF_CLASS:
      return std::make_shared<define::Define_Class>();
    case Class_Tag_Type::ACC_LINE:
      return std::make_shared<account_lines_class::Acc_Line_Class>();
    case Class_Tag_Type::DEAL:
      return std::make_shared<deallines_class::Deal_Class>();
    case Class_Tag_Type::ENTEP_AC:
      return std::make_shared<accounting::Enteprise_Account_Class>();
    case Class_Tag_Type::CONTACT:
      return std::make_shared<contacts_class::Contact_Class>();
    case Class_Tag_Type::CAR:
      return std::make_shared<cars_class::Car_Class>();
    case Class_Tag_Type::HOUSE:
      return std::make_shared<houses_class::House_Class>();
    case Class_Tag_Type::SAVED_AC:
      return std::make_shared<accounting::Saving_Account_Class>();
  }
  // Reached by a tag that has no case above. A new class needs its own case, or its tag ends up
  // here.
  throw errors::Range_Error("no organizer class for tag " + std::to_string(static_cast<int>(tag)));
}

}  // namespace vx::intell
