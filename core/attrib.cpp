/*
 * Turns text into typed attributes, shows them as text, and stores them in arrays and sets of
 * fixed length. Split_Line cuts a line into name and value, and To_Attribut picks the first kind
 * that fits the value. An Attribut_Array holds no items until its first non-const indexing, so
 * indexing, copying and comparing all have to respect that state.
 */
#include "core/attrib.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "core/enum_image.hpp"
#include "core/errors.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"

namespace vx::attrib {
namespace {

// Names stand at the enumeration's positions, NIL at 0 to STR at 4; both must change together.
constexpr std::array<std::string_view, 5> Kind_Names = {"NIL", "BOO", "INT", "FLT", "STR"};

std::optional<bool> Read_Boolean(std::string_view text) {
  const std::string word = text::To_Upper(text::Trim_Blanks(text));
  if (word == "TRUE") return true;
  if (word == "FALSE") return false;
  return std::nullopt;
}

std::optional<float> Read_Float(std::string_view text) {
  const auto value = numbers::Read_Real(text::Trim_Blanks(text));
  // A value beyond the float range is no float: the text stays text.
  if (!value || std::fabs(*value) > static_cast<long double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(*value);
}

// " 1.50000E+00": six significant digits.
std::string Float_Image(float value) { return text::Scientific_Image(value, 5); }

}  // namespace

std::string_view Image(Attribut_Kind_Type kind) { return enum_image::Image(Kind_Names, kind); }

std::string Attribut_Record::Get_Name() const {
  if (!Name) throw errors::Reference_Error("attribute without a name");
  return *Name;
}

std::string Attribut_Record::Value_Image() const {
  switch (Kind) {
    case Attribut_Kind_Type::NIL: return "";
    case Attribut_Kind_Type::BOO: return Boolean_Value ? "TRUE" : "FALSE";
    case Attribut_Kind_Type::INT: return text::Integer_Image(Integer_Value);
    case Attribut_Kind_Type::FLT: return Float_Image(Float_Value);
    case Attribut_Kind_Type::STR:
      if (!String_Value) throw errors::Reference_Error("text attribute without a text");
      return *String_Value;
  }
  return "";
}

std::optional<std::int32_t> Read_Integer_Value(std::string_view text) {
  const std::string_view trimmed = text::Trim_Blanks(text);
  const auto value = numbers::Read_Integer(trimmed);
  if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

Attribut_Record To_Attribut(std::string_view name, std::string_view value) {
  Attribut_Record attribute;
  attribute.Name = strings::New_Text(std::string(name));
  // The order matters: integers come before floats so that a value such as 16777217, which a
  // 32-bit float cannot hold exactly, stays exact. Text comes last because it fits anything.
  if (const auto boolean = Read_Boolean(value)) {
    attribute.Kind = Attribut_Kind_Type::BOO;
    attribute.Boolean_Value = *boolean;
  } else if (const auto integer = Read_Integer_Value(value)) {
    attribute.Kind = Attribut_Kind_Type::INT;
    attribute.Integer_Value = *integer;
  } else if (const auto real = Read_Float(value)) {
    attribute.Kind = Attribut_Kind_Type::FLT;
    attribute.Float_Value = *real;
  } else {
    attribute.Kind = Attribut_Kind_Type::STR;
    attribute.String_Value = strings::New_Text(std::string(value));
  }
  return attribute;
}

Attribut_Array::Attribut_Array(int length) : length_(length) {
  if (length < 0) throw errors::Range_Error("array bounds out of order");
}

std::size_t Attribut_Array::Position(int index) const {
  if (index < 1 || index > length_)
    throw errors::Range_Error("index " + std::to_string(index) + " outside 1 .. " + std::to_string(length_));
  return static_cast<std::size_t>(index - 1);
}

Attribut_Record& Attribut_Array::operator[](int index) {
  const std::size_t at = Position(index);
  // All items get storage at once, after the bounds check, so a bad index allocates nothing.
  // Reading through this overload allocates as well.
  if (items_.empty()) items_.resize(static_cast<std::size_t>(length_));
  return items_[at];
}

const Attribut_Record& Attribut_Array::operator[](int index) const {
  static const Attribut_Record empty;
  const std::size_t at = Position(index);
  // One static record serves for every unwritten item, so a reference taken here does not follow a
  // later first write.
  return items_.empty() ? empty : items_[at];
}

Attribut_Array& Attribut_Array::operator=(const Attribut_Array& other) {
  if (other.length_ != length_) throw errors::Range_Error("arrays of different lengths");
  // Copying from an array without storage drops the items held here, which then read as empty
  // records again.
  items_ = other.items_;
  return *this;
}

bool Attribut_Array::operator==(const Attribut_Array& other) const {
  if (length_ != other.length_) return false;
  if (items_.empty() || other.items_.empty()) {
    const std::vector<Attribut_Record>& stored = items_.empty() ? other.items_ : items_;
    const Attribut_Record empty;
    // If neither array has storage, stored is empty and all_of gives true. If one has, each of its
    // items must equal a fresh record.
    return std::all_of(stored.begin(), stored.end(), [&](const Attribut_Record& item) { return item == empty; });
  }
  return items_ == other.items_;
}

Attribut_Set::Attribut_Set(std::int32_t n) : N(n), Items(n) {}

Attribut_Set& Attribut_Set::operator=(const Attribut_Set& other) {
  // Checked before Last changes, so a refused assignment alters nothing. Equal capacities also
  // mean that the length check of Items passes.
  if (other.N != N) throw errors::Range_Error("attribute sets of different capacities");
  Last = other.Last;
  Items = other.Items;
  return *this;
}

void Split_Line(std::u16string_view line, Text_Access& name, Text_Access& value) {
  const std::size_t equal = line.find(u'=');
  if (equal == std::u16string_view::npos) return;
  const std::size_t last = line.find_last_not_of(u' ');
  if (last == std::u16string_view::npos) return;
  // In "set A=b" the "=" is at 5 and the blank before it at 3, so the name is "A" from position 4.
  // In "A =1" the blank touches the "=", and the name is an empty text.
  const std::size_t blank = line.substr(0, equal + 1).rfind(u' ');
  const std::size_t name_start = blank == std::u16string_view::npos ? 0 : blank + 1;
  const std::u16string_view name_part = line.substr(name_start, equal - name_start);
  // "A=" gives an empty text, not an absent one. Blanks right after the "=" stay in the value.
  const std::u16string_view value_part = last > equal ? line.substr(equal + 1, last - equal) : std::u16string_view();
  name = strings::New_Text(text::Narrow(name_part));
  value = strings::New_Text(text::Narrow(value_part));
}

}  // namespace vx::attrib
