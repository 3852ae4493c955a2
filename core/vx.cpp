/*
 * Turns the program's basic enumerations and version numbers into text and back, and supplies the
 * fixed table of value ranges per class. The ranges are read by row through Class_Ranges.
 * Build_Ranked_Table copies them into a ranked table, and Sort_Ranked then orders that table by
 * the width of each range. The table from Ranked_Table holds only default entries until it is
 * built, so building comes before sorting.
 */
#include "core/vx.hpp"

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx {
namespace {

// Image and Class_Tag_Value share this table, so changing a spelling changes both what is written
// and what is recognised.
constexpr std::array<std::string_view, 18> Tag_Names = {
    "NULL_TAG", "UNIVERSE", "ANIMAL",   "CONTENT",  "PLANNING", "PLAN",    "ACTIVITY", "EVENT",   "NOTE",
    "PERSO_AC", "DEF_CLASS", "ACC_LINE", "DEAL",    "ENTEP_AC", "CONTACT", "CAR",      "HOUSE",   "SAVED_AC"};
constexpr std::array<std::string_view, 3> Player_Names = {"NULL_PLAYER", "HUMAN_PLAYER", "MACHINE_PLAYER"};
constexpr std::array<std::string_view, 4> Term_Names = {"LINUX", "FVWM1", "UNCKNOW", "MS"};

Abstract_Object Row(Class_Tag_Type tag, float low, float high) {
  Abstract_Object object;
  object.Class = tag;
  object.Low = low;
  object.High = high;
  return object;
}

// Built on the first call and kept for the rest of the run, so references to rows stay valid and
// use doesn't depend on initialization order between files. NULL_TAG has no row.
const std::array<Abstract_Object, 17>& Range_Rows() {
  using enum Class_Tag_Type;
  static const std::array<Abstract_Object, 17> rows = {
      Row(UNIVERSE, -100.0f, 100.0f), Row(ANIMAL, -101.0f, 110.0f),   Row(CONTENT, -12.0f, 12.5f),
      Row(PLANNING, -1.0f, 1.0f),     Row(PLAN, -0.1f, 0.5f),         Row(ACTIVITY, -100.0f, 110.0f),
      Row(EVENT, -125.0f, 125.0f),    Row(NOTE, -0.5f, 1.0f),         Row(PERSO_AC, -102.5f, 105.0f),
      Row(DEF_CLASS, -1.0f, 2.0f),    Row(ACC_LINE, -0.1f, 1.0f),     Row(DEAL, -10.0f, 11.0f),
      Row(ENTEP_AC, -110.0f, 110.0f), Row(CONTACT, -1.0f, 1.1f),      Row(CAR, -100.0f, 110.0f),
      Row(HOUSE, -100.0f, 100.0f),    Row(SAVED_AC, -105.0f, 110.0f)};
  return rows;
}

}  // namespace

std::string_view Image(Class_Tag_Type tag) { return enum_image::Image(Tag_Names, tag); }
Class_Tag_Type Class_Tag_Value(std::string_view image) {
  return enum_image::Value<Class_Tag_Type>(Tag_Names, image);
}
std::string_view Image(Player_Kind_Type kind) { return enum_image::Image(Player_Names, kind); }
std::string_view Image(Term_Type term) { return enum_image::Image(Term_Names, term); }
Term_Type Term_Value(std::string_view image) { return enum_image::Value<Term_Type>(Term_Names, image); }

char Letter(Release_Type release) {
  switch (release) {
    case Release_Type::r: return 'r';
    case Release_Type::a: return 'a';
    case Release_Type::b: return 'b';
  }
  // Reached only by a value that is none of the three enumerators.
  return 'r';
}

// Case matters: 'A' is refused with Range_Error, just like any unknown letter.
Release_Type Release_From_Letter(char letter) {
  switch (letter) {
    case 'r': return Release_Type::r;
    case 'a': return Release_Type::a;
    case 'b': return Release_Type::b;
    default: throw errors::Range_Error(std::string("not a release letter: ") + letter);
  }
}

// For example, 1, 2, 3 and release b give "1.2.3b", with no separator before the letter.
std::string Version_Record::Image() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Revision) + Letter(Release);
}

const Class_Range_Table Class_Ranges{};

const Abstract_Object& Class_Range_Table::operator[](int row) const {
  // Rows count from 1: row 1 is UNIVERSE, at index 0 of the array, and row 17 is SAVED_AC.
  if (row < First || row > Last) throw errors::Range_Error("class range row out of 1 .. 17");
  return Range_Rows()[static_cast<std::size_t>(row - 1)];
}

// Every caller gets the same table, so one caller's build or sort is seen by the others.
const std::shared_ptr<Ranked_Array>& Ranked_Table() {
  static const std::shared_ptr<Ranked_Array> table = [] {
    auto created = std::make_shared<Ranked_Array>(1, 17);
    for (int i = 1; i <= 17; ++i) (*created)[i] = std::make_shared<Ranked_Class>();
    return created;
  }();
  return table;
}

void Build_Ranked_Table(const std::shared_ptr<Ranked_Array>& table) {
  if (!table) throw errors::Reference_Error("no ranked table");
  for (int i = 1; i <= 17; ++i) {
    // A new object per row leaves entries that others still hold unchanged. Building again also
    // restores the row order after a sort.
    auto object = std::make_shared<Ranked_Class>();
    const Abstract_Object& row = Class_Ranges[i];
    object->Class = row.Class;
    object->Low = row.Low;
    object->High = row.High;
    (*table)[i] = object;
  }
}

// Insertion sort, narrowest range first: a freshly built table starts with PLAN (0.6 wide) and
// ends with EVENT (250). The strict comparison keeps equal widths in their earlier order, so
// ACTIVITY stays before CAR, both 210.
void Sort_Ranked(const std::shared_ptr<Ranked_Array>& table) {
  if (!table) throw errors::Reference_Error("no ranked table");
  if (table->Last() <= 1) return;
  auto key = [](const std::shared_ptr<Ranked_Class>& entry) {
    if (!entry) throw errors::Reference_Error("absent ranked entry");
    return static_cast<double>(entry->High) - static_cast<double>(entry->Low);
  };
  for (int i = table->First() + 1; i <= table->Last(); ++i) {
    // This copy keeps the entry alive while the shifting below overwrites its slot.
    std::shared_ptr<Ranked_Class> x = (*table)[i];
    const double x_key = key(x);
    int j = i - 1;
    while (j >= table->First() && key((*table)[j]) > x_key) {
      (*table)[j + 1] = (*table)[j];
      --j;
    }
    (*table)[j + 1] = x;
  }
}

std::int32_t Bit_Length(std::int32_t n) {
  if (n < 0) throw errors::Range_Error("Bit_Length of a negative number");
  // Zero counts as one digit; the loop would give 0. For 5 it passes 2, 1 and 0, giving 3.
  if (n == 0) return 1;
  std::int32_t count = 0;
  while (n > 0) {
    n /= 2;
    ++count;
  }
  return count;
}

}  // namespace vx
