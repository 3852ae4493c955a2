/*
 * Checks what the organizer's object classes draw in a console window, through both their Create
 * functions and their Print functions. Each test sets up a Stage, which carries the window handles
 * and a console whose rows can be read back, calls the function, and compares the text found
 * there. Creation reads the clock, so expected rows carry date markers that Fill_Times replaces
 * with the dates stored in the new object. The Print tests take their objects from Sample_Objects
 * and reach the right Print through Print_Any, which goes by class tag.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/classes/sample_objects.hpp"
#include "tests/classes/stage.hpp"

namespace vx::classe::test {
namespace {

using windows_console::Color_Type;
using windows_console::Window_Type;

// Object names are UTF-16 while screen rows are compared as UTF-8 strings, hence the conversion.
std::string Utf8(std::u16string_view text) { return text::To_Utf8(text); }
// Gives dates the form the views are expected to show, such as 2024-03-05 10:00:00.
std::string Image_Of(Time time) { return text_record::Calendar_Image(time); }

// Takes the phone number and the name out of one raw command line, then checks both the stored
// fields and the drawn rows.
TEST(Create, Contact_From_A_Command_Line_Shows_The_Short_View) {
  Stage stage(24, 80);
  const std::u16string line = u"create contact Dupont 0601020304";
  const auto contact = contacts_class::Create(stage.the_window, stage.window, contacts_class::Get_Tel(line),
                                              contacts_class::Get_Name(line));
  ASSERT_TRUE(contact);
  // The stored fields have a fixed width: the name is filled with blanks to 16 characters, and the
  // 10 digits of the number to 12.
  EXPECT_EQ(contact->Name, Pad(u"Dupont", 16));
  EXPECT_EQ(contact->Tel, u"0601020304  ");
  EXPECT_EQ(stage.Rows(1, 5), (std::vector<std::string>{"", "   Created : " + Image_Of(contact->Created),
                                                        "   Name    : Dupont", "   Tel     : 0601020304", ""}));
  vx::test::Screen& screen = stage.console.Shown();
  for (int line = 3; line <= 5; ++line) {
    EXPECT_EQ(screen.At(line, 4).Foreground, static_cast<int>(Color_Type::CYAN));
    EXPECT_EQ(screen.At(line, 3).Text, U"");
  }
}

// "@" stands for the creation time, "@1" and "@2" for an account line's or
// a deal's two dates, all read from the clock at creation.
void Fill_Times(std::string& row, const Abstracted_Class& object) {
  // Only the first marker in a row is looked for, and a row without one is left as it is.
  const std::size_t at = row.find('@');
  if (at == std::string::npos) return;
  Time time = object.Created;
  // A bare "@" at the end of the row keeps the creation time. With a character after it, "1" picks
  // the first date and anything else the second, but only for an account line or a deal.
  if (row.size() > at + 1) {
    const bool first = row[at + 1] == '1';
    if (const auto* line = dynamic_cast<const account_lines_class::Acc_Line_Class*>(&object))
      time = first ? line->Date_Op : line->Date_Va;
    if (const auto* deal = dynamic_cast<const deallines_class::Deal_Class*>(&object))
      time = first ? deal->Line.Date_Opp : deal->Line.Date_Val;
  }
  // Everything from the marker to the end of the row is replaced, digit included, so a marker has
  // to be the last thing in its row.
  row.replace(at, std::string::npos, Image_Of(time));
}

// The engine's print dispatcher, by class tag.
view::View_Result Print_Any(const Abstracted_Class& object, Stage& s, std::int32_t base) {
  using enum Class_Tag_Type;
  const auto& w = s.the_window;
  const auto& win = s.window;
  // The tag chooses the class to cast to. The casts are to references, so an object whose tag does
  // not match its real type throws std::bad_cast instead of being printed as something else.
  switch (object.Tag()) {
    case UNIVERSE:
      return universe_class::Print(dynamic_cast<const universe_class::Universe_Class&>(object), w, win, base);
    case ANIMAL:
      return animals_class::Print(dynamic_cast<const animals_class::Animal_Class&>(object), w, win, base);
    case CONTENT:
      return contents_class::Print(dynamic_cast<const contents_class::Content_Class&>(object), w, win, base);
    case PLANNING:
      return planning_class::Print(dynamic_cast<const planning_class::Planning_Class&>(object), w, win, base);
    case PLAN:
      return plans_class::Print(dynamic_cast<const plans_class::Plan_Class&>(object), w, win, base);
    case ACTIVITY:
      return activities_class::Print(dynamic_cast<const activities_class::Activity_Class&>(object), w, win, base);
    case EVENT:
      return events_class::Print(dynamic_cast<const events_class::Event_Class&>(object), w, win, base);
    case NOTE:
      return notes_class::Print(dynamic_cast<const notes_class::Note_Class&>(object), w, win, base);
    case PERSO_AC:
      return accounting::Print_Personal(dynamic_cast<const accounting::Personal_Account_Class&>(object), w, win, base);
    case ENTEP_AC:
      return accounting::Print_Enteprise(dynamic_cast<const accounting::Enteprise_Account_Class&>(object), w, win,
                                         base);
    case SAVED_AC:
      return accounting::Print_Saving(dynamic_cast<const accounting::Saving_Account_Class&>(object), w, win, base);
    case ACC_LINE:
      return account_lines_class::Print(dynamic_cast<const account_lines_class::Acc_Line_Class&>(object), w, win, base);
    case DEAL:
      return deallines_class::Print(dynamic_cast<const deallines_class::Deal_Class&>(object), w, win, base);
    case CONTACT:
      return contacts_class::Print(dynamic_cast<const contacts_class::Contact_Class&>(object), w, win, base);
    case CAR:
      return cars_class::Print(dynamic_cast<const cars_class::Car_Class&>(object), w, win, base);
    case HOUSE:
      return houses_class::Print(dynamic_cast<const houses_class::House_Class&>(object), w, win, base);
    // A tag with no case draws nothing and gives the base line back, so a class added to the
    // samples without a case here fails the last-line checks below.
    default:
      return {base, object.Name};
  }
}

// Each class's Create on an empty screen, and the window lines it leaves
// from line 1 on.
TEST(Create, Every_Class_Renders_Its_View) {
  using Maker = std::function<Object_Access(Stage&)>;
  struct Case {
    const char* what;
    Maker make;
    std::vector<std::string> rows;
  };
  // A fixed time for the dates passed in as arguments, which can therefore be written out in the
  // expected rows. The lambdas that use it hold a reference, valid because it outlives the table.
  const Time at = At("2024-03-05 10:00:00");
  // Some classes show only a few rows at creation, so the note's text "buy bread" must not appear.
  // The others show the full view, which starts with the index and ends with the definition row.
  const std::vector<Case> cases = {
      {"universe",
       [](Stage& s) { return universe_class::Create(s.the_window, s.window); },
       {"", "   Created : @", "   Name    : Universe", "   Arity   :  3"}},
      {"animal",
       [](Stage& s) { return animals_class::Create(s.the_window, s.window, animals_class::Genre_Type::MALE, u"Rex"); },
       {"", "   Created : @", "   Name    : Rex", "   Genre   : MALE"}},
      {"event",
       [&](Stage& s) {
         // The extra 250 milliseconds must not show: the row still reads 10:00:00.
         return events_class::Create(s.the_window, s.window, at + std::chrono::milliseconds(250), u"Party");
       },
       {"", "   Created : @", "   Name    : Party", "   Date of : 2024-03-05 10:00:00"}},
      {"note",
       [](Stage& s) { return notes_class::Create(s.the_window, s.window, u"Memo", u"buy bread"); },
       {"", "   Created : @", "   Name    : Memo", ""}},
      {"personal account",
       [](Stage& s) { return accounting::Create_Personal(s.the_window, s.window, u"Mine"); },
       {"", "   Created : @", "   Name    : Mine", ""}},
      {"enterprise account",
       [](Stage& s) { return accounting::Create_Enteprise(s.the_window, s.window, u"Firm"); },
       {"", "   Created : @", "   Name    : Firm", ""}},
      {"saving account",
       [](Stage& s) { return accounting::Create_Saving(s.the_window, s.window, u"Nest"); },
       {"", "   Created : @", "   Name    : Nest", ""}},
      {"content",
       [](Stage& s) { return contents_class::Create(s.the_window, s.window, u"Books", u"old books", 12'345.67f); },
       // The view keeps six digits; only the record needs nine to read back.
       {"", "   Index   :  1", "   Created : @", "   Name    : Books", "   Price    :  1.23457E+04",
        "   Descrip : old books", "", "   Definition Books"}},
      {"planning",
       [&](Stage& s) {
         // The 32-character description is split after 16 characters, even inside a word: "the
         // first week o", then "f March, planned". The end, 48 hours after the start, falls on
         // 2024-03-07.
         return planning_class::Create(s.the_window, s.window, u"Week", u"the first week of March, planned", at,
                                       at + std::chrono::hours(48));
       },
       {"", "   Index   :  1", "   Name        : Week", "   Created     : @", "   From        : 2024-03-05 10:00:00",
        "   To          : 2024-03-07 10:00:00", "   Description : the first week o", "   f March, planned", "",
        "   Definition Week"}},
      {"plan",
       [&](Stage& s) {
         // The plan takes a length and not an end: 10:00:00 plus 90 minutes gives 11:30:00. Its
         // description breaks after 24 characters, in the middle of "organizer".
         return plans_class::Create(s.the_window, s.window, u"Talk", at, std::chrono::minutes(90),
                                    u"a talk about the organizer, its objects and views");
       },
       {"", "   Index     :  1", "   Created   : @", "   Name      : Talk", "   Plan Date : 2024-03-05 10:00:00",
        "   Period    : 01:30:00", "   End Date  : 2024-03-05 11:30:00", "   Descript  : a talk about the organiz",
        "   er, its objects and views", "", "   Definition Talk"}},
      {"activity",
       [](Stage& s) {
         // The view's order is not the argument order: "SARL" is passed before "none" but is drawn
         // after it.
         return activities_class::Create(s.the_window, s.window, u"Shop", u"Shop SARL", u"1 rue de la Paix", u"SARL",
                                         u"none", u"reel");
       },
       {"", "   Index    :  1", "   Created  : @", "   Name     : Shop", "   Raison   : Shop SARL",
        "   Address  : 1 rue de la Paix", "   Affilia  : none", "   Ste_Type : SARL", "   Fiscal   : reel", "",
        "   Definition Shop"}},
      {"account line",
       [](Stage& s) { return account_lines_class::Create(s.the_window, s.window, u"Rent", u"March rent", -1250, 0); },
       {"", "   Index   :  1", "   Created : @", "   Name    : Rent", "   Design  :  March rent", "   Sum     : -12.50",
        "   Date op : @1", "   Date va : @2", "", "   Definition Rent"}},
      {"deal",
       [](Stage& s) {
         // Amounts and rates are whole numbers of hundredths: 12345 is 123.45 and 2000 is 20.00
         // percent. The tax is 24.69, so one unit comes to 148.14 with tax.
         return deallines_class::Create(s.the_window, s.window, u"Sale", u"chairs", 706000, 12345, 2000, 1, 0,
                                        u"Dupont");
       },
       {"", "   Index      :  1", "   Name       : Sale", "   Created    : @", "   Date opp   : @1",
        "   Date val   : @2", "   Tag        : chairs", "   Acc_Num    :  706000", "   Unit ht    :  123.45",
        "   TVA        :  20.00", "   Quantity   :  1", "   Total Ht   :  123.45", "   Total TTC  :  148.14",
        "   Peer       : Dupont", "", "   Definition Sale"}},
      {"car",
       [](Stage& s) { return cars_class::Create(s.the_window, s.window, u"Family", u"Renault", u"break", u"AB-1"); },
       {"", "   Index   :  1", "   Name    : Family", "   Created : @", "   Mark   : Renault", "   Genre   : break",
        "   Immat   : AB-1", "", "   Definition Family"}},
      {"house",
       [](Stage& s) {
         // The empty address still takes its own row, with just the label, so the rows after it
         // keep their places.
         return houses_class::Create(s.the_window, s.window, u"Home", u"120 m2", u"", u"75001", u"Paris");
       },
       {"", "   Index   :  1", "   Created : @", "   Name    : Home", "   Surface :  120 m2",
        "   Address :", "   Code : 75001", "   City : Paris", "", "   Definition Home"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new stage for each case, so that rows left by one view cannot pass for rows of the next.
    Stage stage(24, 80);
    const Object_Access object = c.make(stage);
    // Stops the test here on a null result, since the lines below dereference the object.
    ASSERT_TRUE(object);
    EXPECT_EQ(object->Index, 1);
    EXPECT_TRUE(object->Children.Is_Empty());
    // The table is const, and the markers can be filled in only once the object and its dates
    // exist, so the rows are copied first.
    std::vector<std::string> expected = c.rows;
    for (std::string& row : expected) Fill_Times(row, *object);
    EXPECT_EQ(stage.Rows(1, static_cast<int>(expected.size())), expected);
    // The row after the last expected one must be blank, which catches a view that writes too
    // much.
    EXPECT_EQ(stage.Row(static_cast<int>(expected.size()) + 1), "");
  }
}

// The total would be 9'999'999 times 100'000, or 999'999'900'000 hundredths. The error has to come
// before the first row is drawn, since the screen must still be empty afterwards.
TEST(Create, A_Deal_Whose_Totals_Overflow_Is_Neither_Shown_Nor_Returned) {
  Stage stage(24, 80);
  // Declared outside the macro so that it can be checked after the throw, when the assignment has
  // not taken place.
  std::shared_ptr<deallines_class::Deal_Class> deal;
  EXPECT_THROW(
      deal = deallines_class::Create(stage.the_window, stage.window, u"Big", u"", 10, 9'999'999, 0, 100'000, 0, u""),
      errors::Range_Error);
  EXPECT_FALSE(deal);
  EXPECT_EQ(stage.console.Shown().Text(), "");
}

TEST(Create, Objects_Keep_Their_Derived_Values) {
  Stage stage(24, 80);
  // A negative period is accepted: two hours back from 10:00:00 puts the end before the start, at
  // 08:00:00.
  const auto plan = plans_class::Create(stage.the_window, stage.window, u"Back", At("2024-03-05 10:00:00"),
                                        -std::chrono::hours(2), u"");
  EXPECT_EQ(plan->End_Date, At("2024-03-05 08:00:00"));
  // Read now, before the next Create draws in the same window.
  EXPECT_EQ(stage.Row(6), "   Period    : -02:00:00");
  // The last argument is a number of days added to the operation date to get the value date, and
  // it may be negative: -30 gives a date 30 days earlier.
  const auto line = account_lines_class::Create(stage.the_window, stage.window, u"Rent", u"", 100, -30);
  EXPECT_EQ(line->Date_Va, line->Date_Op - std::chrono::hours(24 * 30));
  // 200'000 days is about 547 years, and a date that far ahead is refused with an error.
  EXPECT_THROW(account_lines_class::Create(stage.the_window, stage.window, u"Far", u"", 100, 200'000),
               errors::Range_Error);
  const auto saving = accounting::Create_Saving(stage.the_window, stage.window, u"S");
  EXPECT_EQ(saving->Min, 1'000u);
  EXPECT_EQ(saving->Spare_Factor, 0.75f);
  // The half second is cut off and not rounded up, so the stored text ends in 00:00:00.
  const auto event = events_class::Create(stage.the_window, stage.window, At("2020-02-03 00:00:00.50"), u"E");
  EXPECT_EQ(event->Date, u"2020-02-03 00:00:00");
}

// Running out of lines is not an error for Create: the view is cut short and the object is still
// returned.
TEST(Create, A_Window_Too_Short_Stops_At_The_First_Line_That_Does_Not_Fit) {
  {
    // Lines_Max is 3: the view stops before line 4 and the object is made.
    Stage stage(5, 80);
    EXPECT_TRUE(contacts_class::Create(stage.the_window, stage.window, u"0601", u"Dupont"));
    EXPECT_EQ(stage.Row(3), "   Name    : Dupont");
  }
  {
    // A window of 6 lines holds text lines 1 to 4: line 5 is left out.
    Stage stage(24, 80);
    stage.window = stage.windows.Make_Window(1, 1, 6, 60, Color_Type::WHITE, Color_Type::RED);
    EXPECT_TRUE(cars_class::Create(stage.the_window, stage.window, u"Car", u"Mark", u"", u""));
    EXPECT_EQ(stage.Row(3), "   Name    : Car");
    // The creation time changes from run to run, so only the 13 characters of the label are
    // compared.
    EXPECT_EQ(stage.Row(4).substr(0, 13), "   Created : ");
    EXPECT_EQ(stage.Row(5), "");
  }
}

// Columns 3 to 18 leave 16 places and the label takes 10 of them, so "Dupontel" loses its last two
// letters. The rest is dropped and not carried to the next line.
TEST(Create, A_Window_Too_Narrow_Cuts_Each_Line_At_Its_Edge) {
  // Text columns 1 to 18: from column 3, "Name    : " and six letters.
  Stage stage(24, 80);
  stage.window = stage.windows.Make_Window(1, 1, 10, 20, Color_Type::WHITE, Color_Type::RED);
  EXPECT_TRUE(contacts_class::Create(stage.the_window, stage.window, u"0601", u"Dupontel"));
  EXPECT_EQ(stage.Row(3), "   Name    : Dupont");
}

TEST(Print, Returns_The_Last_Line_Written_With_And_Without_Attributes) {
  const auto objects = Sample_Objects();
  // Distance from the base line to the definition row of each class. The lookup with at() throws
  // for a tag that is missing, so every class in the samples needs an entry.
  const std::map<Class_Tag_Type, std::int32_t> d = {
      {Class_Tag_Type::UNIVERSE, 11}, {Class_Tag_Type::ANIMAL, 5}, {Class_Tag_Type::CONTENT, 7},
      {Class_Tag_Type::PLANNING, 9},  {Class_Tag_Type::PLAN, 10},  {Class_Tag_Type::ACTIVITY, 10},
      {Class_Tag_Type::EVENT, 5},     {Class_Tag_Type::NOTE, 6},   {Class_Tag_Type::PERSO_AC, 6},
      {Class_Tag_Type::ACC_LINE, 9},  {Class_Tag_Type::DEAL, 15},  {Class_Tag_Type::ENTEP_AC, 6},
      {Class_Tag_Type::CONTACT, 5},   {Class_Tag_Type::CAR, 8},    {Class_Tag_Type::HOUSE, 9},
      {Class_Tag_Type::SAVED_AC, 6}};
  for (const Object_Access& sample : objects) {
    SCOPED_TRACE(std::string(Image(sample->Tag())));
    for (std::int32_t count : {0, 4}) {
      // Works on a copy, because the attributes are about to be replaced and the sample serves
      // again for the second count.
      Object_Access object = Make(sample->Tag());
      object->Assign(*sample);
      // Drops any attributes that came with the sample, such as the universe's "speed", so that
      // the count below is exact. The set is made for four, the largest count tried.
      object->Attributes = attrib::Attribut_Set(4);
      for (std::int32_t i = 0; i < count; ++i) Add_Attribute(*object, "a", "1");
      Stage stage(40, 200);
      const view::View_Result result = Print_Any(*object, stage, 10);
      EXPECT_EQ(result.Last_Line, 10 + d.at(object->Tag()) + count);
      EXPECT_EQ(result.Name, object->Name);
      EXPECT_EQ(stage.Row(10 + d.at(object->Tag())), "   Definition " + Utf8(Trimmed(object->Name)));
      if (count == 4) {
        EXPECT_EQ(stage.Row(result.Last_Line), "   Attr  4 : a= 1");
      }
    }
  }
}

// The full views of the classes whose creation shows a short one.
TEST(Print, Full_Views_Of_The_Short_View_Classes) {
  // Here the rows include the sample's own attributes, so the universe has 12 rows: 11 up to its
  // definition and one for "speed".
  const std::map<Class_Tag_Type, std::vector<std::string>> views = {
      {Class_Tag_Type::UNIVERSE,
       {"   Index   :  1", "   Created : 2024-03-01 17:05:09", "   Name    : Universe", "   Arity   :  3",
        "   Old     :  1.30000000000000E+01", "   Origine :", "   w =>  0.50000", "   x =>  0.00000", "   y =>  0.99999",
        "   T =>  2.50000000000000E+00", "   Definition Universe", "   Attr  1 : speed= 42"}},
      {Class_Tag_Type::ANIMAL,
       {"   Index   :  2", "   Created : 2024-03-01 17:05:09", "   Genre   : MALE", "   Name    : Rex",
        "   Definition Rex"}},
      {Class_Tag_Type::EVENT,
       {"   Index   :  7", "   Created : 2024-03-01 17:05:09", "   Name    : Party", "   Date of : 2020-02-03 00:00:00",
        "   Definition Party"}},
      {Class_Tag_Type::SAVED_AC,
       {"   Index   :  16", "   Created : 2024-03-01 17:05:09", "   Min     :  10.00", "   Max     :  22950.00",
        "   Name    : Savings", "   Definition Savings"}},
      {Class_Tag_Type::ENTEP_AC,
       {"   Index   :  12", "   Created : 2024-03-01 17:05:09", "   Min     : -200.00", "   Max     :  125000000.00",
        "   Name    : Firm account", "   Definition Firm account"}},
  };
  for (const Object_Access& object : Sample_Objects()) {
    const auto view = views.find(object->Tag());
    // Samples of other classes are passed over, since this table lists only some of them.
    if (view == views.end()) continue;
    SCOPED_TRACE(std::string(Image(object->Tag())));
    Stage stage(24, 80);
    const auto size = static_cast<std::int32_t>(view->second.size());
    EXPECT_EQ(Print_Any(*object, stage, 0).Last_Line, size);
    EXPECT_EQ(stage.Rows(1, size), view->second);
    EXPECT_EQ(stage.Row(size + 1), "");
  }
}

}  // namespace
}  // namespace vx::classe::test
