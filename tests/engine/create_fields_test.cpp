/*
 * Checks how create command lines are cut into fields and turned into objects, and how positions
 * are searched within a line. Each row of the case table holds a line, its expected outcome and an
 * optional check. The table test finds the class tag, cuts the line into a maker, runs the maker
 * on a stage's window, then compares the outcome and lets the row inspect the object. Separate
 * tests hold that a refused line draws nothing, that two tags have no create line, and how
 * Line_Scan counts positions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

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
#include "classes/text_record.hpp"
#include "engine/create_fields.hpp"
#include "tests/engine/organizer_stage.hpp"

namespace vx::engine::test {
namespace {

using namespace vx::classe;
using std::chrono::hours;
using std::chrono::seconds;

// Casts to the class a row expects. A wrong class or a null object throws, so a check never reads
// fields through a null pointer. The checks run outside the table test's try block, so this throw
// fails the test instead of being taken for a row's outcome. The reference is borrowed: the object
// must outlive it.
template <typename Class>
const Class& As(const Object_Access& object) {
  const auto* typed = dynamic_cast<const Class*>(object.get());
  if (typed == nullptr) throw std::logic_error("not the class expected");
  return *typed;
}

// Text fields are compared at their full fixed width, so the expected text is padded first: 555
// becomes twelve characters for Tel. A width other than the field's own fails the comparison even
// when the words agree.
std::u16string F(std::u16string_view text, int width) { return Pad(text, width); }
std::string Date_Image(Time time) { return text_record::Calendar_Image(time); }

struct Grammar_Case {
  const char16_t* Line;
  // Either "ok" or the name Error_Kind gives the exception; the message is not compared.
  const char* Outcome;
  // Null where the outcome alone matters, as in the rows for refused lines.
  std::function<void(const Object_Access&)> Check;
};

// An expected empty name means sixteen characters of padding, not a string of length zero.
void Expect_Name(const Object_Access& o, std::u16string_view name) { EXPECT_EQ(o->Name, F(name, 16)); }

// One row per edge case of the create lines.
const Grammar_Case Cases[] = {
    {u"create universe", "ok", [](const Object_Access& o) { Expect_Name(o, u"Universe"); }},
    {u"create universe 2", "ok", nullptr},
    {u"create universe 4", "Range_Error", nullptr},
    {u"create universe x", "Range_Error", nullptr},
    {u"create animal MALE Rex", "ok",
     [](const Object_Access& o) {
       // The genre is accepted in capitals here and in small letters further down. Once a genre is
       // given a name must follow: "create animal MALE" is refused, although "create animal" alone
       // is accepted.
       EXPECT_EQ(As<animals_class::Animal_Class>(o).Genre, animals_class::Genre_Type::MALE);
       Expect_Name(o, u"Rex");
     }},
    {u"create animal", "ok",
     [](const Object_Access& o) {
       // With nothing after the class word, both fields keep their defaults.
       EXPECT_EQ(As<animals_class::Animal_Class>(o).Genre, animals_class::Genre_Type::FEMALE);
       Expect_Name(o, u"");
     }},
    {u"create animal MALE", "Range_Error", nullptr},
    {u"create animal dog Rex", "Range_Error", nullptr},
    {u"create animal female Rex the dog", "ok", [](const Object_Access& o) { Expect_Name(o, u"Rex the dog"); }},
    {u"create contact Ann 555", "ok",
     [](const Object_Access& o) {
       Expect_Name(o, u"Ann");
       EXPECT_EQ(As<contacts_class::Contact_Class>(o).Tel, F(u"555", 12));
     }},
    {u"create contact Ann", "ok",
     [](const Object_Access& o) {
       // A single word does not settle the name, so Ann is dropped and both fields stay empty.
       // Words that are too long are refused, not cut: Annabelle-Marie-Jo has 18 characters for
       // 16, and 0601020304050 has 13 for 12.
       Expect_Name(o, u"");
       EXPECT_EQ(As<contacts_class::Contact_Class>(o).Tel, F(u"", 12));
     }},
    {u"create contact Annabelle-Marie-Jo 555", "Length_Error", nullptr},
    {u"create contact Ann 0601020304050", "Length_Error", nullptr},
    {u"create Content Cup 2.5 blue cup", "ok",
     [](const Object_Access& o) {
       const auto& content = As<contents_class::Content_Class>(o);
       Expect_Name(o, u"Cup");
       // Prices up to 99999.99 are accepted, while 100000 and -1 are refused. A price with no
       // description after it is refused too, yet leaving out both gives a price of 0.
       EXPECT_EQ(static_cast<float>(content.Price), 2.5f);
       // The description runs to the end of the line, blanks included, and needs no quotes.
       EXPECT_EQ(content.Description, F(u"blue cup", 50));
     }},
    {u"create Content Cup 99999.99 x", "ok",
     [](const Object_Access& o) { EXPECT_EQ(static_cast<float>(As<contents_class::Content_Class>(o).Price), 99'999.99f); }},
    {u"create Content Cup 100000 x", "Range_Error", nullptr},
    {u"create Content Cup -1 x", "Range_Error", nullptr},
    {u"create Content Cup 2.5", "Range_Error", nullptr},
    {u"create Content Cup", "ok",
     [](const Object_Access& o) { EXPECT_EQ(static_cast<float>(As<contents_class::Content_Class>(o).Price), 0.0f); }},
    {u"create Acc_Line Rent Flat 700.00 30", "ok",
     [](const Object_Access& o) {
       const auto& line = As<account_lines_class::Acc_Line_Class>(o);
       Expect_Name(o, u"Rent");
       EXPECT_EQ(line.Designation, F(u"Flat", 24));
       // Sums count hundredths: 700.00 is held as 70,000, and 0.07 in the next row as 7.
       EXPECT_EQ(static_cast<std::int64_t>(line.Sum), 70'000);
       // The last number is the distance between the two dates in days, so 30 gives 720 hours. It
       // may be negative: -150 is accepted, while 151 is out of range.
       EXPECT_EQ(line.Date_Va - line.Date_Op, hours(30 * 24));
     }},
    {u"create Acc_Line Rent Flat 0.07 -150", "ok",
     [](const Object_Access& o) { EXPECT_EQ(static_cast<std::int64_t>(As<account_lines_class::Acc_Line_Class>(o).Sum), 7); }},
    {u"create Acc_Line Rent Flat 700.00 151", "Range_Error", nullptr},
    {u"create Acc_Line Rent Flat 10000000 1", "Range_Error", nullptr},
    {u"create DEAL Sale \"Bikes\" 899999 120.50 20 3 30 \"Velo Shop\"", "ok",
     [](const Object_Access& o) {
       const accoun::Account_Line_Type& line = As<deallines_class::Deal_Class>(o).Line;
       Expect_Name(o, u"Sale");
       EXPECT_EQ(line.Tag, F(u"Bikes", 16));
       // The highest account number the rows accept; 900000 is refused below.
       EXPECT_EQ(static_cast<std::int32_t>(line.Acc_Num), 899'999);
       EXPECT_EQ(static_cast<std::int32_t>(line.Unit_HT), 12'050);
       // The rate is held in hundredths of a percent, so 20 becomes 2,000 and 49.99 becomes 4,999.
       // A rate of 50 is refused.
       EXPECT_EQ(static_cast<std::uint16_t>(line.TVA), 2'000);
       // A quantity of 0 is refused further down.
       EXPECT_EQ(static_cast<std::int32_t>(line.Quantity), 3);
       EXPECT_EQ(static_cast<std::int32_t>(line.Days), 30);
       EXPECT_EQ(line.Peer, F(u"Velo Shop", 48));
     }},
    {u"create DEAL Sale \"Bikes\" 900000 120.50 20 3 30 \"Velo Shop\"", "Range_Error", nullptr},
    {u"create DEAL Sale \"Bikes\" 100 1 49.99 3 30 \"P\"", "ok",
     [](const Object_Access& o) { EXPECT_EQ(static_cast<std::uint16_t>(As<deallines_class::Deal_Class>(o).Line.TVA), 4'999); }},
    {u"create DEAL Sale \"Bikes\" 100 1 50 3 30 \"P\"", "Range_Error", nullptr},
    {u"create DEAL Sale \"Bikes\" 100 1 5 0 30 \"P\"", "Range_Error", nullptr},
    {u"create DEAL Sale \"Bikes\" 100 1.10", "Range_Error", nullptr},
    {u"create DEAL Sale \"Bikes\" 100 99999.999 5 1 0 \"P\"", "Range_Error", nullptr},
    {u"create Activity Shop \"Raison\" Sarl Tva Aff", "ok",
     [](const Object_Access& o) {
       const auto& activity = As<activities_class::Activity_Class>(o);
       EXPECT_EQ(activity.Raison, F(u"Raison", 38));
       // A single quoted text fills both Raison and Address. When two are given, as in the next
       // row, the second one becomes the address.
       EXPECT_EQ(activity.Address, F(u"Raison", 38));
       EXPECT_EQ(activity.Ste_Type, F(u"Sarl", 24));
       EXPECT_EQ(activity.Fiscal, F(u"Tva", 24));
       EXPECT_EQ(activity.Affilia, F(u"Aff", 24));
     }},
    {u"create Activity Shop \"R\" \"A\" Sarl Tva Aff", "ok",
     [](const Object_Access& o) {
       EXPECT_EQ(As<activities_class::Activity_Class>(o).Raison, F(u"R", 38));
       EXPECT_EQ(As<activities_class::Activity_Class>(o).Address, F(u"A", 38));
     }},
    {u"create Plan Trip 2020-02-03 00:00:00 3600 \"Holidays\"", "ok",
     [](const Object_Access& o) {
       const auto& plan = As<plans_class::Plan_Class>(o);
       Expect_Name(o, u"Trip");
       EXPECT_EQ(Date_Image(plan.Plan_Date), "2020-02-03 00:00:00");
       // The period is in seconds and may have a fraction: 0.000000001 in the next row is one tick
       // of Duration. Leaving it out gives zero, but the date must have both its day and its time.
       EXPECT_EQ(plan.Period, seconds(3600));
       EXPECT_EQ(plan.Description, F(u"Holidays", 64));
     }},
    {u"create Plan Trip 2020-02-03 00:00:00 0.000000001 \"x\"", "ok",
     [](const Object_Access& o) { EXPECT_EQ(As<plans_class::Plan_Class>(o).Period, Duration(1)); }},
    {u"create Plan Trip 2020-02-03 00:00:00", "ok",
     [](const Object_Access& o) { EXPECT_EQ(As<plans_class::Plan_Class>(o).Period, Duration(0)); }},
    {u"create Plan Trip", "Range_Error", nullptr},
    {u"create Plan Trip 2020-02-03", "Range_Error", nullptr},
    {u"create Plan Trip 2020-02-03 00:00:00 x \"y\"", "Range_Error", nullptr},
    {u"create Planning Week \"Busy week\" 2021-04-22 00:00:00 2021-04-29 12:00:00", "ok",
     [](const Object_Access& o) {
       const auto& planning = As<planning_class::Planning_Class>(o);
       Expect_Name(o, u"Week");
       // The description must be quoted; the bare word Busy is refused below.
       EXPECT_EQ(planning.Description, F(u"Busy week", 32));
       // The two times come together or not at all: a line with only the first is refused.
       EXPECT_EQ(Date_Image(planning.From), "2021-04-22 00:00:00");
       EXPECT_EQ(Date_Image(planning.To), "2021-04-29 12:00:00");
     }},
    {u"create Planning Week \"Busy week\"", "ok",
     [](const Object_Access& o) {
       const auto& planning = As<planning_class::Planning_Class>(o);
       // Without times, both ends take the current time. The clock has moved on by the time of
       // this check, so a minute is allowed instead of asking for equality.
       EXPECT_LE(Clock() - planning.From, seconds(60));
       EXPECT_LE(Clock() - planning.To, seconds(60));
     }},
    {u"create Planning Week Busy", "Range_Error", nullptr},
    {u"create Planning Week \"Busy\" 2021-04-22 00:00:00", "Range_Error", nullptr},
    {u"create event Party 2024-01-01 10:00:00", "ok",
     [](const Object_Access& o) {
       Expect_Name(o, u"Party");
       // An event keeps its date as nineteen characters of text, where a plan holds a time. The
       // text must still be a date: "tomorrow" is refused.
       EXPECT_EQ(As<events_class::Event_Class>(o).Date, F(u"2024-01-01 10:00:00", 19));
     }},
    {u"create event Party", "Range_Error", nullptr},
    {u"create event Party tomorrow", "Range_Error", nullptr},
    {u"create note memo buy milk", "ok",
     [](const Object_Access& o) {
       Expect_Name(o, u"memo");
       // The note is everything after the name. Trimming spares the row from stating the field's
       // width.
       EXPECT_EQ(Trimmed(As<notes_class::Note_Class>(o).Note), u"buy milk");
     }},
    {u"create Saved_Ac Holiday fund", "ok", [](const Object_Access& o) { Expect_Name(o, u"Holiday fund"); }},
    {u"create Saved_Ac Holiday fund for next year", "Length_Error", nullptr},
    {u"create Perso_Ac Mine", "ok", [](const Object_Access& o) { Expect_Name(o, u"Mine"); }},
    {u"create Entep_Ac", "ok", [](const Object_Access& o) { Expect_Name(o, u""); }},
    {u"create HOUSE Villa 120m2 \"1 rue Haute\" 123 \"Paris\"", "ok",
     [](const Object_Access& o) {
       const auto& house = As<houses_class::House_Class>(o);
       Expect_Name(o, u"Villa");
       EXPECT_EQ(house.Surface, F(u"120m2", 16));
       // Quotes let a field hold blanks, so these three words stay one address.
       EXPECT_EQ(house.Address, F(u"1 rue Haute", 24));
       EXPECT_EQ(house.Code, F(u"123", 16));
       EXPECT_EQ(house.City, F(u"Paris", 24));
     }},
    {u"create CAR Zoe Fiat Small AB-123", "ok",
     [](const Object_Access& o) {
       const auto& car = As<cars_class::Car_Class>(o);
       Expect_Name(o, u"Zoe");
       EXPECT_EQ(car.Mark, F(u"Fiat", 16));
       EXPECT_EQ(car.Genre, F(u"Small", 16));
       EXPECT_EQ(car.Immat, F(u"AB-123", 16));
     }},
    // A search that goes on from one that found nothing finds nothing: the
    // fields keep their defaults instead of the command and class words.
    {u"create CAR Zoe", "ok",
     [](const Object_Access& o) {
       const auto& car = As<cars_class::Car_Class>(o);
       Expect_Name(o, u"");
       EXPECT_EQ(car.Mark, F(u"", 16));
       EXPECT_EQ(car.Genre, F(u"", 16));
       // The last word goes to Immat even when it is the only one, which is why Zoe lands here and
       // not in the name.
       EXPECT_EQ(car.Immat, F(u"Zoe", 16));
     }},
    {u"create CAR Zoe Fiat", "ok",
     [](const Object_Access& o) {
       const auto& car = As<cars_class::Car_Class>(o);
       Expect_Name(o, u"Zoe");
       // A second word is enough to settle the name, but not Mark or Genre, so neither of them
       // takes Fiat.
       EXPECT_EQ(car.Mark, F(u"", 16));
       EXPECT_EQ(car.Genre, F(u"", 16));
     }},
    {u"create HOUSE Villa", "ok",
     [](const Object_Access& o) { EXPECT_EQ(As<houses_class::House_Class>(o).Surface, F(u"", 16)); }},
    {u"create Planning \"Trip\"", "ok",
     [](const Object_Access& o) { EXPECT_EQ(As<planning_class::Planning_Class>(o).Description, F(u"", 32)); }},
};

// Runs each row through the same steps; the trace names the line, so a failure can be tied to its
// row.
TEST(Create_Fields, Every_Grammar_Edge_Case) {
  // A deal's view needs a view window of 65 columns.
  Organizer_Stage stage(67, 270);
  const Window_Type& window = stage.terminal.Screen.User_View_Window;
  for (const Grammar_Case& c : Cases) {
    SCOPED_TRACE(text::To_Utf8(c.Line));
    const Class_Tag_Type tag = intell::Get_Class_Tag(c.Line);
    std::string outcome = "ok";
    Object_Access object;
    try {
      // Cutting needs only the tag and the line; the window goes to the maker it returns. Either
      // step may throw, so both stand inside the try block.
      const intell::Object_Maker make = intell::Cut_Create_Fields(tag, c.Line);
      object = make(stage.terminal.The_Window(), window);
    } catch (const std::exception& error) {
      outcome = Error_Kind(error);
    }
    EXPECT_EQ(outcome, c.Outcome);
    // A refused line leaves the object null, so only its outcome is compared.
    if (object && c.Check) {
      EXPECT_EQ(object->Tag(), tag);
      c.Check(object);
    }
  }
}

TEST(Create_Fields, A_Field_Error_Draws_Nothing) {
  Organizer_Stage stage;
  // Reads away what setting up the stage wrote, so that the second reading covers the refused line
  // alone.
  stage.console.Bytes();
  EXPECT_THROW(intell::Cut_Create_Fields(Class_Tag_Type::CONTENT, u"create Content Cup 100000 x"), errors::Range_Error);
  EXPECT_EQ(stage.console.Bytes(), "");
}

TEST(Create_Fields, Classes_Without_A_Create_Line) {
  // Both tags are refused whatever the line says, since neither class has create fields.
  for (Class_Tag_Type tag : {Class_Tag_Type::NULL_TAG, Class_Tag_Type::DEF_CLASS})
    EXPECT_THROW(intell::Cut_Create_Fields(tag, u"create def_class"), errors::Range_Error);
}

TEST(Line_Scan, Searches_And_Slices) {
  // Positions count from 1 and 0 means not found. Here the blanks are at 3, 6 and 9, the quotes at
  // 4 and 8, and e is at 10.
  const intell::Line_Scan l(u"ab \"c d\" e");
  EXPECT_EQ(l.First_Blank(), 3);
  // The search starts after the given position, and a blank inside quotes counts like any other.
  EXPECT_EQ(l.Next_Blank(3), 6);
  EXPECT_EQ(l.Next_Blank(9), 0);
  // Going on from 0, a search that found nothing, finds nothing again and does not restart at the
  // beginning.
  EXPECT_EQ(l.Next_Blank(0), 0);
  EXPECT_EQ(l.First_Quote(), 4);
  EXPECT_EQ(l.Next_Quote(4), 8);
  EXPECT_EQ(l.Last_Blank(l.E() + 1), 9);
  // Backward searches leave out the position given: before 9 the last blank is at 6.
  EXPECT_EQ(l.Last_Blank(9), 6);
  EXPECT_EQ(l.Last_Quote(1), 0);
  // Both ends are included, so 5 to 7 is three characters. An end one before the start gives empty
  // text, and an end past the line's ten characters throws.
  EXPECT_EQ(l.Slice(5, 7), u"c d");
  EXPECT_EQ(l.Slice(5, 4), u"");
  EXPECT_THROW(l.Slice(9, 11), errors::Range_Error);
}

}  // namespace
}  // namespace vx::engine::test
