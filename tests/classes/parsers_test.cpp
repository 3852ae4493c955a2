/*
 * Checks how typed command lines are cut into names, telephone numbers, free text, dates, arities
 * and day counts. The parsers work from the positions of blanks or quotation marks, so the cases
 * dwell on missing, doubled and trailing ones. Absent optional parts yield blanks or a default,
 * while parts that are present but malformed or too long raise an error.
 */
#include <gtest/gtest.h>

#include "tests/classes/sample_objects.hpp"

namespace vx::classe::test {
namespace {

TEST(Parsers, Names_And_Texts_After_Blanks) {
  struct Case {
    std::u16string line;
    std::u16string name;
    std::u16string tel;
  };
  // The name lies between the second and third blank and the number follows the third. Without a
  // third blank there is no name, so "create contact Dupont" gives two blank fields. Two blanks in
  // a row enclose an empty name, and the number is still found.
  const std::vector<Case> cases = {
      {u"create contact GARAGE 0601020304", u"GARAGE", u"0601020304"},
      {u"create contact Dupont", u"", u""},
      {u"create contact ", u"", u""},
      {u"create contact", u"", u""},
      {u"create contact  0601020304", u"", u"0601020304"},
      {u"create contact Dupont 06 01 02 03", u"Dupont", u"06 01 02 03"},
      {u"create contact Dupont 0601020304      ", u"Dupont", u"0601020304"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::To_Utf8(c.line));
    EXPECT_EQ(contacts_class::Get_Name(c.line), Pad(c.name, 16));
    EXPECT_EQ(events_class::Get_Name(c.line), Pad(c.name, 16));
    EXPECT_EQ(notes_class::Get_Name(c.line), Pad(c.name, 16));
    EXPECT_EQ(contacts_class::Get_Tel(c.line), Pad(c.tel, 12));
  }
  // 13 characters against a field of 12, and below 17 against 16: too much text is an error and
  // isn't cut. Trailing blanks don't count, as the last table case shows with 10 digits and 6
  // blanks.
  EXPECT_THROW(contacts_class::Get_Tel(u"create contact GARAGE 0601020304567"), errors::Length_Error);
  EXPECT_THROW(contacts_class::Get_Name(u"create contact ABCDEFGHIJKLMNOPQ 06"), errors::Length_Error);
  EXPECT_EQ(notes_class::Get_Words(u"create note MEMO buy bread"), Pad(u"buy bread", notes_class::L()));
  EXPECT_EQ(notes_class::Get_Words(u"create note MEMO"), Blanks(notes_class::L()));
  EXPECT_EQ(events_class::Get_Date(u"create event Party 2020-02-03 00:00:00"), u"2020-02-03 00:00:00");
  // Account names run from the second blank to the end of the line and may contain blanks, unlike
  // the names above.
  EXPECT_EQ(accounting::Get_Name(u"create Saved_Ac My Savings"), Pad(u"My Savings", 16));
  EXPECT_EQ(accounting::Get_Name(u"create Saved_Ac"), Blanks(16));
}

TEST(Parsers, Arity) {
  // With no argument the arity is 3. A blank after the class name announces an argument, so
  // "create Universe " is refused in the loop below instead of taking the default.
  EXPECT_EQ(Get_Arity(u"create Universe"), 3);
  EXPECT_EQ(Get_Arity(u"create Universe 2"), 2);
  EXPECT_EQ(Get_Arity(u"create Universe  1 "), 1);
  for (const char16_t* bad : {u"create Universe 4", u"create Universe 0", u"create Universe two", u"create Universe "})
    EXPECT_THROW(Get_Arity(bad), errors::Range_Error) << text::To_Utf8(bad);
}

TEST(Parsers, Deal_Days_Stand_Before_The_Last_Quoted_Text) {
  // The number is the word just before the quoted text that ends the line; the earlier quoted
  // "chairs" must not mislead the search.
  EXPECT_EQ(deallines_class::Get_Days(u"create deal Sale \"chairs\" 706000 123.45 20.00 1 30 \"Dupont\""), 30);
  EXPECT_EQ(deallines_class::Get_Days(u"create deal Sale x 1 -120 \"Dupont and sons\""), -120);
  // Without quotes, or without a blank-led word before them, the result is 0 days. That covers a
  // line starting with the number, as in the third of these cases.
  EXPECT_EQ(deallines_class::Get_Days(u"create deal Sale without quotes 30"), 0);
  EXPECT_EQ(deallines_class::Get_Days(u"\"only\""), 0);
  EXPECT_EQ(deallines_class::Get_Days(u"30 \"Dupont\""), 0);
  EXPECT_THROW(deallines_class::Get_Days(u"create deal Sale 1 121 \"Dupont\""), errors::Range_Error);
  // Two blanks before the quote leave an empty word where the number should stand, which is an
  // error and not 0.
  EXPECT_THROW(deallines_class::Get_Days(u"create deal Sale 1  \"Dupont\""), errors::Range_Error);
  EXPECT_THROW(deallines_class::Get_Days(u"create deal Sale 1 x3 \"Dupont\""), errors::Range_Error);
}

TEST(Parsers, Planning_Date_Follows_The_First_Quoted_Text) {
  EXPECT_EQ(planning_class::Get_Date(u"create planning Week \"the week\" 2024-03-01 10:00:00"),
            At("2024-03-01 10:00:00"));
  const Time before = Clock();
  // With nothing after the closing quote the current time is used, so the result is bracketed
  // between two clock readings.
  const Time now = planning_class::Get_Date(u"create planning Week \"the week\"");
  EXPECT_GE(now, before);
  EXPECT_LE(now, Clock());
  // Both quotation marks are needed even when a valid date is present. After them the date must be
  // complete and real: a missing time of day or a month 13 is refused.
  EXPECT_THROW(planning_class::Get_Date(u"create planning Week the week 2024-03-01 10:00:00"), errors::Range_Error);
  EXPECT_THROW(planning_class::Get_Date(u"create planning \"Week 2024-03-01"), errors::Range_Error);
  EXPECT_THROW(planning_class::Get_Date(u"create planning \"Week\" 2024-03-01"), errors::Range_Error);
  EXPECT_THROW(planning_class::Get_Date(u"create planning \"Week\" 2024-13-01 10:00:00"), errors::Range_Error);
}

}  // namespace
}  // namespace vx::classe::test
