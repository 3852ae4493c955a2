/*
 * Checks that text and coordinates keep their form on the way through commands, objects and
 * records. Control characters are refused with a message naming the field, both in the parsers and
 * in Create, and Record_Writer replaces line breaks set on an object directly. The rest covers
 * surrogate pairs at a cut and the fixed arity of coordinates.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/classes/sample_objects.hpp"
#include "tests/classes/stage.hpp"

namespace vx::classe::test {
namespace {

// The message of the Data_Error raised by Call, or "" when none is.
std::string Data_Message(const std::function<void()>& call) {
  // Another kind of exception is not caught and fails the test, so it can't pass for a refusal.
  try {
    call();
  } catch (const errors::Data_Error& error) {
    return error.what();
  }
  return "";
}

TEST(Field_Integrity, Parsers_Refuse_Control_Characters_By_Field) {
  struct Case {
    std::function<void()> parse;
    const char* message;
  };
  const Case cases[] = {
      {[] { contacts_class::Get_Name(u"create contact Bad\nName 06"); }, "Name holds a control character"},
      {[] { contacts_class::Get_Tel(u"create contact Dupont 06\r01"); }, "Tel holds a control character"},
      {[] { notes_class::Get_Words(u"create note Memo buy\x1b[31m bread"); }, "Note holds a control character"},
      {[] { events_class::Get_Name(u"create event P\tarty 2020-02-03"); }, "Name holds a control character"},
      {[] { accounting::Get_Name(u"create Saved_Ac My\x7FSavings"); }, "Name holds a control character"},
      {[] { Fit(u"x\u0085y", 16); }, "Text holds a control character"},
  };
  for (const Case& c : cases) EXPECT_EQ(Data_Message(c.parse), c.message);
  // U+00E9 is above the control range U+0080 to U+009F, so the accent is kept, and the name is
  // padded to 16.
  EXPECT_EQ(contacts_class::Get_Name(u"create contact Caf\u00E9 06"), Pad(u"Caf\u00E9", 16));
}

TEST(Field_Integrity, Create_Refuses_Control_Characters_By_Field) {
  // Create gets its fields already separated, so it has to check them itself. The calls share one
  // stage, whose console has to be empty after the last of them.
  Stage stage(24, 80);
  EXPECT_EQ(Data_Message([&] { contacts_class::Create(stage.the_window, stage.window, u"06", u"Bad\nName"); }),
            "Name holds a control character");
  EXPECT_EQ(Data_Message([&] {
              houses_class::Create(stage.the_window, stage.window, u"Home", u"80", u"1 rue\r", u"75000", u"Paris");
            }),
            "Address holds a control character");
  EXPECT_EQ(Data_Message([&] { notes_class::Create(stage.the_window, stage.window, u"Memo", u"a\x01z"); }),
            "Note holds a control character");
  EXPECT_EQ(stage.console.Bytes(), "");  // nothing shown for a refused object
}

// A line break that reaches a field by another way still leaves one line
// per value, so the file reads back.
TEST(Field_Integrity, The_Writer_Keeps_One_Line_Per_Value) {
  contacts_class::Contact_Class contact;
  // Set on the object directly, past the checks. Each break becomes one blank in the file; left as
  // it was, it would split the name and shift the lines that Load reads.
  contact.Name = Pad(u"Bad\nName\r", Name_Length);
  contact.Tel = Pad(u"06\n", contacts_class::Tel_Length);
  text_record::Record_Writer writer;
  contact.Save(writer);
  text_record::Record_Reader reader(writer.Bytes());
  reader.Get_Line();  // the tag line, read by the objects-file reader
  contacts_class::Contact_Class loaded;
  loaded.Load(reader);
  EXPECT_TRUE(reader.End_Of_File());
  EXPECT_EQ(loaded.Name, Pad(u"Bad Name ", Name_Length));
  EXPECT_EQ(loaded.Tel, Pad(u"06 ", contacts_class::Tel_Length));
}

TEST(Field_Integrity, A_Cut_Never_Splits_A_Pair) {
  const std::u16string face = u"\U0001F600";  // two code units
  // abc and the face take five units. A cut at 4 would keep half of the pair, so the whole pair
  // goes and a blank fills the place.
  EXPECT_EQ(Pad(u"abc" + face, 4), u"abc ");
  EXPECT_EQ(Pad(u"abc" + face, 5), u"abc" + face);
  EXPECT_EQ(Pad(u"abcd" + face, 4), u"abcd");
  // Read back, a text too long for its field is refused rather than cut.
  text_record::Record_Reader reader(text::To_Utf8(u"ab" + face + face));
  // ab and two faces make six units, one more than the limit.
  EXPECT_THROW(reader.Get_Text(5), errors::Length_Error);
}

TEST(Field_Integrity, Coordinates_Of_Every_Arity_Hold_Their_Positions) {
  for (const std::int32_t arity : {0, 1, 3, 4, 7}) {
    Coordonate_Type coordinate(arity);
    EXPECT_EQ(coordinate.Arity(), arity);
    // Positions count from 1, so 0 and arity + 1 are the nearest wrong indexes. With arity 0 the
    // loops do nothing and index 1 is already refused.
    for (std::int32_t i = 1; i <= arity; ++i) coordinate.Position(i) = Position_Type(static_cast<std::uint32_t>(i * 10));
    EXPECT_THROW(coordinate.Position(0), errors::Range_Error);
    EXPECT_THROW(coordinate.Position(arity + 1), errors::Range_Error);
    Coordonate_Type copy(arity);
    copy = coordinate;
    EXPECT_EQ(copy, coordinate);
    for (std::int32_t i = 1; i <= arity; ++i) EXPECT_EQ(copy.Position(i).Units(), static_cast<std::uint32_t>(i * 10));
    if (arity > 0) {
      // Changes the copy alone; its last position held arity x 10, so 1 is a different value.
      copy.Position(arity) = Position_Type(1);
      EXPECT_NE(copy, coordinate) << arity;
    }
  }
}

TEST(Field_Integrity, A_Coordinate_Keeps_Its_Arity) {
  universe_class::Universe_Class universe;
  Coordonate_Type two(2);
  two.Position(1) = Position_Type(5);
  // Origine has three positions. Fewer and more are both refused, and a refusal must leave it as
  // it was.
  EXPECT_THROW(universe.Origine = two, errors::Range_Error);
  EXPECT_THROW(universe.Origine = Coordonate_Type(4), errors::Range_Error);
  EXPECT_EQ(universe.Origine, Coordonate_Type(3));  // unchanged
  Coordonate_Type three(3);
  three.Position(2) = Position_Type(7);
  three.T = 1.5;
  universe.Origine = three;
  EXPECT_EQ(universe.Origine, three);
  text_record::Record_Writer writer;
  universe.Save(writer);
  text_record::Record_Reader reader(writer.Bytes());
  reader.Get_Line();
  universe_class::Universe_Class loaded;
  loaded.Load(reader);
  EXPECT_EQ(loaded.Origine, universe.Origine);
}

}  // namespace
}  // namespace vx::classe::test
