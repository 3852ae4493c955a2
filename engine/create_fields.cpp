/*
 * Cuts a CREATE line into the fields of one class and returns a maker that builds and draws the
 * object later. Line_Scan finds blanks and quotes by positions counted from 1, with 0 for not
 * found, and each class's function slices the text between them. Numbers and dates are converted
 * at this stage, so a bad field throws before the maker exists. The makers hold their values by
 * copy, because the line is only a view that may be gone when they run. Text fields are fitted to
 * fixed lengths, and absent ones are mostly filled with blanks.
 */
#include "engine/create_fields.hpp"

#include <optional>
#include <string>

#include "classes/account_lines_class.hpp"
#include "classes/accoun.hpp"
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
#include "classes/text_record.hpp"
#include "classes/universe_class.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"

namespace vx::intell {

// Both ends are included: on "create", Slice(4, 6) is substr(3, 3), "ate".
std::u16string_view Line_Scan::Slice(std::int32_t x, std::int32_t y) const {
  // Tested before the bounds, so an end marker that was not found is harmless: 0 - 1 gives a y of
  // -1 and an empty field, not an exception.
  if (y < x) return {};
  if (x < 1 || y > E())
    throw errors::Range_Error("field " + std::to_string(x) + " .. " + std::to_string(y) + " outside the line of " +
                              std::to_string(E()));
  return line_.substr(static_cast<std::size_t>(x - 1), static_cast<std::size_t>(y - x + 1));
}

// The search includes position from itself. In "a b c" the blank found from 2 is 2, and from 3 it
// is 4.
std::int32_t Line_Scan::Next(char16_t c, std::int32_t from) const {
  if (from < 1 || from > E()) return 0;
  const std::size_t found = line_.find(c, static_cast<std::size_t>(from - 1));
  return found == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(found) + 1;
}

// The search stops short of position before, so feeding a result back in walks leftwards: in "a b
// c", blanks asked for before 6, 4 and 2 are found at 4, 2 and 0. Passing E() + 1 takes in the
// last character.
std::int32_t Line_Scan::Last(char16_t c, std::int32_t before) const {
  if (before <= 1) return 0;
  const std::size_t last = static_cast<std::size_t>(std::min(before - 1, E()));
  const std::size_t found = line_.substr(0, last).rfind(c);
  return found == std::u16string_view::npos ? 0 : static_cast<std::int32_t>(found) + 1;
}

namespace {

using namespace vx::classe;
using windows_console::Window_Type;

// The length of a text such as 2021-04-22 00:00:00: ten characters, a blank and eight more.
constexpr std::int32_t Date_Length = 19;

// Blanks around a number are dropped, so callers may slice a little wider than the number itself.
std::string Number_Text(std::u16string_view text) { return std::string(text::Trim_Blanks(text::Narrow(text))); }

// Declared noreturn so that callers can use a parsed value right after the test, and Date_Field
// can end in its handler without a return.
[[noreturn]] void Not_A(const char* what, std::u16string_view text) {
  throw errors::Range_Error("\"" + text::Narrow(text) + "\" is not " + what);
}

// An integer in First .. Last.
std::int32_t Integer_Field(std::u16string_view text, std::int64_t first, std::int64_t last, const char* what) {
  const std::optional<std::int64_t> value = numbers::Read_Integer(Number_Text(text));
  if (!value) Not_A("an integer", text);
  // Compared in 64 bits before the cast below, so a large number is reported and not wrapped. The
  // bounds given must themselves fit in 32 bits.
  if (*value < first || *value > last)
    throw errors::Range_Error(std::string(what) + " " + std::to_string(*value) + " out of range " +
                              std::to_string(first) + " .. " + std::to_string(last));
  return static_cast<std::int32_t>(*value);
}

// A decimal number as a count of hundredths, read digit by digit, within
// First .. Last hundredths.
std::int64_t Hundredths_Field(std::u16string_view text, std::int64_t first, std::int64_t last, const char* what) {
  // With a scale of 2, "12.5" gives 1250. No floating-point value is involved, so an amount is not
  // rounded to a binary fraction.
  const std::optional<std::int64_t> value = numbers::Read_Scaled(Number_Text(text), 2);
  if (!value) Not_A("a number", text);
  if (*value < first || *value > last)
    throw errors::Range_Error(std::string(what) + " " + text_record::Hundredths_Image(*value) + " out of range");
  return *value;
}

// YYYY-MM-DD HH:MM:SS, UTC.
Time Date_Field(std::u16string_view text) {
  // The length must match exactly, so a date without its time is refused before the calendar is
  // asked.
  if (text.size() != Date_Length) Not_A("a date", text);
  try {
    return text_record::Read_Calendar(text::Narrow(text));
  } catch (const errors::Range_Error&) {
    // The calendar's own error is replaced by one that quotes the text the user typed.
    Not_A("a date", text);
  }
}

// The name is the third word, after the command and the class, so it cannot hold a blank in the
// classes that use this.
std::u16string Name_Of(std::u16string_view line) { return Third_Word(line, Name_Length); }

// No field of the line goes into the object, so the maker captures nothing.
Object_Maker Universe_Fields(std::u16string_view line) {
  Get_Arity(line);
  return [](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    return universe_class::Create(the_window, window);
  };
}

Object_Maker Animal_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  // In "create animal FEMALE Kitty Blue" the second and third blanks are at 14 and 21: the genre
  // is 15 to 20 and the name starts at 22.
  const std::int32_t b2 = l.Next_Blank(l.First_Blank());
  const std::int32_t b3 = l.Next_Blank(b2);
  animals_class::Genre_Type genre = animals_class::Genre_Type::FEMALE;
  if (b2 != 0) genre = animals_class::Genre_Value(text::Narrow(l.Slice(b2 + 1, b3 - 1)));
  std::u16string name = Blanks(Name_Length);
  // The name takes the rest of the line and may hold blanks, unlike the names cut by Name_Of.
  if (b3 != 0) name = Fit(l.Slice(b3 + 1, l.E()), Name_Length);
  return [genre, name](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    return animals_class::Create(the_window, window, genre, name);
  };
}

Object_Maker Content_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  // In "create content Bread 1.25 fresh loaf" the third and fourth blanks are at 21 and 26, so the
  // price is 22 to 25 and the description runs from 27 to the end.
  const std::int32_t b3 = l.Next_Blank(l.Next_Blank(l.First_Blank()));
  const std::int32_t b4 = l.Next_Blank(b3);
  std::u16string name = Name_Of(line);
  float price = 0.0f;
  if (b3 != 0) {
    const std::u16string_view text = l.Slice(b3 + 1, b4 - 1);
    const std::optional<long double> value = numbers::Read_Real(Number_Text(text));
    if (!value) Not_A("a price", text);
    // The range is checked on the float that will be stored, not on the longer value that was
    // read.
    price = contents_class::Price_Type::Checked(static_cast<float>(*value));
  }
  std::u16string description = Blanks(contents_class::Description_Length);
  if (b4 != 0) description = Fit(l.Slice(b4 + 1, l.E()), contents_class::Description_Length);
  return [name, description, price](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    return contents_class::Create(the_window, window, name, description, price);
  };
}

Object_Maker Planning_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  const std::int32_t b2 = l.Next_Blank(l.First_Blank());
  const std::int32_t b3 = l.Next_Blank(b2);
  std::u16string name = Name_Of(line);
  std::u16string description = Blanks(planning_class::Description_Length);
  // The description lies between the first two quotes after the name. If neither is found, the
  // slice is 1 to -1, which is empty.
  const std::int32_t q1 = l.Next_Quote(b3);
  const std::int32_t q2 = l.Next_Quote(q1);
  if (b2 != 0) description = Fit(l.Slice(q1 + 1, q2 - 1), planning_class::Description_Length);
  const Time from = planning_class::Get_Date(line);
  // The end date follows the start date and one blank.
  const std::int32_t b = l.Next_Blank(l.Next_Quote(l.First_Quote()));
  // With b at 30 the start date fills 31 to 49, position 50 is the blank and the end date is 51 to
  // 69. A line that stops after the start date makes Slice throw; only a line without b takes the
  // current time from Clock.
  const Time to = b == 0 ? Clock() : Date_Field(l.Slice(b + 21, b + 20 + Date_Length));
  return [name, description, from, to](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    return planning_class::Create(the_window, window, name, description, from, to);
  };
}

Object_Maker Plan_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  const std::int32_t b3 = l.Next_Blank(l.Next_Blank(l.First_Blank()));
  std::u16string name = Name_Of(line);
  // The date is mandatory here, since every later position is counted from this blank.
  if (b3 == 0) throw errors::Range_Error("a plan needs a date after its name");
  const Time plan_date = Date_Field(l.Slice(b3 + 1, b3 + Date_Length));
  // f becomes the first quote after the name and z the last one of the line, so the description
  // may itself contain quotes. A lone quote gives f equal to z and counts as no description.
  std::int32_t z = l.Last_Quote(l.E() + 1);
  if (z < b3) z = 0;
  std::int32_t f = l.Next_Quote(b3);
  if (f >= z) f = 0;
  Duration period{0};
  std::u16string description = Blanks(plans_class::Description_Length);
  // Duration and description are read together: without a closed quoted text, the duration stays
  // zero and the description blank.
  if (f != 0) {
    // In 'create plan Trip 2020-02-03 00:00:00 90.5 "To sea"' b3 is 17 and f is 43. The slice 37
    // to 42 is the number with a blank on each side, and 90.5 becomes 90,500,000,000 nanoseconds.
    const std::u16string_view text = l.Slice(b3 + Date_Length + 1, f - 1);
    // Seconds to nanoseconds, digit by digit.
    const std::optional<std::int64_t> nanoseconds = numbers::Read_Scaled(Number_Text(text), 9);
    if (!nanoseconds) Not_A("a duration in seconds", text);
    period = Duration(*nanoseconds);
    description = Fit(l.Slice(f + 1, z - 1), plans_class::Description_Length);
  }
  return [name, plan_date, period, description](const window::Window& the_window,
                                                const Window_Type& window) -> Object_Access {
    return plans_class::Create(the_window, window, name, plan_date, period, description);
  };
}

Object_Maker Activity_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  std::u16string name = Name_Of(line);
  // The line is read from both ends: the first pair of quotes holds the raison and the last pair
  // the address, so blanks inside either text do not shift the other fields.
  const std::int32_t q1 = l.First_Quote();
  const std::int32_t q2 = l.Next_Quote(q1);
  std::u16string raison = Blanks(activities_class::Raison_Length);
  if (q2 != 0) raison = Fit(l.Slice(q1 + 1, q2 - 1), activities_class::Raison_Length);
  const std::int32_t z1 = l.Last_Quote(l.E() + 1);
  const std::int32_t z2 = l.Last_Quote(z1);
  std::u16string address = Blanks(activities_class::Address_Length);
  if (z2 != 0) address = Fit(l.Slice(z2 + 1, z1 - 1), activities_class::Address_Length);
  // The last three words are found from the right: c1 stands before affilia, c2 before fiscal and
  // c3 before the type. Each must be a single word, and the line must not end in a blank.
  const std::int32_t c1 = l.Last_Blank(l.E() + 1);
  const std::int32_t c2 = l.Last_Blank(c1);
  const std::int32_t c3 = l.Last_Blank(c2);
  std::u16string ste_type = Blanks(activities_class::Ste_Type_Length);
  if (c3 != 0) ste_type = Fit(l.Slice(c3 + 1, c2 - 1), activities_class::Ste_Type_Length);
  std::u16string fiscal = Blanks(activities_class::Fiscal_Length);
  std::u16string affilia = Blanks(activities_class::Affilia_Length);
  if (c1 != 0) {
    fiscal = Fit(l.Slice(c2 + 1, c1 - 1), activities_class::Fiscal_Length);
    affilia = Fit(l.Slice(c1 + 1, l.E()), activities_class::Affilia_Length);
  }
  // The line has fiscal before affilia, but Create is passed affilia first; both are strings, so a
  // swap would compile.
  return [name, raison, address, ste_type, affilia, fiscal](const window::Window& the_window,
                                                            const Window_Type& window) -> Object_Access {
    return activities_class::Create(the_window, window, name, raison, address, ste_type, affilia, fiscal);
  };
}

Object_Maker Event_Fields(std::u16string_view line) {
  std::u16string name = events_class::Get_Name(line);
  // The class module finds the date text; its length and calendar values are checked here, before
  // a maker exists.
  const Time date = Date_Field(events_class::Get_Date(line));
  return [name, date](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    // Create takes the date before the name.
    return events_class::Create(the_window, window, date, name);
  };
}

Object_Maker Note_Fields(std::u16string_view line) {
  std::u16string name = notes_class::Get_Name(line);
  std::u16string words = notes_class::Get_Words(line);
  return [name, words](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    return notes_class::Create(the_window, window, name, words);
  };
}

// Three account classes share one maker. Cut_Create_Fields sends only their three tags here, so
// the default branch stands for SAVED_AC.
Object_Maker Account_Fields(Class_Tag_Type tag, std::u16string_view line) {
  std::u16string name = accounting::Get_Name(line);
  return [tag, name](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    switch (tag) {
      case Class_Tag_Type::PERSO_AC:
        return accounting::Create_Personal(the_window, window, name);
      case Class_Tag_Type::ENTEP_AC:
        return accounting::Create_Enteprise(the_window, window, name);
      default:
        return accounting::Create_Saving(the_window, window, name);
    }
  };
}

Object_Maker Acc_Line_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  const std::int32_t b2 = l.Next_Blank(l.First_Blank());
  const std::int32_t b3 = l.Next_Blank(b2);
  const std::int32_t b4 = l.Next_Blank(b3);
  std::u16string name = Blanks(Name_Length);
  if (b3 != 0) name = Fit(l.Slice(b2 + 1, b3 - 1), Name_Length);
  std::u16string designation = Blanks(account_lines_class::Designation_Length);
  if (b2 != 0) designation = Fit(l.Slice(b3 + 1, b4 - 1), account_lines_class::Designation_Length);
  // Sum and delays are the last two words and are found from the right. In "create acc_line Rent
  // June 12.50 -30" they give 1250 hundredths and -30.
  const std::int32_t c1 = l.Last_Blank(l.E() + 1);
  const std::int32_t c2 = l.Last_Blank(c1);
  std::int64_t sum = 0;
  std::int32_t delays = 0;
  // A line too short for the numbers is refused, not given zeros: for "create acc_line Rent" the
  // sum would be cut as "acc_line", which is not a number.
  if (c1 != 0) {
    sum = Hundredths_Field(l.Slice(c2 + 1, c1 - 1), account_lines_class::Sum_Type::First_Value,
                           account_lines_class::Sum_Type::Last_Value, "sum");
    delays = Integer_Field(l.Slice(c1 + 1, l.E()), -150, 150, "delays");
  }
  return [name, designation, sum, delays](const window::Window& the_window,
                                          const Window_Type& window) -> Object_Access {
    return account_lines_class::Create(the_window, window, name, designation, sum, delays);
  };
}

Object_Maker Deal_Fields(std::u16string_view line) {
  using namespace accoun;
  const Line_Scan l(line);
  const std::int32_t b2 = l.Next_Blank(l.First_Blank());
  const std::int32_t b3 = l.Next_Blank(b2);
  std::u16string name = Blanks(Name_Length);
  std::u16string tag = Blanks(Tag_Length);
  if (b2 != 0) {
    name = Fit(l.Slice(b2 + 1, b3 - 1), Name_Length);
    const std::int32_t q1 = l.Next_Quote(b3);
    const std::int32_t q2 = l.Next_Quote(q1);
    tag = Fit(l.Slice(q1 + 1, q2 - 1), Tag_Length);
  }
  // The numbers follow the first quoted text of the line.
  const std::int32_t d1 = l.Next_Blank(l.Next_Quote(l.First_Quote()));
  // Each blank ends one number. In 'create deal Job "Fix" 600 12.50 20 3 30 "Shop"' d1 to d5 are
  // 22, 26, 32, 35 and 37, giving account 600, price 1250 and TVA 2000 in hundredths, and quantity
  // 3.
  const std::int32_t d2 = l.Next_Blank(d1);
  const std::int32_t d3 = l.Next_Blank(d2);
  const std::int32_t d4 = l.Next_Blank(d3);
  const std::int32_t d5 = l.Next_Blank(d4);
  // Account number 10, and quantity 1 below, are the lowest values the help allows, so a line
  // without these fields still gives values in range.
  std::int32_t acc_num = 10;
  std::int64_t unit_ht = 0;
  // Account number and unit price are read under one test, so a line that has the first must have
  // the second too.
  if (d2 != 0) {
    acc_num = Integer_Field(l.Slice(d1 + 1, d2 - 1), Acc_Num_Type::First_Value, Acc_Num_Type::Last_Value,
                            "account number");
    unit_ht = Hundredths_Field(l.Slice(d2 + 1, d3 - 1), Unit_HT_Type::First_Value, Unit_HT_Type::Last_Value,
                               "unit price");
  }
  std::int64_t tva = 0;
  if (d4 != 0) tva = Hundredths_Field(l.Slice(d3 + 1, d4 - 1), TVA_Type::First_Value, TVA_Type::Last_Value, "TVA");
  std::int32_t quantity = 1;
  if (d5 != 0)
    quantity = Integer_Field(l.Slice(d4 + 1, d5 - 1), Quantity_Type::First_Value, Quantity_Type::Last_Value,
                             "quantity");
  const std::int32_t days = deallines_class::Get_Days(line);
  // The peer is the last quoted text, found from the right, so it does not depend on how many
  // numbers come before it.
  const std::int32_t z1 = l.Last_Quote(l.E() + 1);
  const std::int32_t z2 = l.Last_Quote(z1);
  std::u16string peer = Blanks(Peer_Length);
  if (z2 != 0) peer = Fit(l.Slice(z2 + 1, z1 - 1), Peer_Length);
  return [name, tag, acc_num, unit_ht, tva, quantity, days, peer](const window::Window& the_window,
                                                                  const Window_Type& window) -> Object_Access {
    return deallines_class::Create(the_window, window, name, tag, acc_num, unit_ht, tva, quantity, days, peer);
  };
}

Object_Maker Contact_Fields(std::u16string_view line) {
  std::u16string name = contacts_class::Get_Name(line);
  std::u16string tel = contacts_class::Get_Tel(line);
  return [name, tel](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    // Create takes tel before name, and both are strings, so the order must be kept by hand.
    return contacts_class::Create(the_window, window, tel, name);
  };
}

Object_Maker Car_Fields(std::u16string_view line) {
  const Line_Scan l(line);
  const std::int32_t b2 = l.Next_Blank(l.First_Blank());
  const std::int32_t b3 = l.Next_Blank(b2);
  const std::int32_t b4 = l.Next_Blank(b3);
  const std::int32_t b5 = l.Next_Blank(b4);
  std::u16string name = Name_Of(line);
  std::u16string mark = Blanks(cars_class::Field_Length);
  std::u16string genre = Blanks(cars_class::Field_Length);
  if (b2 != 0) {
    // In "create car Red Alpha Sedan AB12" b3, b4 and b5 are 15, 21 and 27: mark is 16 to 20 and
    // genre 22 to 26.
    mark = Fit(l.Slice(b3 + 1, b4 - 1), cars_class::Field_Length);
    genre = Fit(l.Slice(b4 + 1, b5 - 1), cars_class::Field_Length);
  }
  // Immat is the last word of the line. On a complete line c1 and b5 are the same blank.
  const std::int32_t c1 = l.Last_Blank(l.E() + 1);
  std::u16string immat = Blanks(cars_class::Field_Length);
  if (c1 != 0) immat = Fit(l.Slice(c1 + 1, l.E()), cars_class::Field_Length);
  return [name, mark, genre, immat](const window::Window& the_window, const Window_Type& window) -> Object_Access {
    return cars_class::Create(the_window, window, name, mark, genre, immat);
  };
}

Object_Maker House_Fields(std::u16string_view line) {
  using namespace houses_class;
  const Line_Scan l(line);
  // The last character closes the city's quotes.
  const std::int32_t e = l.E() - 1;
  const std::int32_t b2 = l.Next_Blank(l.First_Blank());
  const std::int32_t b3 = l.Next_Blank(b2);
  const std::int32_t b4 = l.Next_Blank(b3);
  std::u16string name = Name_Of(line);
  std::u16string surface = Blanks(Surface_Length);
  // The surface is kept as text, so nothing here checks that it is a number.
  if (b2 != 0) surface = Fit(l.Slice(b3 + 1, b4 - 1), Surface_Length);
  // The search leaves out the line's last character, so a is the city's opening quote; a2 and a3
  // then close and open the address. In 'create house Nid 80 "1 Rue" 75 "Paris"' the line has 38
  // characters and they are 32, 27 and 21.
  const std::int32_t a = l.Last_Quote(e + 1);
  const std::int32_t a2 = l.Last_Quote(a);
  const std::int32_t a3 = l.Last_Quote(a2);
  std::u16string address = Blanks(Address_Length);
  if (a2 != 0) address = Fit(l.Slice(a3 + 1, a2 - 1), Address_Length);
  std::u16string code = Blanks(Code_Length);
  std::u16string city = Blanks(City_Length);
  if (a != 0) {
    // Position a - 1 is the blank before the city, so the search starts left of it. With a at 32
    // it finds blank 28, and the code is 29 to 30.
    code = Fit(l.Slice(l.Last_Blank(a - 1) + 1, a - 2), Code_Length);
    // The blank before the quote is at 31; adding 2 steps over the quote, so the city is 33 to 37.
    city = Fit(l.Slice(l.Last_Blank(a) + 2, e), City_Length);
  }
  return [name, surface, address, code, city](const window::Window& the_window,
                                               const Window_Type& window) -> Object_Access {
    return houses_class::Create(the_window, window, name, surface, address, code, city);
  };
}

}  // namespace

// Reading and checking happen during this call and drawing is left to the returned maker, so a
// caller can still refuse the object in between. The switch has no default, which lets a compiler
// report a tag that was added without a case.
Object_Maker Cut_Create_Fields(Class_Tag_Type tag, std::u16string_view line) {
  switch (tag) {
    case Class_Tag_Type::UNIVERSE:
      return Universe_Fields(line);
    case Class_Tag_Type::ANIMAL:
      return Animal_Fields(line);
    case Class_Tag_Type::CONTENT:
      return Content_Fields(line);
    case Class_Tag_Type::PLANNING:
      return Planning_Fields(line);
    case Class_Tag_Type::PLAN:
      return Plan_Fields(line);
    case Class_Tag_Type::ACTIVITY:
      return Activity_Fields(line);
    case Class_Tag_Type::EVENT:
      return Event_Fields(line);
    case Class_Tag_Type::NOTE:
      return Note_Fields(line);
    case Class_Tag_Type::PERSO_AC:
    case Class_Tag_Type::ENTEP_AC:
    case Class_Tag_Type::SAVED_AC:
      return Account_Fields(tag, line);
    case Class_Tag_Type::ACC_LINE:
      return Acc_Line_Fields(line);
    case Class_Tag_Type::DEAL:
      return Deal_Fields(line);
    case Class_Tag_Type::CONTACT:
      return Contact_Fields(line);
    case Class_Tag_Type::CAR:
      return Car_Fields(line);
    case Class_Tag_Type::HOUSE:
      return House_Fields(line);
    case Class_Tag_Type::NULL_TAG:
    case Class_Tag_Type::DEF_CLASS:
      break;
  }
  // Reached by the two tags that have no create line; Create_Command returns before calling with
  // either.
  throw errors::Range_Error("no create line for the class " + std::string(Image(tag)));
}

}  // namespace vx::intell
