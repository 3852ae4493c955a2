/*
 * Builds, copies and compares the results of operations, and implements the list of lines they
 * carry, which counts from 1 over a vector that counts from 0. New_Result turns a kind chosen at
 * run time into the concrete record. Comparison starts in the common operator==, which settles the
 * shared fields and then hands over to the Same_Fields of that kind.
 */
#include "core/result.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::result {

namespace {
constexpr std::array<std::string_view, 3> Kind_Names = {"FILE", "SEARCH", "SPAWN"};

void Check_Slice(const Unbounded_Array& array, int first, int count) {
  // Written with subtractions so that a large first or count cannot overflow. With Last 5 and
  // first 4, count 3 is refused (3 > 2) and count 2 passes (3 > 3 is false). An empty slice may
  // start at Last + 1.
  if (count < 0 || first < array.First() || first - 1 > array.Last() - count)
    throw errors::Range_Error("slice outside the array of lines");
}
}  // namespace

std::string_view Image(Result_Kind_Type kind) { return enum_image::Image(Kind_Names, kind); }

Unbounded_Array::Unbounded_Array(int length) {
  if (length < 0) throw errors::Range_Error("negative length of an array of lines");
  items_.resize(static_cast<std::size_t>(length));
}

std::u16string& Unbounded_Array::operator[](int index) {
  if (index < First() || index > Last()) throw errors::Range_Error("line index outside the array");
  return items_[static_cast<std::size_t>(index - 1)];
}

const std::u16string& Unbounded_Array::operator[](int index) const {
  return const_cast<Unbounded_Array&>(*this)[index];
}

void Unbounded_Array::Append(std::u16string line) { items_.push_back(std::move(line)); }

void Unbounded_Array::Drop_First(int count) {
  if (count <= 0) return;
  // Clamped because erasing past the end is undefined: 10 from a list of 3 erases 3. The remaining
  // lines are renumbered from 1.
  items_.erase(items_.begin(), items_.begin() + std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(items_.size())));
}

void Copy_Slice(Unbounded_Array& target, int target_first, const Unbounded_Array& source, int source_first,
                int count) {
  // Both slices are checked before the first element is written, so a refused copy leaves the
  // target unchanged.
  Check_Slice(target, target_first, count);
  Check_Slice(source, source_first, count);
  // Within one array, copying towards the front goes forward and towards the
  // back goes backward, so no element is overwritten before it is read.
  if (&target == &source && target_first > source_first) {
    for (int i = count - 1; i >= 0; --i) target[target_first + i] = source[source_first + i];
  } else {
    for (int i = 0; i < count; ++i) target[target_first + i] = source[source_first + i];
  }
}

Result_Record& Result_Record::operator=(const Result_Record& other) {
  Lines = other.Lines;
  Number = other.Number;
  Marker = other.Marker;
  return *this;
}

bool Result_Record::operator==(const Result_Record& other) const {
  // Kind comes first: the short circuit keeps Same_Fields from seeing a record of another class,
  // which its static_cast relies on.
  return Kind == other.Kind && Lines == other.Lines && Number == other.Number && Marker == other.Marker &&
         Same_Fields(other);
}

bool File_Result_Record::Same_Fields(const Result_Record&) const { return true; }

bool Search_Result_Record::Same_Fields(const Result_Record& other) const {
  const auto& that = static_cast<const Search_Result_Record&>(other);
  return First_Text == that.First_Text && Second_Text == that.Second_Text && Third_Text == that.Third_Text;
}

bool Spawn_Result_Record::Same_Fields(const Result_Record& other) const {
  const auto& that = static_cast<const Spawn_Result_Record&>(other);
  return Pid == that.Pid && Program == that.Program && Arguments == that.Arguments &&
         Output_File == that.Output_File && Success == that.Success && Return_Code == that.Return_Code &&
         Err_To_Out == that.Err_To_Out;
}

Wide_Result_Access New_Result(Result_Kind_Type kind) {
  switch (kind) {
    case Result_Kind_Type::FILE:
      return std::make_shared<File_Result_Record>();
    case Result_Kind_Type::SEARCH:
      return std::make_shared<Search_Result_Record>();
    case Result_Kind_Type::SPAWN:
      return std::make_shared<Spawn_Result_Record>();
  }
  // Reached only by a value cast from outside the enumeration.
  throw errors::Range_Error("no result kind of that position");
}

}  // namespace vx::result
