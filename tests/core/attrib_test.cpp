/*
 * Pins down how a line "name=value" becomes a typed attribute and back. Split_Line cuts the line
 * into two texts, To_Attribut chooses a kind from the value text, and Value_Image writes the value
 * out again; the round-trip test chains all three. Names and text values are held by shared
 * pointers, which decides what copying and equality mean. Attributes can be kept in a set whose
 * capacity is fixed when it is built.
 */
#include "core/attrib.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "core/errors.hpp"

namespace {

using vx::attrib::Attribut_Kind_Type;
using vx::attrib::Attribut_Record;
using vx::attrib::Attribut_Set;
using vx::attrib::Split_Line;
using vx::attrib::Text_Access;
using vx::attrib::To_Attribut;

TEST(Attrib, ReadersTriedBooleanIntegerFloatText) {
  struct Case {
    const char* value;
    Attribut_Kind_Type kind;
    const char* image;
  };
  using enum Attribut_Kind_Type;
  // Blanks around numbers and Booleans are ignored, but a text keeps them. "2147483648" is one
  // above the largest 32-bit integer and so becomes a float, as does "1E-0", because integers take
  // no negative exponent. "16#F.8#" is 15 + 8/16 = 15.5. "1e39" is too large for a float, and
  // "1__0" and "1." break the number syntax, so all three stay text. Non-negative numbers are
  // written with a leading blank.
  const Case cases[] = {
      {"12", INT, " 12"},
      {"  -3  ", INT, "-3"},
      {"+7", INT, " 7"},
      {"1_000", INT, " 1000"},
      {"16#FF#", INT, " 255"},
      {"1E3", INT, " 1000"},
      {"1e+2", INT, " 100"},
      {"2147483647", INT, " 2147483647"},
      {"-2147483648", INT, "-2147483648"},
      {"2147483648", FLT, " 2.14748E+09"},
      {"1E-0", FLT, " 1.00000E+00"},
      {"2.5", FLT, " 2.50000E+00"},
      {"1e-3", FLT, " 1.00000E-03"},
      {"-0.25", FLT, "-2.50000E-01"},
      {"16#F.8#", FLT, " 1.55000E+01"},
      {"true", BOO, "TRUE"},
      {"  FALSE ", BOO, "FALSE"},
      {"tRuE", BOO, "TRUE"},
      {"yes", STR, "yes"},
      {"1,5", STR, "1,5"},
      {"0x10", STR, "0x10"},
      {"", STR, ""},
      {" red", STR, " red"},
      {"red  ", STR, "red  "},
      {"1e39", STR, "1e39"},
      {"1__0", STR, "1__0"},
      {"1.", STR, "1."},
  };
  for (const Case& c : cases) {
    const Attribut_Record a = To_Attribut("n", c.value);
    EXPECT_EQ(a.Kind, c.kind) << c.value;
    EXPECT_EQ(a.Value_Image(), c.image) << c.value;
    // Holds for the empty value too: it yields an existing but empty text, not a null pointer.
    EXPECT_EQ(a.String_Value != nullptr, c.kind == STR) << c.value;
  }
}

TEST(Attrib, OnlyTheSelectedFieldIsSet) {
  const Attribut_Record i = To_Attribut("n", "42");
  EXPECT_EQ(i.Integer_Value, 42);
  // Fields not selected by Kind keep their defaults. Equality compares them as well, so a stray
  // value there would make two attributes differ.
  EXPECT_FALSE(i.Boolean_Value);
  EXPECT_EQ(i.Float_Value, 0.0f);
  const Attribut_Record f = To_Attribut("n", "2.5");
  EXPECT_EQ(f.Float_Value, 2.5f);
  EXPECT_EQ(f.Integer_Value, 0);
  EXPECT_FALSE(f.Spare_Text);
}

TEST(Attrib, NameIsCopiedAsGiven) {
  const Attribut_Record a = To_Attribut(" sp ace ", "1");
  EXPECT_EQ(a.Get_Name(), " sp ace ");
  // Names are kept as raw bytes: a lone 0xE9 passes through unchanged.
  EXPECT_EQ(To_Attribut("caf\xE9", "x").Get_Name(), "caf\xE9");
}

TEST(Attrib, ValueImages) {
  Attribut_Record a;
  EXPECT_EQ(a.Value_Image(), "");  // NIL
  // Kind alone decides which field is written, so changing it switches the image without touching
  // the values.
  a.Kind = Attribut_Kind_Type::INT;
  EXPECT_EQ(a.Value_Image(), " 0");
  a.Kind = Attribut_Kind_Type::FLT;
  EXPECT_EQ(a.Value_Image(), " 0.00000E+00");
  a.Float_Value = 1.5f;
  EXPECT_EQ(a.Value_Image(), " 1.50000E+00");
  a.Float_Value = -3.4028235e38f;
  EXPECT_EQ(a.Value_Image(), "-3.40282E+38");
  a.Float_Value = 1.4e-45f;
  // Twelve characters is the full width: sign or blank, one digit, the point, five digits, "E",
  // the exponent's sign and two digits. Only the length is checked for so tiny a value.
  EXPECT_LE(a.Value_Image().size(), 12u);
  a.Kind = Attribut_Kind_Type::BOO;
  EXPECT_EQ(a.Value_Image(), "FALSE");
}

TEST(Attrib, MissingTextsRaise) {
  Attribut_Record a;
  EXPECT_THROW(a.Get_Name(), vx::errors::Reference_Error);
  a.Kind = Attribut_Kind_Type::STR;
  EXPECT_THROW(a.Value_Image(), vx::errors::Reference_Error);
}

TEST(Attrib, EqualityIsByTextIdentity) {
  const Attribut_Record a = To_Attribut("colour", "red");
  const Attribut_Record b = To_Attribut("colour", "red");
  // Both names read "colour", but each call made its own text, and the pointers are what gets
  // compared.
  EXPECT_NE(a, b);
  const Attribut_Record copy = a;
  EXPECT_EQ(copy, a);
  EXPECT_EQ(copy.Name.get(), a.Name.get());
  EXPECT_EQ(Attribut_Record(), Attribut_Record());
  Attribut_Record other_field = copy;
  other_field.Integer_Value = 1;  // not selected by STR, still compared
  EXPECT_NE(other_field, a);
}

TEST(Attrib, SetHasFixedCapacityAndOneBasedItems) {
  Attribut_Set set(4);
  EXPECT_EQ(set.N, 4);
  EXPECT_EQ(set.Last, 0);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FALSE(set.Items[i].Name);
    EXPECT_FALSE(set.Items[i].String_Value);
  }
  EXPECT_THROW(set.Items[0], vx::errors::Range_Error);
  EXPECT_THROW(set.Items[5], vx::errors::Range_Error);
  // Storing an item does not move Last; whoever fills the set writes at Last + 1 and then advances
  // it.
  set.Items[set.Last + 1] = To_Attribut("a", "1");
  ++set.Last;
  Attribut_Set same(4);
  same = set;
  EXPECT_EQ(same, set);
  Attribut_Set smaller(2);
  // Assignment does not resize. It throws although only one of the four items is in use, because
  // the capacities 2 and 4 differ.
  EXPECT_THROW(smaller = set, vx::errors::Range_Error);
  EXPECT_THROW(Attribut_Set(-1), vx::errors::Range_Error);
}

TEST(Attrib, ASetNeverWrittenHoldsEmptyItems) {
  const Attribut_Set unwritten(4);
  EXPECT_EQ(unwritten.Items[4], Attribut_Record());
  EXPECT_THROW(unwritten.Items[5], vx::errors::Range_Error);
  Attribut_Set emptied(4);
  emptied.Items[2] = To_Attribut("a", "1");
  // Compared both ways round, so that the set never written to stands once on each side.
  EXPECT_NE(emptied, unwritten);
  EXPECT_NE(unwritten, emptied);
  emptied.Items[2] = Attribut_Record();
  EXPECT_EQ(emptied, unwritten);
  EXPECT_EQ(unwritten, emptied);
  Attribut_Set copy(4);
  copy.Items[1] = To_Attribut("b", "2");
  // Assigning from an unwritten set must also clear what the target held, here item 1.
  copy = unwritten;
  EXPECT_EQ(copy, unwritten);
  EXPECT_FALSE(copy.Items[1].Name);
  EXPECT_NE(Attribut_Set(3), Attribut_Set(4));
}

struct Split_Case {
  std::u16string line;
  const char* name;
  const char* value;
};

TEST(Attrib, SplitLine) {
  // Outer blanks are trimmed first, then the first "=" divides the line, so "a=b=c" gives "b=c" as
  // value. The name is what follows the last blank before the "=": "set colour" gives "colour",
  // and "colour " gives an empty name. A tab does not separate words. U+00E9 becomes the byte
  // 0xE9, while U+20AC and U+0416 do not fit in a byte and turn into blanks, which neither split
  // the name nor get trimmed.
  const Split_Case cases[] = {
      {u"colour=red", "colour", "red"},
      {u"   colour=red   ", "colour", "red"},
      {u"set colour=dark red", "colour", "dark red"},
      {u"colour = red", "", " red"},
      {u"colour=", "colour", ""},
      {u"colour=   ", "colour", ""},
      {u"=5", "", "5"},
      {u"a=b=c", "a", "b=c"},
      {u"tab\tname=x", "tab\tname", "x"},
      {u"n\u20ACm=v\u0416", "n m", "v "},
      {u"caf\u00E9=\u00E9t\u00E9", "caf\xE9", "\xE9t\xE9"},
  };
  for (const Split_Case& c : cases) {
    Text_Access name;
    Text_Access value;
    Split_Line(c.line, name, value);
    ASSERT_TRUE(name && value);
    EXPECT_EQ(*name, c.name);
    EXPECT_EQ(*value, c.value);
  }
}

TEST(Attrib, SplitLineLeavesThePairOfAMalformedLine) {
  for (const std::u16string line : {u"", u"    ", u"no equal sign"}) {
    Text_Access name;
    Text_Access value;
    Split_Line(line, name, value);
    EXPECT_FALSE(name);
    EXPECT_FALSE(value);
    // A caller that reuses its variables still sees the earlier name after a line without "=", so
    // it must clear them first to notice such a line.
    const Text_Access old_name = std::make_shared<const std::string>("old");
    Text_Access kept = old_name;
    Text_Access kept_value;
    Split_Line(line, kept, kept_value);
    EXPECT_EQ(kept, old_name);
  }
}

// The text form is name "=" image; reading it back gives the same kind and value.
TEST(Attrib, TextFormRoundTrip) {
  for (const char* value : {"42", "-7", "TRUE", "false", "2.5", "-1.25e-7", "3.4e38", "0"}) {
    const Attribut_Record a = To_Attribut("speed", value);
    const std::string line = a.Get_Name() + "=" + a.Value_Image();
    Text_Access name;
    Text_Access image;
    // Widening one char at a time is enough because these names and images are plain ASCII.
    Split_Line(std::u16string(line.begin(), line.end()), name, image);
    ASSERT_TRUE(name && image);
    // A positive image begins with a blank, as in "speed= 42"; Split_Line keeps it, and the number
    // reader skips it.
    const Attribut_Record back = To_Attribut(*name, *image);
    EXPECT_EQ(back.Kind, a.Kind) << value;
    EXPECT_EQ(back.Get_Name(), "speed");
    // Images are compared, not the floats, as an image holds only six significant digits.
    EXPECT_EQ(back.Value_Image(), a.Value_Image()) << value;
  }
  // A NIL attribute comes back as an empty text.
  Attribut_Record nil;
  nil.Name = std::make_shared<const std::string>("x");
  const std::string line = nil.Get_Name() + "=" + nil.Value_Image();
  Text_Access name;
  Text_Access image;
  Split_Line(std::u16string(line.begin(), line.end()), name, image);
  ASSERT_TRUE(image);
  const Attribut_Record back = To_Attribut(*name, *image);
  EXPECT_EQ(back.Kind, Attribut_Kind_Type::STR);
  EXPECT_EQ(back.Value_Image(), "");
}

TEST(Attrib, IntegerRuleAlone) {
  EXPECT_EQ(vx::attrib::Read_Integer_Value(" 56 "), 56);
  EXPECT_FALSE(vx::attrib::Read_Integer_Value("56x"));
  // 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits; it must be refused, not
  // truncated.
  EXPECT_FALSE(vx::attrib::Read_Integer_Value("4294967296"));
}

TEST(Attrib, KindImages) {
  EXPECT_EQ(vx::attrib::Image(Attribut_Kind_Type::NIL), "NIL");
  EXPECT_EQ(vx::attrib::Image(Attribut_Kind_Type::STR), "STR");
}

}  // namespace
