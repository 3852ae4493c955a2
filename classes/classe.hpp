#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/windows_console.hpp"
#include "core/attrib.hpp"
#include "core/errors.hpp"
#include "core/vx.hpp"

// The organizer object: the common record of the seventeen classes, the
// vector that links an object to its sub-objects, and the calendar time the
// objects carry.
namespace vx::classe {

namespace text_record {
class Record_Writer;
class Record_Reader;
}  // namespace text_record

// A calendar time, UTC, to the microsecond: fine enough for any date a
// person types, and wide enough for the whole calendar.
using Time = std::chrono::sys_time<std::chrono::microseconds>;

// The calendar holds the years 1901 to 2399: every such time has a
// four-digit image and every sum of one with a duration is computed without
// overflow before it is checked.
inline constexpr int Calendar_First_Year = 1901;
inline constexpr int Calendar_Last_Year = 2399;
Time Calendar_First();
Time Calendar_Last();

// A time outside the calendar's range.
class Time_Error : public errors::Range_Error {
 public:
  using errors::Range_Error::Range_Error;
};

// The current calendar time, or the time a Clock_Held on this thread holds.
Time Clock();

// While one stands, Clock() on its thread gives Held: the objects read from
// a file are made with creation times that their records then replace, and
// the reader gives them all one reading of the clock instead of one each.
class Clock_Held {
 public:
  explicit Clock_Held(Time held);
  ~Clock_Held();
  Clock_Held(const Clock_Held&) = delete;
  Clock_Held& operator=(const Clock_Held&) = delete;

 private:
  Time held_;
  const Time* outer_;
};

// Time + Span, the span cut to whole microseconds; Time_Error when the
// result leaves the calendar.
Time Add(Time time, Duration span);

// Exactly Days × 86,400 seconds; Range_Error beyond the duration's range
// (about 106,751 days either way).
Duration Days_Span(std::int32_t days);

// A fixed-point coordinate counted in units of 2^-17, from 0.0 to 1.0 - 2^-17.
class Position_Type {
 public:
  static constexpr std::uint32_t Units_Per_One = 131'072;
  static constexpr std::uint32_t Units_Last = Units_Per_One - 1;

  constexpr Position_Type() = default;
  // Range_Error above Units_Last.
  explicit Position_Type(std::uint32_t units);
  // The value rounded to the nearest unit, halves away from zero;
  // Range_Error outside 0 .. Units_Last.
  static Position_Type From_Value(long double value);

  std::uint32_t Units() const { return units_; }
  double Value() const { return static_cast<double>(units_) / Units_Per_One; }
  bool operator==(const Position_Type&) const = default;

 private:
  std::uint32_t units_ = 0;
};

class Coordonate_Type {
 public:
  explicit Coordonate_Type(std::int32_t arity);
  Coordonate_Type(const Coordonate_Type&) = default;
  Coordonate_Type(Coordonate_Type&&) = default;
  // The arity is fixed when a coordinate is made: a coordinate of another
  // arity is a Range_Error and changes nothing, so a record always holds as
  // many positions as its reader expects.
  Coordonate_Type& operator=(const Coordonate_Type& other);
  Coordonate_Type& operator=(Coordonate_Type&& other);
  virtual ~Coordonate_Type() = default;

  std::int32_t Arity() const { return arity_; }
  // Positions 1 .. Arity; Range_Error outside.
  Position_Type& Position(std::int32_t index);
  const Position_Type& Position(std::int32_t index) const;
  // Non-negative; checked where text is converted.
  double T = 0.0;

  bool operator==(const Coordonate_Type&) const = default;

 private:
  // Every object holds a coordinate: the organizer's three positions stay in
  // place, only a longer coordinate takes heap storage.
  static constexpr std::int32_t In_Place = 3;
  Position_Type* Positions() { return arity_ <= In_Place ? near_.data() : far_.data(); }

  std::int32_t arity_;
  std::array<Position_Type, In_Place> near_{};
  std::vector<Position_Type> far_;
};

class Abstracted_Class;
using Object_Access = std::shared_ptr<Abstracted_Class>;

// References to sub-objects, indexed 1 .. 24, in the order they were linked.
// The vector does not own the objects: the tree does.
class Abstracted_Vectors {
 public:
  static constexpr std::int32_t Capacity = 24;

  std::int32_t Length() const { return static_cast<std::int32_t>(items_.size()); }
  bool Is_Empty() const { return items_.empty(); }
  // Range_Error beyond the last element.
  const Object_Access& Element(std::int32_t index) const;
  // Capacity_Error on a full vector, which keeps its 24 references.
  void Append(Object_Access object);
  // Removes Count references from Index on (fewer when the end comes
  // first); Index may be Length + 1, which removes nothing.
  void Delete(std::int32_t index, std::int32_t count);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  bool operator==(const Abstracted_Vectors&) const = default;

 private:
  std::vector<Object_Access> items_;
};

// Spare storage that no operation fills; it only travels with copies. A new
// object's is empty, held as no array at all.
using Spare_Array_Type = std::vector<std::int32_t>;

inline constexpr std::int32_t Name_Length = 16;
inline constexpr std::int32_t Attribute_Capacity = 4;

class Abstracted_Class : public Coordonate_Type {
 public:
  ~Abstracted_Class() override = default;

  Class_Tag_Type Tag() const { return tag_; }
  std::int32_t Index = 1;
  std::u16string Name;
  Abstracted_Vectors Children;
  Time Created;
  attrib::Attribut_Set Attributes{Attribute_Capacity};
  float Low = 0.0f;
  float High = 0.0f;
  std::shared_ptr<Spare_Array_Type> Spare_Array;

  // Appends the object's text record.
  virtual void Save(text_record::Record_Writer& file) const = 0;
  // Reads the record's lines after its tag line into this new object.
  virtual void Load(text_record::Record_Reader& file) = 0;

  // Copies Source onto this object: only between objects of one class,
  // else Range_Error and nothing changes. Children are shared, not copied.
  virtual void Assign(const Abstracted_Class& source) = 0;
  virtual bool Equals(const Abstracted_Class& other) const = 0;
  bool operator==(const Abstracted_Class& other) const { return Equals(other); }

 protected:
  explicit Abstracted_Class(Class_Tag_Type tag);
  Abstracted_Class(const Abstracted_Class&) = default;
  Abstracted_Class& operator=(const Abstracted_Class&) = default;

  bool Header_Equals(const Abstracted_Class& other) const;

  // Tag, Index, Created, Name: the usual opening of a record.
  void Save_Common(text_record::Record_Writer& file) const;
  void Load_Common(text_record::Record_Reader& file);
  void Save_Index(text_record::Record_Writer& file) const;
  void Load_Index(text_record::Record_Reader& file);
  void Save_Attributes(text_record::Record_Writer& file) const;
  void Load_Attributes(text_record::Record_Reader& file);
  // The same lines for any set: its count, then one name=value line each.
  static void Save_Set(text_record::Record_Writer& file, const attrib::Attribut_Set& set);
  static void Load_Set(text_record::Record_Reader& file, attrib::Attribut_Set& set);

  // The usual record of a class whose own lines are all text fields: the
  // common lines, the fields in the order given, the attributes.
  struct Text_Field {
    std::u16string* Field;
    std::int32_t Width;
  };
  void Save_Text_Record(text_record::Record_Writer& file, std::initializer_list<const std::u16string*> fields) const;
  void Load_Text_Record(text_record::Record_Reader& file, std::initializer_list<Text_Field> fields);

 private:
  friend void Init_Object(Abstracted_Class& object, Class_Tag_Type tag);
  Class_Tag_Type tag_;
};

// Gives an object every initial value of the common record. Tag must be the
// object's own (Range_Error otherwise): it never changes after creation.
void Init_Object(Abstracted_Class& object, Class_Tag_Type tag);

// The copy, equality and class identity that every concrete class shares;
// Derived supplies Fields_Equal over its own fields.
template <typename Derived>
class Organizer_Class : public Abstracted_Class {
 public:
  void Assign(const Abstracted_Class& source) final {
    if (&source == this) return;
    const auto* same = dynamic_cast<const Derived*>(&source);
    if (same == nullptr || source.Tag() != Tag())
      throw errors::Range_Error("cannot copy a " + std::string(Image(source.Tag())) + " onto a " +
                                std::string(Image(Tag())));
    static_cast<Derived&>(*this) = *same;
  }
  bool Equals(const Abstracted_Class& other) const final {
    const auto* same = dynamic_cast<const Derived*>(&other);
    return same != nullptr && Header_Equals(other) && static_cast<const Derived&>(*this).Fields_Equal(*same);
  }

 protected:
  using Abstracted_Class::Abstracted_Class;
};

// The eight column windows of the accounting table, side by side from
// Column on, two lines below Line; the last one ends two columns before the
// screen's edge. A window outside its ranges is a Range_Error, so the table
// needs at least 25 lines and 207 columns at the default column.
class Accounting_Windows_Type {
 public:
  Accounting_Windows_Type(const windows_console::Windows_Console& windows, std::int32_t line, std::int32_t column);
  virtual ~Accounting_Windows_Type() = default;

  std::int32_t Line() const { return line_; }
  std::int32_t Column() const { return column_; }
  windows_console::Window_Type Designation_Window;
  windows_console::Window_Type Account_Window;
  windows_console::Window_Type Unit_HT_Window;
  windows_console::Window_Type TVA_Window;
  windows_console::Window_Type Quantity_Window;
  windows_console::Window_Type Total_HT_Window;
  windows_console::Window_Type Total_TTC_Window;
  windows_console::Window_Type Peer_Window;

  bool operator==(const Accounting_Windows_Type&) const = default;

 private:
  std::int32_t line_;
  std::int32_t column_;
};

// Every value of a created or loaded text field has exactly its width.
std::u16string Blanks(std::int32_t width);
// The first Width characters of Text, blank-padded.
std::u16string Pad(std::u16string_view text, std::int32_t width);
// Data_Error naming Field when Text holds a control character: a field set
// from outside never carries a line break into the objects file, nor an
// escape into a view.
void Check_Text(std::u16string_view text, std::string_view field);
// Text fitted to Width: blanks beyond it are dropped, anything else there
// is a Length_Error. Text is checked first, as Check_Text does.
std::u16string Fit(std::u16string_view text, std::int32_t width, std::string_view field = "Text");
// The same without the check, for a text read back from a record.
std::u16string Fit_Width(std::u16string_view text, std::int32_t width);
// The words of their Length_Error: a text of Length characters for a field
// of Width.
std::string Too_Long(std::size_t length, std::size_t width);
// Text up to its last non-blank character.
std::u16string_view Trimmed(std::u16string_view text);

// Create-command lines are cut by single blanks; two blanks in a row make
// an empty word.
// Word 3, between the second and the third blank, fitted into Width; all
// blanks when the line has fewer than three blanks.
std::u16string Third_Word(std::u16string_view line, std::int32_t width, std::string_view field = "Text");
// Everything after the Count-th blank, fitted into Width; all blanks when
// the line has fewer blanks.
std::u16string Rest_After_Blank(std::u16string_view line, int count, std::int32_t width,
                                std::string_view field = "Text");
// The integer after the second blank, 1 .. 3 (Range_Error otherwise); 3
// when the line has fewer than two blanks.
std::int32_t Get_Arity(std::u16string_view line);

}  // namespace vx::classe
