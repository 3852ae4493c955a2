/*
 * Pins down the text format of the objects file and the way it is read back. Saving is compared
 * byte for byte with expected records, whole sets of objects are sent through a save and a load,
 * and damaged records must raise the right error while keeping what was read before the fault. A
 * record is a sequence of lines opened by a tag line, which the test or Load_All reads before
 * calling Load. Further tests cover single values such as scaled numbers, calendar times and
 * padded text, where rounding, range and encoding matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/classes/sample_objects.hpp"
#include "tests/support/time_zone.hpp"

namespace vx::classe::test {
namespace {

using text_record::Record_Reader;
using text_record::Record_Writer;
using text_record::Calendar_Image;
using text_record::Read_Calendar;

// The result begins with the tag line, because Save writes it although Load doesn't read it.
std::string Saved(const Abstracted_Class& object) {
  Record_Writer file;
  object.Save(file);
  return file.Bytes();
}

std::string Strip_Trailing_Blanks(const std::string& bytes) {
  std::istringstream lines(bytes);
  std::string line;
  std::string result;
  while (std::getline(lines, line)) {
    // On a line of blanks alone the search returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased. Lines without trailing blanks lose nothing.
    line.erase(line.find_last_not_of(' ') + 1);
    result += line + "\n";
  }
  return result;
}

TEST(Text_Record_Save, Contact_Record_Is_Byte_For_Byte) {
  auto objects = Sample_Objects();
  auto& contact = *objects[12];
  // Guards the position used above: if the sample list is reordered, the test stops here and
  // doesn't compare the wrong record.
  ASSERT_EQ(contact.Tag(), Class_Tag_Type::CONTACT);
  contact.Index = 2;
  // Numbers start with a sign place, a blank or a minus. Texts keep their padding, 16 places for
  // the name and 12 for the telephone. The count of attributes stands before the attributes
  // themselves.
  EXPECT_EQ(Saved(contact), "CONTACT\n 2\n2024-03-01 17:05:09\nGARAGE          \n0601020304  \n 1\ncity=Paris\n");
}

TEST(Text_Record_Save, Golden_Records) {
  auto objects = Sample_Objects();
  EXPECT_EQ(Saved(*objects[8]), "PERSO_AC\n 9\n2024-03-01 17:05:09\nMy account      \n");
  universe_class::Universe_Class fresh;
  fresh.Name = Pad(u"Universe", Name_Length);
  fresh.Created = At("2024-03-01 17:05:09");
  EXPECT_EQ(Saved(fresh),
            "UNIVERSE\n 1\n2024-03-01 17:05:09\nUniverse        \n 0.00000\n 0.00000\n 0.00000\n"
            " 0.00000000000000E+00\n 1.30000000000000E+01\n 0\n");
  // The largest position is 131071 / 131072, about 0.999992, and is written with five decimals as
  // 0.99999. It must not round up to 1.00000, which the reader refuses.
  EXPECT_EQ(Saved(*objects[0]),
            "UNIVERSE\n 1\n2024-03-01 17:05:09\nUniverse        \n 0.50000\n 0.00000\n 0.99999\n"
            " 2.50000000000000E+00\n 1.30000000000000E+01\n 1\nspeed= 42\n");
  // Price and rate are divided by 100 for the file: 12345 becomes 123.45. Neither the totals nor
  // the dates of the deal appear.
  EXPECT_EQ(Saved(*objects[10]),
            "DEAL\n 11\n2024-03-01 17:05:09\nSale            \nchairs          \n 706000\n 123.45\n 20.00\n 1\n-3\n"
            "Dupont and sons                                 \n 0\n");
  // The period is in seconds with nine decimals, so an hour reads 3600.000000000. The end date
  // isn't written.
  EXPECT_EQ(Saved(*objects[4]),
            "PLAN\n 5\n2024-03-01 17:05:09\nMeeting         \n2024-03-05 10:00:00\n 3600.000000000\n"
            "weekly meeting                                                  \n 0\n");
  EXPECT_EQ(Saved(*objects[9]),
            "ACC_LINE\n 10\n2024-03-01 17:05:09\nRent            \nMarch rent              \n-12.50\n"
            "2024-03-01 00:00:00\n2024-03-31 00:00:00\n 0\n");
  // The order of the common lines differs by class: an animal puts its genre before its name.
  EXPECT_EQ(Saved(*objects[1]), "ANIMAL\n 2\n2024-03-01 17:05:09\nMALE\nRex             \n 0\n");
  // A planning puts its name before its creation time. The first 49 characters cover just that: 9
  // for the tag line, 3 for the index, 17 for the name and 20 for the time.
  EXPECT_EQ(Saved(*objects[3]).substr(0, 49), "PLANNING\n 4\nWeek            \n2024-03-01 17:05:09\n");
  define::Define_Class definition;
  definition.Index = 17;
  definition.Name = Pad(u"Definition", Name_Length);
  definition.Created = At("2024-03-01 17:05:09");
  Add_Attribute(definition, "kind", "3");
  // Two counted lists close this record, the attributes shared by the classes and then the
  // definitions, here none.
  EXPECT_EQ(Saved(definition), "DEF_CLASS\n 17\n2024-03-01 17:05:09\nDefinition      \n 1\nkind= 3\n 0\n");
}

TEST(Text_Record_Save, Price_Keeps_Nine_Significant_Digits) {
  struct Case {
    float price;
    const char* image;
  };
  // Nine significant digits are enough to restore any float exactly. 99999.99f is really
  // 99999.9921875, hence the image 9.99999922E+04. A negative zero is written without its sign,
  // and still compares equal after loading.
  for (const Case& c : {Case{12'345.67f, " 1.23456699E+04"}, Case{0.0f, " 0.00000000E+00"}, Case{-0.0f, " 0.00000000E+00"},
                        Case{99'999.99f, " 9.99999922E+04"}, Case{123.45f, " 1.23449997E+02"}}) {
    contents_class::Content_Class content;
    content.Price = c.price;
    const std::string record = Saved(content);
    // Line ends on both sides make the search match a whole line, so extra digits in the price
    // would be noticed.
    EXPECT_NE(record.find(std::string("\n") + c.image + "\n"), std::string::npos) << c.image;
    Record_Reader file(record);
    // Takes the tag line off, since Load expects to start at the index.
    file.Get_Line();
    contents_class::Content_Class loaded;
    loaded.Load(file);
    EXPECT_EQ(static_cast<float>(loaded.Price), c.price) << c.image;
  }
}

TEST(Text_Record_Load, Six_Digit_Prices_Of_Old_Files_Still_Load) {
  Record_Reader file("CONTENT\n 1\n2024-03-01 17:05:09\nBooks\n 1.23457E+04\n\n 0\n");
  file.Get_Line();
  contents_class::Content_Class loaded;
  loaded.Load(file);
  // The six digits 1.23457E+04 give 12345.7, so the precision lost when the text was written stays
  // lost, but the line is accepted.
  EXPECT_EQ(static_cast<float>(loaded.Price), 12'345.7f);
}

TEST(Text_Record, Every_Class_Round_Trips_Byte_For_Byte) {
  const auto objects = Sample_Objects();
  const std::string first = Save_All(objects);
  const auto loaded = Load_All(first);
  ASSERT_EQ(loaded.size(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    EXPECT_TRUE(Same_Saved_Fields(*objects[i], *loaded[i])) << Image(objects[i]->Tag());
  // Saving the reloaded objects must give the same bytes. This catches differences in form that
  // the field comparison can't see.
  EXPECT_EQ(Save_All(loaded), first);
}

TEST(Text_Record, Stripped_Trailing_Blanks_Load_The_Same_Objects) {
  const auto objects = Sample_Objects();
  const std::string stripped = Strip_Trailing_Blanks(Save_All(objects));
  // Makes sure that stripping changed something; otherwise the test would prove nothing about
  // short lines.
  ASSERT_NE(stripped, Save_All(objects));
  const auto loaded = Load_All(stripped);
  ASSERT_EQ(loaded.size(), objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    EXPECT_TRUE(Same_Saved_Fields(*objects[i], *loaded[i])) << Image(objects[i]->Tag());
}

TEST(Text_Record, Carriage_Returns_Before_Line_Ends_Are_Dropped) {
  std::string crlf;
  // Turns each line feed into a carriage return and a line feed and copies the other bytes
  // unchanged.
  for (char c : Save_All(Sample_Objects())) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Save_All(Load_All(crlf)), Save_All(Sample_Objects()));
}

TEST(Text_Record, Times_Are_Utc_Whatever_The_Time_Zone) {
  const std::string utc = Save_All(Sample_Objects());
  std::string tokyo;
  std::string reloaded;
  {
    // In this notation the sign counts westward, so UTC-9 is nine hours ahead of UTC, as in Tokyo.
    // The setting holds for the block and covers both the sample times read from text and the save
    // and load.
    const vx::test::Time_Zone zone("UTC-9");
    tokyo = Save_All(Sample_Objects());
    reloaded = Save_All(Load_All(utc));
  }
  EXPECT_EQ(tokyo, utc);
  EXPECT_EQ(reloaded, utc);
}

TEST(Text_Record_Load, A_Loaded_Deal_Recomputes_Its_Totals_And_Dates) {
  const auto objects = Sample_Objects();
  const Time before = Clock();
  const auto loaded = Load_All(Saved(*objects[10]));
  const auto& deal = dynamic_cast<const deallines_class::Deal_Class&>(*loaded.at(0));
  EXPECT_EQ(deal.Line.Total_HT, 12'345);
  // 12345 plus 20 percent is 14814, worked out from the price, quantity and rate in the record.
  EXPECT_EQ(deal.Line.Total_TTC, 14'814);
  EXPECT_GE(deal.Line.Date_Opp, before);
  // The sample has -3 days, so the value date lies 72 hours before the operation date. That date
  // is taken from the clock while loading.
  EXPECT_EQ(deal.Line.Date_Val, deal.Line.Date_Opp - std::chrono::hours(72));
  EXPECT_EQ(deal.State.Deal_In_HT, 0);
}

TEST(Text_Record_Load, Attributes_Come_Back_With_Their_Kinds) {
  // The kind isn't stored and has to be recognised from the text: Paris is a string, 42 an
  // integer, true a boolean and 2.5 a real number.
  const auto loaded =
      Load_All("CONTACT\n 1\n2024-03-01 17:05:09\nX\n\n 4\ncity=Paris\nspeed= 42\nok=true\nratio=2.5\n");
  const auto& set = loaded.at(0)->Attributes;
  ASSERT_EQ(set.Last, 4);
  EXPECT_EQ(set.Items[1].Kind, attrib::Attribut_Kind_Type::STR);
  EXPECT_EQ(set.Items[2].Integer_Value, 42);
  EXPECT_EQ(set.Items[3].Kind, attrib::Attribut_Kind_Type::BOO);
  EXPECT_EQ(set.Items[4].Kind, attrib::Attribut_Kind_Type::FLT);
}

TEST(Text_Record_Load, Universe_T_Must_Not_Be_Negative_But_Old_Is_Free) {
  // This opening ends after the three coordinates, so the next two lines are T and Old. It is
  // shared by the accepted and the refused record.
  const std::string head = "UNIVERSE\n 3\n2024-03-01 17:05:09\nU\n 0.5\n 0\n 0\n";
  const auto loaded = Load_All(head + " 0.0\n-7.5E+02\n 0\n");
  const auto& universe = dynamic_cast<const universe_class::Universe_Class&>(*loaded.at(0));
  EXPECT_EQ(universe.Old, -750.0);
  EXPECT_EQ(universe.Origine.Position(1).Units(), 65'536u);

  Record_Reader file(head + "-1.0\n 13.0\n 0\n");
  file.Get_Line();
  universe_class::Universe_Class target;
  EXPECT_THROW(target.Load(file), errors::Range_Error);
  // The index is stored as soon as it has been read, but the coordinate 0.5 isn't kept once T
  // fails. A caller that catches the error holds a partly loaded object.
  EXPECT_EQ(target.Index, 3);
  EXPECT_EQ(target.Origine.Position(1).Units(), 0u) << "class values arrive only all together";
}

// A damaged line gives its error and leaves what was read before it.
TEST(Text_Record_Load, Malformed_Records) {
  const std::string good_head = "CONTACT\n 2\n2024-03-01 17:05:09\nGARAGE\n0601020304\n";
  auto range = [](const std::function<void()>& f) { EXPECT_THROW(f(), errors::Range_Error); };
  auto end = [](const std::function<void()>& f) { EXPECT_THROW(f(), errors::End_Error); };
  // An expected Index of 1 means the initial value is untouched, and 2 that the index line was
  // accepted before the failure. With a count of 5, the four available places are filled before
  // the error, so 4 attributes remain.
  const std::vector<std::tuple<const char*, std::string, bool, std::int32_t, std::int32_t>> cases = {
      // what, record, end-of-file error?, Index after, attribute count after
      {"index 0", "CONTACT\n 0\n", false, 1, 0},
      {"index 25", "CONTACT\n 25\n", false, 1, 0},
      {"index not a number", "CONTACT\n two\n", false, 1, 0},
      {"bad calendar", "CONTACT\n 2\n2024-02-30 17:05:09\n", false, 2, 0},
      {"calendar with a blank", "CONTACT\n 2\n2024-03-01 17:05\n", false, 2, 0},
      {"attribute count -1", good_head + "-1\n", false, 2, 0},
      {"attribute count 5", good_head + " 5\na=1\nb=2\nc=3\nd=4\ne=5\n", false, 2, 4},
      {"line without =", good_head + " 2\na=1\nno equal sign\n", false, 2, 1},
      {"blank attribute line", good_head + " 1\n   \n", false, 2, 0},
      {"end of file in the record", good_head + " 2\na=1\n", true, 2, 1},
      {"end of file before the name", "CONTACT\n 2\n2024-03-01 17:05:09\n", true, 2, 0},
  };
  for (const auto& [what, record, at_end, index, count] : cases) {
    SCOPED_TRACE(what);
    Record_Reader file(record);
    // Reads the tag line, so errors raised later come from Load itself.
    file.Get_Line();
    contacts_class::Contact_Class contact;
    auto load = [&] { contact.Load(file); };
    if (at_end)
      end(load);
    else
      range(load);
    EXPECT_EQ(contact.Index, index);
    EXPECT_EQ(contact.Attributes.Last, count);
  }
}

TEST(Text_Record_Load, Malformed_Class_Values) {
  struct Case {
    const char* what;
    Class_Tag_Type tag;
    std::string lines;  // after the common part
    bool length_error;
  };
  // The values lie just outside their limits where there is one: a 65th character in a description
  // of 64, 121 days, or a sum one hundredth too high. In the overflow case 9999999 hundredths
  // times 100000 is 999999900000, far beyond 32 bits.
  const std::vector<Case> cases = {
      {"universe position 1.0", Class_Tag_Type::UNIVERSE, " 1.0\n", false},
      {"animal genre", Class_Tag_Type::ANIMAL, "", false},
      {"price above range", Class_Tag_Type::CONTENT, " 100000.0\n", false},
      {"price negative", Class_Tag_Type::CONTENT, "-1.0\n", false},
      {"plan date short", Class_Tag_Type::PLAN, "2024-03-01\n", false},
      {"plan period beyond range", Class_Tag_Type::PLAN, "2024-03-01 00:00:00\n 1.0E+12\n", false},
      {"plan description long", Class_Tag_Type::PLAN, "2024-03-01 00:00:00\n 60.0\n" + std::string(64, 'x') + "y\n",
       true},
      {"sum above range", Class_Tag_Type::ACC_LINE, "rent\n 9999999.01\n", false},
      {"deal account 9", Class_Tag_Type::DEAL, "tag\n 9\n", false},
      {"deal unit price", Class_Tag_Type::DEAL, "tag\n 10\n 100000.00\n", false},
      {"deal tva 50", Class_Tag_Type::DEAL, "tag\n 10\n 1.00\n 50.00\n", false},
      {"deal quantity 0", Class_Tag_Type::DEAL, "tag\n 10\n 1.00\n 5.00\n 0\n", false},
      {"deal total overflow", Class_Tag_Type::DEAL, "tag\n 10\n 99999.99\n 5.00\n 100000\n", false},
      {"deal days 121", Class_Tag_Type::DEAL, "tag\n 10\n 1.00\n 5.00\n 1\n 121\n", false},
      {"deal hundredths not a number", Class_Tag_Type::DEAL, "tag\n 10\n 1,00\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool animal = c.tag == Class_Tag_Type::ANIMAL;
    const bool planning = c.tag == Class_Tag_Type::PLANNING;
    ASSERT_FALSE(planning);
    // Reads no tag line, so the record starts at the index. The animal needs a text of its own
    // because its genre stands before the name; DOG isn't one of the genres.
    Record_Reader file(animal ? std::string(" 1\n2024-03-01 17:05:09\nDOG\nRex\n 0\n")
                              : " 1\n2024-03-01 17:05:09\nName\n" + c.lines);
    Object_Access object = Make(c.tag);
    if (c.length_error)
      EXPECT_THROW(object->Load(file), errors::Length_Error);
    else
      EXPECT_THROW(object->Load(file), errors::Range_Error);
  }
}

TEST(Text_Record_Load, A_Plan_Ending_Outside_The_Calendar_Is_A_Time_Error) {
  // Both dates are valid by themselves, but 172800 seconds are two days and move the end to
  // 2400-01-02. The sum fails with a Time_Error, not with the Range_Error that a bad line gives.
  Record_Reader file(" 1\n2399-12-31 00:00:00\nName\n2399-12-31 00:00:00\n 172800.0\n\n 0\n");
  plans_class::Plan_Class plan;
  EXPECT_THROW(plan.Load(file), Time_Error);
}

TEST(Text_Record_Load, The_Calendar_Holds_1901_To_2399) {
  for (const char* date : {"1901-01-01 00:00:00", "2300-06-15 12:00:00", "2399-12-31 23:59:59"}) {
    Record_Reader file(std::string(" 1\n") + date + "\nName\n" + date + "\n 0.0\n\n 0\n");
    plans_class::Plan_Class plan;
    EXPECT_NO_THROW(plan.Load(file)) << date;
    EXPECT_EQ(Calendar_Image(plan.Created), date);
  }
  for (const char* date : {"1900-12-31 23:59:59", "2400-01-01 00:00:00"})
    EXPECT_THROW(Read_Calendar(date), errors::Range_Error) << date;
  // A single microsecond beyond either end is refused, so the limits themselves are the last
  // usable values.
  EXPECT_THROW(Add(Calendar_Last(), std::chrono::microseconds(1)), Time_Error);
  EXPECT_THROW(Add(Calendar_First(), -std::chrono::microseconds(1)), Time_Error);
  // 2300 divides by 100 but not by 400, so it has no 29 February and the next day is 1 March.
  EXPECT_EQ(Add(Read_Calendar("2300-02-28 00:00:00"), Days_Span(1)), Read_Calendar("2300-03-01 00:00:00"));
}

TEST(Text_Record_Load, Genre_Reads_In_Any_Case) {
  // Blanks around the word are ignored as well as its case.
  Record_Reader file(" 1\n2024-03-01 17:05:09\n female \nRex\n 0\n");
  animals_class::Animal_Class animal;
  animal.Load(file);
  EXPECT_EQ(animal.Genre, animals_class::Genre_Type::FEMALE);
  EXPECT_EQ(animal.Name, Pad(u"Rex", 16));
}

TEST(Text_Record_Load, Planning_Echoes_Its_End_Date) {
  Record_Reader file(" 1\nWeek\n2024-03-01 17:05:09\n2024-03-04 08:00:00\n2024-03-08 18:00:00\nplan\n 0\n");
  planning_class::Planning_Class planning;
  // Load writes to standard output here, so the output is captured around the call and compared.
  testing::internal::CaptureStdout();
  planning.Load(file);
  // The end date is followed by a blank and 19, which equals the number of characters in the date,
  // with no line end.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2024-03-08 18:00:00 19");
  EXPECT_EQ(planning.To, At("2024-03-08 18:00:00"));
}

TEST(Text_Record_Load, Definition_Reads_Its_Record_And_Stops_There) {
  // The first count, 0, closes the attributes and the second, 2, announces the definitions. NEXT
  // stands for whatever follows in the file and must still be unread after Load.
  Record_Reader file(" 3\n2024-03-01 17:05:09\nShape\n 0\n 2\nsides= 4\nname=square\nNEXT\n");
  define::Define_Class definition;
  definition.Load(file);
  EXPECT_EQ(definition.Index, 3);
  EXPECT_EQ(definition.Name, Pad(u"Shape", 16));
  ASSERT_EQ(definition.Definitions.Last, 2);
  // The value keeps its sign place, so saving writes "sides= 4" again.
  EXPECT_EQ(definition.Definitions.Items[1].Value_Image(), " 4");
  EXPECT_EQ(definition.Definitions.Items[2].Get_Name(), "name");
  EXPECT_EQ(file.Get_Line(), u"NEXT");
  EXPECT_EQ(Saved(definition),
            "DEF_CLASS\n 3\n2024-03-01 17:05:09\nShape           \n 0\n 2\nsides= 4\nname=square\n");
}

TEST(Text_Record_Values, Scaled_Numbers_Are_Exact) {
  struct Case {
    const char* text;
    int decimals;
    std::int64_t value;
  };
  // A value is multiplied by ten to the given number of decimals. Halves round away from zero, so
  // 0.005 gives 1 and -0.005 gives -1, while 0.00499 gives 0. Digits may be grouped with
  // underscores or given in another base: 16#FF# is 255, hence 25500. The INT64_MAX case needs
  // more digits than a double holds.
  for (const Case& c : {Case{" 123.45", 2, 12'345}, Case{"-0.50", 2, -50}, Case{"0.005", 2, 1}, Case{"-0.005", 2, -1},
                        Case{"0.00499", 2, 0}, Case{"1.2345E+02", 2, 12'345}, Case{"1_000", 2, 100'000},
                        Case{"16#FF#", 2, 25'500}, Case{" 3600.000000000", 9, 3'600'000'000'000},
                        Case{"9223372036.854775807", 9, INT64_MAX}, Case{"0.1", 2, 10}}) {
    EXPECT_EQ(text_record::Read_Scaled(c.text, c.decimals), c.value) << c.text;
  }
  // Digits are required on both sides of the point. The last text is one unit above the largest
  // 64-bit value at nine decimals, so it is read with 9 where the others use 2.
  for (const char* bad : {"", "1.", ".5", "1,5", "12a", "9223372036.854775808"})
    EXPECT_THROW(text_record::Read_Scaled(bad, bad[0] == '9' ? 9 : 2), errors::Range_Error) << bad;
}

TEST(Text_Record_Values, Images) {
  EXPECT_EQ(text_record::Hundredths_Image(0), " 0.00");
  // The minus must survive although the part before the point is zero.
  EXPECT_EQ(text_record::Hundredths_Image(-50), "-0.50");
  EXPECT_EQ(text_record::Hundredths_Image(2'295'000), " 22950.00");
  EXPECT_EQ(text_record::Long_Real_Image(13.0), " 1.30000000000000E+01");
  EXPECT_EQ(text_record::Position_Image(Position_Type(Position_Type::Units_Last)), " 0.99999");
  // Fractions are dropped toward the past, also before 1970. This time is half a second before the
  // epoch, and cutting toward zero would wrongly move it to 1970-01-01 00:00:00.
  EXPECT_EQ(text_record::Calendar_Image(At("1969-12-31 23:59:59.50")), "1969-12-31 23:59:59");
  EXPECT_EQ(text_record::Calendar_Image(At("2024-02-29 00:00:00.99")), "2024-02-29 00:00:00");
}

}  // namespace
}  // namespace vx::classe::test

namespace vx::classe::test {
namespace {

// A line is the UTF-8 of its text with any line break inside made a blank,
// and half a surrogate pair made the replacement character, wherever the
// text leaves ASCII (within the first four units or after them).
TEST(Text_Record_Save, Lines_Are_The_Utf8_Of_Their_Text) {
  // The texts place accents, line breaks and lone surrogates both early and late in the line, and
  // include plain texts shorter and longer than four units.
  const std::u16string texts[] = {
      u"",         u"abc",         u"abcdefgh",   u"Zo\u00e9",          u"abcd\u00e9fgh",     u"\u6771\u4eac tower",
      u"\U0001D11E", u"abcde\U0001D11E", u"a\nb\rc\n", u"abcdefg\nhij", std::u16string(1, u'\xD834'),
      u"abcd" + std::u16string(1, u'\xDD1E') + u"x", u"ab" + std::u16string(1, u'\xD834') + u"cd", u"\u00e9\n\u00e8"};
  for (const std::u16string& text : texts) {
    // The expected bytes come from the general conversion, which already replaces half pairs; just
    // the line breaks remain to be changed to blanks.
    std::string expected = vx::text::To_Utf8(text);
    for (char& c : expected)
      if (c == '\n' || c == '\r') c = ' ';
    Record_Writer file;
    file.Put_Line(text);
    // The narrow overload takes Latin-1: the byte E9 becomes the two bytes C3 A9, and the line end
    // inside the text becomes a blank.
    file.Put_Line(std::string_view("caf\xE9\n"));
    EXPECT_EQ(file.Bytes(), expected + "\ncaf\xC3\xA9 \n") << vx::text::To_Utf8(text);
  }
}

// The values read from a line of ASCII are those read through the decoding.
TEST(Text_Record_Load, Lines_Of_Ascii_Read_As_Their_Decoded_Text) {
  // Covers plain numbers and forms that need the full reader: leading zeros, a minus, underscores,
  // and 2147483648, one above the 32-bit limit. Empty and blank lines and " 12a" are there for the
  // error side.
  const std::string integers[] = {" 7", " 0", "7", "  7 ", " 07", "-3", " 123456789", " 1234567890",
                                  " 2147483648", " 1_000", " 12a", " ", ""};
  for (const std::string& line : integers) {
    Record_Reader file(line + "\n");
    const std::string decoded = vx::text::Narrow(vx::text::From_Utf8(line));
    try {
      // Reading the decoded text sets the standard. If it yields a number, Get_Integer must yield
      // the same one; if it throws, the handler demands the same error from Get_Integer.
      const std::int32_t expected = text_record::Read_Integer(decoded);
      EXPECT_EQ(file.Get_Integer(), expected) << line;
    } catch (const errors::Range_Error&) {
      EXPECT_THROW(file.Get_Integer(), errors::Range_Error) << line;
    }
  }
  struct Text_Case {
    std::string line;
    std::int32_t width;
    std::u16string text;
  };
  const Text_Case texts[] = {{"abc", 5, u"abc  "}, {"abc   ", 3, u"abc"}, {"", 2, u"  "},
                             {"Zo\xC3\xA9", 4, u"Zo\u00e9 "}, {"Zo\xC3\xA9  ", 3, u"Zo\u00e9"}};
  for (const Text_Case& c : texts) {
    // The line appears twice because each form of Get_Text consumes one. The first fills an
    // existing string, whose longer old content must vanish entirely.
    Record_Reader file(c.line + "\n" + c.line + "\n");
    std::u16string field = u"old text, longer than any";
    file.Get_Text(field, c.width);
    EXPECT_EQ(field, c.text) << c.line;
    EXPECT_EQ(file.Get_Text(c.width), c.text) << c.line;
  }
  // A longer text is refused, never cut: the next save would lose the rest.
  for (const std::string line : {"abcdef", "ab\xF0\x9D\x84\x9E"}) {
    Record_Reader file("x\n" + line + "\n");
    file.Get_Line();
    EXPECT_THROW(file.Get_Text(3), errors::Length_Error) << line;
    // The reader still names the refused line, the second, so an error can be reported with its
    // place in the file.
    EXPECT_EQ(file.Line_Number(), 2U) << line;
  }
}

}  // namespace
}  // namespace vx::classe::test
