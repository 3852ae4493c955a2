/*
 * Provides what the object classes share: clock and calendar arithmetic, bounded coordinates, the
 * list of children, the common part of a record, and the fitting and cutting of texts.
 * Constructing an object runs Init_Object, which sets every common field. A record is written as
 * common lines, the class's own lines and the attributes, and read back by position in the same
 * order. Text enters through Fit, which refuses control characters and pads with blanks. Bad input
 * is reported by exceptions, and the held clock is kept per thread.
 */
#include "classes/classe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe {

namespace {
using namespace std::chrono;

Time Year_Start(int year) { return Time(sys_days(std::chrono::year(year) / January / 1)); }

// Points into the innermost living Clock_Held of this thread and is null when there is none. Other
// threads go on reading the real clock.
thread_local const Time* held_time = nullptr;
}  // namespace

Time Calendar_First() { return Year_Start(Calendar_First_Year); }
// One tick before the following year starts, so the whole last year belongs to the calendar.
Time Calendar_Last() { return Year_Start(Calendar_Last_Year + 1) - Time::duration(1); }

Time Clock() { return held_time != nullptr ? *held_time : time_point_cast<Time::duration>(system_clock::now()); }

// Remembers the hold that was in force, so holds nest: a second one sets its own time and its
// destructor brings the first back. As held_time points at a member, holds must end in reverse
// order, on the thread that made them.
Clock_Held::Clock_Held(Time held) : held_(held), outer_(held_time) { held_time = &held_; }

Clock_Held::~Clock_Held() { held_time = outer_; }

// Adds raw tick counts with an overflow test, because signed overflow would be undefined before
// the range could be compared. Both ends of the calendar are accepted as results.
Time Add(Time time, Duration span) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(time.time_since_epoch().count(), duration_cast<Time::duration>(span).count(), &sum))
    throw Time_Error("time out of the calendar's range");
  const Time result{Time::duration(sum)};
  if (result < Calendar_First() || result > Calendar_Last()) throw Time_Error("time out of the calendar's range");
  return result;
}

// A day is 86,400 seconds in nanoseconds. The division gives 106,751 days as the largest delay
// either way, tested before the multiplication so that the product cannot overflow.
Duration Days_Span(std::int32_t days) {
  constexpr std::int64_t day = 86'400'000'000'000LL;
  if (days > INT64_MAX / day || days < INT64_MIN / day) throw errors::Range_Error("delay beyond the duration range");
  return Duration(static_cast<std::int64_t>(days) * day);
}

Position_Type::Position_Type(std::uint32_t units) : units_(units) {
  if (units > Units_Last) throw errors::Range_Error("coordinate out of range");
}

Position_Type Position_Type::From_Value(long double value) {
  // Rounds to the nearest unit before the test, so a value less than half a unit below zero still
  // becomes 0.
  const long double units = std::round(value * Units_Per_One);
  // Written as a negated condition so that NaN, which fails both comparisons, is refused too. The
  // test must precede the cast, as converting an out-of-range value is undefined.
  if (!(units >= 0.0L && units <= static_cast<long double>(Units_Last)))
    throw errors::Range_Error("coordinate out of range");
  return Position_Type(static_cast<std::uint32_t>(units));
}

Coordonate_Type::Coordonate_Type(std::int32_t arity) : arity_(arity) {
  // Must come before the resize, where a negative arity would turn into a huge size. An arity up
  // to In_Place leaves far_ empty.
  if (arity < 0) throw errors::Range_Error("negative arity");
  if (arity > In_Place) far_.resize(static_cast<std::size_t>(arity));
}

// The arity of an object is fixed at construction, so assignment copies values between equals
// alone. The test comes first, and a refused assignment leaves the target unchanged.
Coordonate_Type& Coordonate_Type::operator=(const Coordonate_Type& other) {
  if (other.Arity() != Arity()) throw errors::Range_Error("coordinate of another arity");
  near_ = other.near_;
  far_ = other.far_;
  T = other.T;
  return *this;
}

// Copies on purpose: moving far_ out would leave the source with its arity but without its
// positions.
Coordonate_Type& Coordonate_Type::operator=(Coordonate_Type&& other) { return *this = std::as_const(other); }

// Counts from 1: with an arity of 3, the indexes 1 to 3 are valid and 1 is the first element.
Position_Type& Coordonate_Type::Position(std::int32_t index) {
  if (index < 1 || index > Arity()) throw errors::Range_Error("coordinate index out of range");
  return Positions()[index - 1];
}

// Borrows the range test of the other version; the cast is harmless because that version modifies
// nothing.
const Position_Type& Coordonate_Type::Position(std::int32_t index) const {
  return const_cast<Coordonate_Type&>(*this).Position(index);
}

const Object_Access& Abstracted_Vectors::Element(std::int32_t index) const {
  if (index < 1 || index > Length())
    throw errors::Range_Error("Classes.Abstracted_Vectors.Element: Index is out of range");
  return items_[static_cast<std::size_t>(index - 1)];
}

// A full list throws before it is touched, so its children remain as they were.
void Abstracted_Vectors::Append(Object_Access object) {
  if (Length() >= Capacity)
    throw errors::Capacity_Error(
        "Classes.Abstracted_Vectors.Append_Slow_Path: vector is already at its maximum length");
  // Room for every child at the first: a tree loaded from a file fills many
  // vectors one child at a time.
  if (items_.empty()) items_.reserve(Capacity);
  items_.push_back(std::move(object));
}

// An index one past the end is allowed and deletes nothing. The count is cut to what is there:
// with 5 children, index 4 and count 10 remove the last 2.
void Abstracted_Vectors::Delete(std::int32_t index, std::int32_t count) {
  if (index < 1 || index > Length() + 1)
    throw errors::Range_Error("Classes.Abstracted_Vectors.Delete: Index is out of range");
  if (count < 0) throw errors::Range_Error("Classes.Abstracted_Vectors.Delete: negative count");
  const auto first = items_.begin() + (index - 1);
  const auto available = items_.end() - first;
  items_.erase(first, first + std::min<std::ptrdiff_t>(count, available));
}

// The tag must be in place before the body runs, because Init_Object compares its argument with
// it.
Abstracted_Class::Abstracted_Class(Class_Tag_Type tag) : Coordonate_Type(3), tag_(tag) { Init_Object(*this, tag); }

// Brings an object back to its initial state but for its tag and arity. A wrong tag throws before
// any field has changed.
void Init_Object(Abstracted_Class& object, Class_Tag_Type tag) {
  if (tag != object.tag_)
    throw errors::Range_Error("a " + std::string(Image(object.tag_)) + " object cannot take the tag " +
                              std::string(Image(tag)));
  for (std::int32_t i = 1; i <= object.Arity(); ++i) object.Position(i) = Position_Type();
  object.T = 0.0;
  // The lowest index that Load_Index accepts.
  object.Index = 1;
  // Each member is reset where it stands: the constructors of several
  // classes initialise twice, and an object is made per record read.
  object.Name.assign(static_cast<std::size_t>(Name_Length), u' ');
  object.Children = Abstracted_Vectors();
  object.Created = Clock();
  // A set that has the right capacity is emptied in place; one of another capacity is replaced
  // whole.
  if (object.Attributes.N == Attribute_Capacity) {
    object.Attributes.Last = 0;
    object.Attributes.Items = attrib::Attribut_Array(Attribute_Capacity);
  } else {
    object.Attributes = attrib::Attribut_Set(Attribute_Capacity);
  }
  object.Low = 0.0f;
  object.High = 0.0f;
  // The new empty spare array is no storage at all: nothing reads or fills
  // it, and a tree of thousands of objects would hold thousands of them.
  object.Spare_Array.reset();
}

// Created is part of the comparison, so two objects of the same content made at different times
// differ. The base operator is called by name to compare the coordinates alone.
bool Abstracted_Class::Header_Equals(const Abstracted_Class& other) const {
  return tag_ == other.tag_ && Coordonate_Type::operator==(other) && Index == other.Index && Name == other.Name &&
         Children == other.Children && Created == other.Created && Attributes == other.Attributes && Low == other.Low &&
         High == other.High && Spare_Array == other.Spare_Array;
}

void Abstracted_Class::Save_Index(text_record::Record_Writer& file) const { file.Put_Integer(Index); }

void Abstracted_Class::Load_Index(text_record::Record_Reader& file) {
  const std::int32_t index = file.Get_Integer();
  // Tested in a local first, so a bad number leaves the old Index in place.
  if (index < 1 || index > Abstracted_Vectors::Capacity) throw errors::Range_Error("index out of range 1 .. 24");
  Index = index;
}

void Abstracted_Class::Save_Common(text_record::Record_Writer& file) const {
  file.Put_Line(Image(tag_));
  Save_Index(file);
  file.Put_Calendar(Created);
  file.Put_Line(Name);
}

// Does not read the tag line that Save_Common writes: the caller must have consumed it already.
void Abstracted_Class::Load_Common(text_record::Record_Reader& file) {
  Load_Index(file);
  Created = file.Get_Calendar();
  file.Get_Text(Name, Name_Length);
}

void Abstracted_Class::Save_Attributes(text_record::Record_Writer& file) const { Save_Set(file, Attributes); }

void Abstracted_Class::Load_Attributes(text_record::Record_Reader& file) { Load_Set(file, Attributes); }

void Abstracted_Class::Save_Set(text_record::Record_Writer& file, const attrib::Attribut_Set& set) {
  file.Put_Integer(set.Last);
  if (set.Last < 0) throw errors::Range_Error("negative attribute count");
  for (std::int32_t i = 1; i <= set.Last; ++i) {
    // Last is an ordinary number that could exceed the capacity N; this stops the loop before it
    // reads past the items.
    if (i > set.N) throw errors::Range_Error("more attributes than the set holds");
    const attrib::Attribut_Record& item = set.Items[i];
    file.Put_Line(item.Get_Name() + "=" + item.Value_Image());
  }
}

// Expects an empty set, as Init_Object leaves it: items are stored from place 1 while Last grows
// from its present value.
void Abstracted_Class::Load_Set(text_record::Record_Reader& file, attrib::Attribut_Set& set) {
  const std::int32_t count = file.Get_Integer();
  if (count < 0) throw errors::Range_Error("negative attribute count");
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::u16string line = file.Get_Line();
    attrib::Text_Access name;
    attrib::Text_Access value;
    attrib::Split_Line(line, name, value);
    if (i > set.N) throw errors::Range_Error("more attributes than the set holds");
    if (!name || !value) throw errors::Range_Error("attribute line without name=value");
    set.Items[i] = attrib::To_Attribut(*name, *value);
    // Raised after the item is stored, so when a later line throws, Last still counts just the
    // items that were read.
    ++set.Last;
  }
}

Accounting_Windows_Type::Accounting_Windows_Type(const windows_console::Windows_Console& windows, std::int32_t line,
                                                 std::int32_t column)
    : line_(line), column_(column) {
  using windows_console::Color_Type;
  // Requires a screen of more than 23 lines for a positive height; 50 lines give 27.
  const int height = windows.Screen_Lines() - 23;
  auto make = [&](int offset, int width) {
    return windows.Make_Window(line + 2, column + offset, height, width, Color_Type::CYAN, Color_Type::RED);
  };
  // The windows stand side by side, each offset being the sum of the widths before it: 24, then 24
  // + 8 = 32, then 32 + 16 = 48. Changing one width means shifting all offsets after it.
  Designation_Window = make(0, 24);
  Account_Window = make(24, 8);
  Unit_HT_Window = make(32, 16);
  TVA_Window = make(48, 8);
  Quantity_Window = make(56, 8);
  Total_HT_Window = make(64, 16);
  Total_TTC_Window = make(80, 16);
  // Takes the rest of the row but one column. With 160 columns and a column of 0 it is 63 wide
  // from offset 96. The screen must have more than column + 97 columns for the width to be
  // positive.
  Peer_Window = make(96, windows.Screen_Columns() - column - 97);
}

// The pointers are followed without a test, so each must point to a living string.
void Abstracted_Class::Save_Text_Record(text_record::Record_Writer& file,
                                        std::initializer_list<const std::u16string*> fields) const {
  Save_Common(file);
  for (const std::u16string* field : fields) file.Put_Line(*field);
  Save_Attributes(file);
}

// Overwrites the listed members one by one; when a read throws, the earlier ones keep their new
// texts.
void Abstracted_Class::Load_Text_Record(text_record::Record_Reader& file, std::initializer_list<Text_Field> fields) {
  Load_Common(file);
  for (const Text_Field& text : fields) file.Get_Text(*text.Field, text.Width);
  Load_Attributes(file);
}

// A negative width gives an empty string; without the max it would turn into a huge size.
std::u16string Blanks(std::int32_t width) { return std::u16string(static_cast<std::size_t>(std::max(width, 0)), u' '); }

// The result has exactly the given width, and longer text is cut without an error; Fit_Width is
// the version that refuses it. In a width of 3, "ab" followed by a surrogate pair becomes "ab" and
// one blank.
std::u16string Pad(std::u16string_view text, std::int32_t width) {
  std::u16string result = Blanks(width);
  std::size_t kept = std::min(text.size(), result.size());
  // A cut between the two halves of a pair would leave half a character.
  if (kept < text.size() && kept > 0 && text[kept - 1] >= 0xD800 && text[kept - 1] <= 0xDBFF) --kept;
  result.replace(0, kept, text.substr(0, kept));
  return result;
}

// Refuses line breaks and tabs among others. A field is one line of the record, so a line break
// inside it would shift all the lines that follow.
void Check_Text(std::u16string_view text, std::string_view field) {
  const auto control = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
  if (std::any_of(text.begin(), text.end(), control))
    throw errors::Data_Error(std::string(field) + " holds a control character");
}

std::u16string Fit(std::u16string_view text, std::int32_t width, std::string_view field) {
  Check_Text(text, field);
  return Fit_Width(text, width);
}

// Surplus blanks are dropped, other surplus characters are refused: in a width of 4, "abcd" with
// two blanks after it fits, while "abcd e" throws Length_Error with the length 6.
std::u16string Fit_Width(std::u16string_view text, std::int32_t width) {
  const std::size_t size = static_cast<std::size_t>(std::max(width, 0));
  if (text.size() > size && text.find_first_not_of(u' ', size) != std::u16string_view::npos)
    throw errors::Length_Error(Too_Long(text.find_last_not_of(u' ') + 1, size));
  return Pad(text, width);
}

std::string Too_Long(std::size_t length, std::size_t width) {
  return "a text of " + std::to_string(length) + " characters, longer than its field of " + std::to_string(width);
}

// Removes blanks at the end and leaves those in front. The result is a view into the caller's
// text, which must outlive it.
std::u16string_view Trimmed(std::u16string_view text) {
  const std::size_t last = text.find_last_not_of(u' ');
  return last == std::u16string_view::npos ? std::u16string_view() : text.substr(0, last + 1);
}

namespace {
// The place just after the Count-th blank, or npos when there are fewer.
std::size_t After_Blank(std::u16string_view line, int count) {
  std::size_t from = 0;
  // Every blank counts by itself: in "a  b", with two blanks, a count of 2 gives 3, the place of
  // b. A line that ends with the counted blank gives its own length, from which substr still
  // returns an empty text.
  for (int i = 0; i < count; ++i) {
    const std::size_t blank = line.find(u' ', from);
    if (blank == std::u16string_view::npos) return std::u16string_view::npos;
    from = blank + 1;
  }
  return from;
}
}  // namespace

// The word must be followed by a blank; one that ends the line is treated as absent and gives a
// field of blanks.
std::u16string Third_Word(std::u16string_view line, std::int32_t width, std::string_view field) {
  const std::size_t start = After_Blank(line, 2);
  if (start == std::u16string_view::npos) return Blanks(width);
  const std::size_t end = line.find(u' ', start);
  if (end == std::u16string_view::npos) return Blanks(width);
  return Fit(line.substr(start, end - start), width, field);
}

// Unlike Third_Word, takes the line to its end, inner blanks included. A count of 0 takes the
// whole line.
std::u16string Rest_After_Blank(std::u16string_view line, int count, std::int32_t width, std::string_view field) {
  const std::size_t start = After_Blank(line, count);
  if (start == std::u16string_view::npos) return Blanks(width);
  return Fit(line.substr(start), width, field);
}

// The number is optional: "create Thing" has one blank and gives 3, while "create Thing 2" gives
// 2. Everything after the second blank goes to Read_Integer, and 0 or 4 throws Range_Error.
std::int32_t Get_Arity(std::u16string_view line) {
  const std::size_t start = After_Blank(line, 2);
  if (start == std::u16string_view::npos) return 3;
  const std::int32_t arity = text_record::Read_Integer(text::Narrow(line.substr(start)));
  if (arity < 1 || arity > 3) throw errors::Range_Error("arity out of range 1 .. 3");
  return arity;
}

}  // namespace vx::classe
