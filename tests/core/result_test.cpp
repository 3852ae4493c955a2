/*
 * Checks the result records for file, search and spawn work, and the growing line array they
 * carry. Copying a record shares its line array and texts through pointers, and equality compares
 * those pointers, while a plain string member such as Program is compared by contents. The line
 * array counts from 1, checks its bounds, and can copy a slice onto itself.
 */
#include "core/result.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "core/errors.hpp"

namespace {

using namespace vx::result;

TEST(Result, InitialValuesByKind) {
  const Search_Result_Record search;
  // The first text is allocated but empty, whereas the other two are null; code may dereference
  // only the first without a check.
  ASSERT_TRUE(search.First_Text);
  EXPECT_TRUE(search.First_Text->empty());
  EXPECT_FALSE(search.Second_Text);
  EXPECT_FALSE(search.Third_Text);

  const Spawn_Result_Record spawn;
  EXPECT_EQ(spawn.Kind, Result_Kind_Type::SPAWN);
  EXPECT_FALSE(spawn.Lines);
  EXPECT_FALSE(spawn.Arguments);
  EXPECT_TRUE(spawn.Program.empty());
  EXPECT_TRUE(spawn.Output_File.empty());
  EXPECT_EQ(spawn.Pid, -1);
  EXPECT_FALSE(spawn.Success);
  EXPECT_FALSE(spawn.Err_To_Out);
  EXPECT_EQ(spawn.Return_Code, 0);
  EXPECT_EQ(spawn.Number, 0);
  EXPECT_FALSE(spawn.Marker);

  for (auto kind : {Result_Kind_Type::FILE, Result_Kind_Type::SEARCH, Result_Kind_Type::SPAWN}) {
    // The record is reached through a common pointer type, so Kind is what tells which record was
    // made.
    const Wide_Result_Access made = New_Result(kind);
    EXPECT_EQ(made->Kind, kind) << Image(kind);
    EXPECT_FALSE(made->Lines);
  }
  EXPECT_EQ(Image(Result_Kind_Type::SEARCH), "SEARCH");
}

TEST(Result, CopySharesListsAndEqualityIsByIdentity) {
  Spawn_Result_Record a;
  a.Lines = std::make_shared<Unbounded_Array>(2);
  a.Arguments = std::make_shared<Argument_List>(Argument_List{"-c", "echo a b"});
  a.Program = u"sh";
  Spawn_Result_Record copy = a;
  EXPECT_EQ(copy, a);
  EXPECT_EQ(copy.Lines.get(), a.Lines.get());
  copy.Lines->Append(u"seen by both");
  // The array was made with 2 lines, so one Append through the copy gives 3 in the original too.
  EXPECT_EQ(a.Lines->Length(), 3);

  // Program is a value: equal contents in other storage compare equal.
  copy.Program = std::u16string(u"s") + u"h";
  EXPECT_EQ(copy, a);

  Spawn_Result_Record b = a;
  b.Lines = std::make_shared<Unbounded_Array>(*a.Lines);
  // The new array holds the same lines but is another object, which is enough to make the records
  // unequal.
  EXPECT_FALSE(b == a);

  Search_Result_Record s1;
  Search_Result_Record s2;
  EXPECT_FALSE(s1 == s2);  // two separately made empty first texts
  s2 = s1;
  EXPECT_EQ(s1, s2);

  EXPECT_FALSE(*New_Result(Result_Kind_Type::FILE) == *New_Result(Result_Kind_Type::SPAWN));
  // Two separate FILE results are equal because their Lines are both null.
  EXPECT_EQ(*New_Result(Result_Kind_Type::FILE), *New_Result(Result_Kind_Type::FILE));
}

TEST(Result, LinesIndexFromOne) {
  Unbounded_Array lines(1);
  EXPECT_EQ(lines[1], u"");
  lines.Append(u"two");
  EXPECT_EQ(lines.First(), 1);
  EXPECT_EQ(lines.Last(), 2);
  EXPECT_EQ(lines[2], u"two");
  EXPECT_THROW(lines[0], vx::errors::Range_Error);
  EXPECT_THROW(lines[3], vx::errors::Range_Error);
}

TEST(Result, CopySliceOverlapping) {
  auto make = [] {
    Unbounded_Array a;
    for (const char16_t* s : {u"1", u"2", u"3", u"4", u"5"}) a.Append(s);
    return a;
  };
  struct Case {
    int target_first, source_first, count;
    std::u16string expected;
  };
  const Case cases[] = {{2, 1, 3, u"11235"}, {1, 2, 3, u"23445"}, {1, 1, 5, u"12345"}, {3, 1, 0, u"12345"}};
  for (const Case& c : cases) {
    Unbounded_Array a = make();
    Copy_Slice(a, c.target_first, a, c.source_first, c.count);
    std::u16string joined;
    for (const auto& line : a) joined += line;
    EXPECT_EQ(joined, c.expected) << c.target_first << " " << c.source_first << " " << c.count;
  }
  Unbounded_Array a = make();
  Unbounded_Array b(2);
  Copy_Slice(b, 1, a, 4, 2);
  EXPECT_EQ(b[1], u"4");
  EXPECT_EQ(b[2], u"5");
  EXPECT_THROW(Copy_Slice(b, 2, a, 1, 2), vx::errors::Range_Error);
  EXPECT_THROW(Copy_Slice(b, 1, a, 5, 2), vx::errors::Range_Error);
}

}  // namespace
