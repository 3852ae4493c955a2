#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/arrays.hpp"
#include "core/strings.hpp"

// Named values of four kinds, built from text and shown as text. Every
// "name=value" reader of the system goes through Split_Line and To_Attribut.
namespace vx::attrib {

// An 8-bit (Latin-1) heap text, or absent. Records compare these by
// identity and share them when copied.
using strings::Text_Access;

enum class Attribut_Kind_Type : std::uint8_t { NIL, BOO, INT, FLT, STR };
std::string_view Image(Attribut_Kind_Type kind);

class All_Types {
 public:
  virtual ~All_Types() = default;
  // The fields a kind does not select keep these values, so that equality,
  // which compares them all, is repeatable.
  bool Boolean_Value = false;
  std::int32_t Integer_Value = 0;
  float Float_Value = 0.0f;
  Text_Access String_Value;
  // Texts compare by reference: equal contents in two heap texts differ.
  bool operator==(const All_Types&) const = default;
};

class Attribut_Record : public All_Types {
 public:
  Text_Access Name;
  // No operation of this unit sets it; the shells' alias built-in keeps the
  // value as typed there (UTF-8), since the typed value may not survive its image.
  Text_Access Spare_Text;
  Attribut_Kind_Type Kind = Attribut_Kind_Type::NIL;

  // A fresh copy of Name; Reference_Error when there is none.
  virtual std::string Get_Name() const;
  // The value as text: "" for NIL, "TRUE"/"FALSE", " 42" / "-7",
  // " 1.50000E+00" / "-2.50000E-01", or the text itself (Reference_Error
  // for a STR attribute without one).
  virtual std::string Value_Image() const;

  bool operator==(const Attribut_Record&) const = default;
};

// A new attribute named Name (copied as it is) whose value is Value read as
// a Boolean, else a 32-bit integer, else a 32-bit float, else kept as text
// with its blanks. Never fails on the value.
Attribut_Record To_Attribut(std::string_view name, std::string_view value);

// The integer rule of To_Attribut on its own (blanks around allowed, value
// within 32 bits, no negative exponent); empty when the text is not one.
std::optional<std::int32_t> Read_Integer_Value(std::string_view text);

// Attributes indexed from 1 to a length fixed at creation; Range_Error
// outside. The items take storage only once one is written to: most
// organizer objects hold no attribute, and a tree holds thousands of
// objects. Until then every item reads as an empty record.
class Attribut_Array {
 public:
  // Range_Error for a negative length.
  explicit Attribut_Array(int length);

  int First() const { return 1; }
  int Last() const { return length_; }
  int Length() const { return length_; }

  Attribut_Record& operator[](int index);
  const Attribut_Record& operator[](int index) const;

  // Only between arrays of the same length (Range_Error otherwise).
  Attribut_Array& operator=(const Attribut_Array& other);
  Attribut_Array(const Attribut_Array&) = default;
  // Item by item, an array without storage holding empty records.
  bool operator==(const Attribut_Array& other) const;

 private:
  std::size_t Position(int index) const;

  int length_;
  std::vector<Attribut_Record> items_;  // empty, or Length items
};

// A set of capacity N fixed at creation. Holders add an attribute by storing
// it at Last + 1 and then raising Last, after checking Last < N; items above
// Last are never read.
class Attribut_Set {
 public:
  // Range_Error for a negative capacity.
  explicit Attribut_Set(std::int32_t n);
  Attribut_Set(const Attribut_Set&) = default;
  // Like a constrained record: only a set of the same capacity may be
  // assigned (Range_Error otherwise).
  Attribut_Set& operator=(const Attribut_Set& other);

  const std::int32_t N;
  std::int32_t Last = 0;
  Attribut_Array Items;

  bool operator==(const Attribut_Set&) const = default;
};

// Cuts a "name=value" line. The name runs from just after the last blank
// before the first "=" up to that "="; the value from just after it to the
// last non-blank of the line. Both come back as new narrowed heap texts.
// A line without "=" or made only of blanks leaves Name and Value as they
// came, which is how callers (passing both absent) detect a malformed line.
void Split_Line(std::u16string_view line, Text_Access& name, Text_Access& value);

}  // namespace vx::attrib
