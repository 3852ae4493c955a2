/*
 * Checks the basic values and helpers of the vx root: version images, ranged fields, bit lengths,
 * the class range table and the sorting of ranked tables. The table cases go through Built, which
 * allocates a seventeen-slot array and has Build_Ranked_Table fill it, so they work on a table of
 * their own and not on the one Ranked_Table returns. Refused values are expected to surface as
 * Range_Error and null pointers as Reference_Error.
 */
#include "core/vx.hpp"

#include <gtest/gtest.h>

#include <bit>

#include "core/errors.hpp"
#include "tests/core/version_maker.hpp"

namespace {

constexpr auto Version = vx::test::Make_Version;


TEST(Root, VersionImageAndEquality) {
  EXPECT_EQ(Version(0, 7, 5, vx::Release_Type::a).Image(), "0.7.5a");
  EXPECT_EQ(Version(10, 0, 12, vx::Release_Type::b).Image(), "10.0.12b");
  EXPECT_EQ(vx::Version_Record().Image(), "0.0.0r");
  // 2147483647 is the largest number a version part accepts. One more throws, although the maker's
  // unsigned parameters can carry it.
  EXPECT_EQ(Version(2147483647u, 0, 0, vx::Release_Type::r).Image(), "2147483647.0.0r");
  EXPECT_THROW(Version(2147483648u, 0, 0, vx::Release_Type::r), vx::errors::Range_Error);
  EXPECT_THROW(Version(0, 4294967295u, 0, vx::Release_Type::r), vx::errors::Range_Error);
  vx::Oclock_Record clock;
  // The refused assignment must throw before it stores, so the clock still equals a fresh record
  // afterwards.
  EXPECT_THROW(clock.Hour = 2147483648u, vx::errors::Range_Error);
  EXPECT_EQ(clock, vx::Oclock_Record{});
  EXPECT_NE(Version(1, 2, 3, vx::Release_Type::a), Version(1, 2, 3, vx::Release_Type::b));
  EXPECT_EQ(Version(1, 2, 3, vx::Release_Type::a), Version(1, 2, 3, vx::Release_Type::a));
}

TEST(Root, ReleaseLetters) {
  EXPECT_EQ(vx::Release_From_Letter('b'), vx::Release_Type::b);
  EXPECT_EQ(vx::Letter(vx::Release_Type::r), 'r');
  EXPECT_THROW(vx::Release_From_Letter('A'), vx::errors::Range_Error);
}

TEST(Root, BitLength) {
  // Pairs of a value and its expected bits: 1023 is ten ones and gives 10, while 1024 needs an
  // eleventh. Zero counts as one bit.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},    {1, 1},     {2, 2},  {3, 2},
                                                          {4, 3},    {7, 3},     {1023, 10}, {1024, 11},
                                                          {INT32_MAX, 31}};
  for (const auto& [n, bits] : cases) EXPECT_EQ(vx::Bit_Length(n), bits) << n;
  EXPECT_THROW(vx::Bit_Length(-1), vx::errors::Range_Error);
}

TEST(Root, ClassRangesAreExactFloats) {
  // Compared as bit patterns: 0xBDCCCCCD is the float nearest to -0.1 and 0x3F8CCCCD the one
  // nearest to 1.1, so a bound that was rounded differently would fail.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(vx::Class_Ranges[5].Low), 0xBDCCCCCDu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(vx::Class_Ranges[14].High), 0x3F8CCCCDu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(vx::Class_Ranges[11].Low), 0xBDCCCCCDu);
  const struct {
    int row;
    vx::Class_Tag_Type tag;
    float low, high;
  } rows[] = {{1, vx::Class_Tag_Type::UNIVERSE, -100.0f, 100.0f}, {3, vx::Class_Tag_Type::CONTENT, -12.0f, 12.5f},
              {9, vx::Class_Tag_Type::PERSO_AC, -102.5f, 105.0f}, {17, vx::Class_Tag_Type::SAVED_AC, -105.0f, 110.0f}};
  for (const auto& r : rows) {
    EXPECT_EQ(vx::Class_Ranges[r.row].Class, r.tag);
    EXPECT_EQ(vx::Class_Ranges[r.row].Low, r.low);
    EXPECT_EQ(vx::Class_Ranges[r.row].High, r.high);
  }
  // Row number and tag value coincide, so a tag can serve as the index of its row.
  for (int row = 1; row <= 17; ++row) EXPECT_EQ(static_cast<int>(vx::Class_Ranges[row].Class), row);
  EXPECT_THROW(vx::Class_Ranges[0], vx::errors::Range_Error);
  EXPECT_THROW(vx::Class_Ranges[18], vx::errors::Range_Error);
}

TEST(Root, TagImagesReadBack) {
  EXPECT_EQ(vx::Image(vx::Class_Tag_Type::ENTEP_AC), "ENTEP_AC");
  // Starts at 0, a tag value that has an image but no row in the class ranges.
  for (int i = 0; i <= 17; ++i) {
    const auto tag = static_cast<vx::Class_Tag_Type>(i);
    EXPECT_EQ(vx::Class_Tag_Value(vx::Image(tag)), tag);
  }
  // Reading drops the blanks around the word and ignores letter case, yet the whole name must
  // match: PLANE is not taken for PLAN.
  EXPECT_EQ(vx::Class_Tag_Value(" plan "), vx::Class_Tag_Type::PLAN);
  EXPECT_THROW(vx::Class_Tag_Value("PLANE"), vx::errors::Range_Error);
  EXPECT_EQ(vx::Term_Value("uncknow"), vx::Term_Type::UNCKNOW);
  EXPECT_EQ(vx::Image(vx::Player_Kind_Type::MACHINE_PLAYER), "MACHINE_PLAYER");
}

TEST(Root, InitialRecords) {
  const vx::Ranked_Class ranked;
  EXPECT_EQ(ranked.Class, vx::Class_Tag_Type::NULL_TAG);
  // A fresh date holds the smallest 64-bit count, which keeps it distinct from midnight, whose
  // count is 0.
  EXPECT_EQ(ranked.Date.Seconds.count(), INT64_MIN);
  vx::Date_Record midnight;
  midnight.Seconds = vx::Duration(0);
  EXPECT_NE(midnight, vx::Date_Record());
  const auto& table = vx::Ranked_Table();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->First(), 1);
  EXPECT_EQ(table->Last(), 17);
}

// The bounds 1 and 17 are inclusive. The slots start out empty, and Build_Ranked_Table puts an
// object into each.
std::shared_ptr<vx::Ranked_Array> Built() {
  auto table = std::make_shared<vx::Ranked_Array>(1, 17);
  vx::Build_Ranked_Table(table);
  return table;
}

TEST(Root, BuildRankedTable) {
  const auto table = Built();
  const vx::Ranked_Class& plan = *(*table)[5];
  EXPECT_EQ(plan.Class, vx::Class_Tag_Type::PLAN);
  EXPECT_EQ(plan.Low, -0.1f);
  EXPECT_EQ(plan.High, 0.5f);
  EXPECT_EQ((*table)[14]->Class, vx::Class_Tag_Type::CONTACT);
  EXPECT_EQ((*table)[14]->High, 1.1f);
  // The expected entry sets three fields and leaves the rest at their defaults, so whatever else
  // equality covers must not have been touched by the build.
  for (int i = 1; i <= 17; ++i) {
    vx::Ranked_Class expected;
    expected.Class = vx::Class_Ranges[i].Class;
    expected.Low = vx::Class_Ranges[i].Low;
    expected.High = vx::Class_Ranges[i].High;
    EXPECT_EQ(*(*table)[i], expected) << i;
  }
  EXPECT_THROW(vx::Build_Ranked_Table(nullptr), vx::errors::Reference_Error);
  // Entries before the first missing index are already filled.
  auto short_table = std::make_shared<vx::Ranked_Array>(1, 10);
  // Ten slots meet seventeen classes: filling goes upward and throws at index 11.
  EXPECT_THROW(vx::Build_Ranked_Table(short_table), vx::errors::Range_Error);
  EXPECT_EQ((*short_table)[10]->Class, vx::Class_Tag_Type::DEF_CLASS);
}

TEST(Root, SortRankedIsStableAscending) {
  const auto table = Built();
  std::vector<std::shared_ptr<vx::Ranked_Class>> before;
  // Keeps the pointers, not copies, so the final check compares object identity and can tell
  // entries of equal width apart.
  for (int i = 1; i <= 17; ++i) before.push_back((*table)[i]);
  vx::Sort_Ranked(table);
  std::vector<std::shared_ptr<vx::Ranked_Class>> expected = before;
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
    // The widths are taken in double, since a float difference could round two different widths to
    // the same value. The stable sort then supplies the tie order that Sort_Ranked has to match.
    return static_cast<double>(a->High) - a->Low < static_cast<double>(b->High) - b->Low;
  });
  for (int i = 1; i <= 17; ++i) EXPECT_EQ((*table)[i], expected[static_cast<std::size_t>(i - 1)]) << i;
  // Equal widths keep their order: UNIVERSE and HOUSE are 200 wide, ACTIVITY and CAR 210.
  auto of_width = [&](float width) {
    // Collects tags in table order, so a tie that was swapped shows up as a swapped pair.
    std::vector<vx::Class_Tag_Type> tags;
    for (int i = 1; i <= 17; ++i)
      if ((*table)[i]->High - (*table)[i]->Low == width) tags.push_back((*table)[i]->Class);
    return tags;
  };
  EXPECT_EQ(of_width(200.0f), (std::vector{vx::Class_Tag_Type::UNIVERSE, vx::Class_Tag_Type::HOUSE}));
  EXPECT_EQ(of_width(210.0f), (std::vector{vx::Class_Tag_Type::ACTIVITY, vx::Class_Tag_Type::CAR}));
}

TEST(Root, SortRankedEdges) {
  auto one = std::make_shared<vx::Ranked_Array>(1, 1);
  (*one)[1] = std::make_shared<vx::Ranked_Class>();
  const auto only = (*one)[1];
  vx::Sort_Ranked(one);
  EXPECT_EQ((*one)[1], only);
  EXPECT_THROW(vx::Sort_Ranked(nullptr), vx::errors::Reference_Error);
  auto holes = std::make_shared<vx::Ranked_Array>(1, 3);
  (*holes)[1] = std::make_shared<vx::Ranked_Class>();
  // Slots 2 and 3 are null, and the sort refuses them instead of skipping them.
  EXPECT_THROW(vx::Sort_Ranked(holes), vx::errors::Reference_Error);
  // A table that starts above 1 is sorted within its own bounds.
  auto shifted = std::make_shared<vx::Ranked_Array>(3, 4);
  for (int i = 3; i <= 4; ++i) (*shifted)[i] = std::make_shared<vx::Ranked_Class>();
  (*shifted)[3]->High = 5.0f;
  const auto wide = (*shifted)[3];
  // Slot 3 was widened, so the two entries must change places.
  vx::Sort_Ranked(shifted);
  EXPECT_EQ((*shifted)[4], wide);
}

TEST(Root, ConstantsAndErrors) {
  EXPECT_EQ(vx::Product_Name, "vexmor");
  for (std::string_view s : {vx::War_Sentence_Fr, vx::Peace_Sentence_Fr, vx::War_Sentence, vx::Peace_Sentence})
    EXPECT_EQ(s.back(), ' ');
  // The text is held as Latin-1, where an accented e is the single byte E9. In UTF-8 it would take
  // two bytes and this search would fail.
  EXPECT_NE(vx::War_Sentence_Fr.find("lib\xE9rt\xE9"), std::string_view::npos);
  EXPECT_THROW(throw vx::errors::Invalid_Switch("x"), vx::errors::Spec_Error);
  EXPECT_EQ(vx::errors::Image(vx::errors::Mode_Type::HANDER_MODE), "HANDER_MODE");
  EXPECT_EQ(static_cast<int>(vx::errors::Mode_Type::HANDER_MODE), 14);
  EXPECT_EQ(vx::errors::Image(vx::errors::Sub_Mode_Type::EDIT_MODE), "EDIT_MODE");
}

}  // namespace
