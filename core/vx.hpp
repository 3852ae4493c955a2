#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/arrays.hpp"
#include "core/ranged.hpp"

// Root types shared by every subsystem.
namespace vx {

// Signed 64-bit count of nanoseconds.
using Duration = std::chrono::nanoseconds;

enum class Class_Tag_Type : std::uint8_t {
  NULL_TAG,
  UNIVERSE,
  ANIMAL,
  CONTENT,
  PLANNING,
  PLAN,
  ACTIVITY,
  EVENT,
  NOTE,
  PERSO_AC,
  DEF_CLASS,
  ACC_LINE,
  DEAL,
  ENTEP_AC,
  CONTACT,
  CAR,
  HOUSE,
  SAVED_AC
};
std::string_view Image(Class_Tag_Type tag);
// Range_Error when the text names no tag.
Class_Tag_Type Class_Tag_Value(std::string_view image);

class Abstract_Object {
 public:
  virtual ~Abstract_Object() = default;
  Class_Tag_Type Class = Class_Tag_Type::NULL_TAG;
  float Low = 0.0f;
  float High = 0.0f;
  bool operator==(const Abstract_Object& other) const {
    return Class == other.Class && Low == other.Low && High == other.High;
  }
};

struct Date_Record {
  std::int32_t Year = 0;
  std::int32_t Month = 0;
  std::int32_t Day = 0;
  // The most negative value marks a date that was never set.
  Duration Seconds = Duration::min();
  bool operator==(const Date_Record&) const = default;
};

// A count that never goes negative and stays within 31 bits, as the files
// and the other programs that read these values expect.
using Natural_Type = ranged::Ranged<std::uint32_t, 0, 2'147'483'647>;

struct Oclock_Record {
  Natural_Type Hour = 0u;
  Natural_Type Minute = 0u;
  Natural_Type Second = 0u;
  bool operator==(const Oclock_Record&) const = default;
};

class Ranked_Class : public Abstract_Object {
 public:
  Date_Record Date;
  Oclock_Record Clock;
  std::int32_t Attrib_Nb = 0;
  bool Flag_1 = false;
  bool Flag_2 = false;
  bool Is_Credit = false;
  bool Is_Debit = false;
  float Saved_Sold = 0.0f;
  float Personal_Sold = 0.0f;
  float Enterprise_Sold = 0.0f;
  bool operator==(const Ranked_Class& other) const {
    return Abstract_Object::operator==(other) && Date == other.Date && Clock == other.Clock &&
           Attrib_Nb == other.Attrib_Nb && Flag_1 == other.Flag_1 && Flag_2 == other.Flag_2 &&
           Is_Credit == other.Is_Credit && Is_Debit == other.Is_Debit && Saved_Sold == other.Saved_Sold &&
           Personal_Sold == other.Personal_Sold && Enterprise_Sold == other.Enterprise_Sold;
  }
};

// The release letters 'r', 'a' and 'b', positions 0 to 2.
enum class Release_Type : std::uint8_t { r, a, b };
char Letter(Release_Type release);
// Range_Error for any other letter.
Release_Type Release_From_Letter(char letter);

class Version_Record {
 public:
  virtual ~Version_Record() = default;
  Natural_Type Major = 0u;
  Natural_Type Minor = 0u;
  Natural_Type Revision = 0u;
  Release_Type Release = Release_Type::r;
  // "Major.Minor.Revision" followed by the release letter, such as 0.7.5a.
  virtual std::string Image() const;
  bool operator==(const Version_Record& other) const {
    return Major == other.Major && Minor == other.Minor && Revision == other.Revision && Release == other.Release;
  }
};

enum class Cmd_Type : std::uint8_t { NULL_CMD, SEND, SAY, THINK, READ };
enum class Player_Kind_Type : std::uint8_t { NULL_PLAYER, HUMAN_PLAYER, MACHINE_PLAYER };
enum class Term_Type : std::uint8_t { LINUX, FVWM1, UNCKNOW, MS };
std::string_view Image(Player_Kind_Type kind);
std::string_view Image(Term_Type term);
Term_Type Term_Value(std::string_view image);

// Value ranges of the seventeen organizer classes, rows 1 to 17 in tag order.
class Class_Range_Table {
 public:
  const Abstract_Object& operator[](int row) const;
  static constexpr int First = 1;
  static constexpr int Last = 17;
};
extern const Class_Range_Table Class_Ranges;

// An array indexed from First of references that may be absent.
using Ranked_Array = arrays::Array<std::shared_ptr<Ranked_Class>>;

// The process-wide table of 17 default ranked objects.
const std::shared_ptr<Ranked_Array>& Ranked_Table();

void Build_Ranked_Table(const std::shared_ptr<Ranked_Array>& table);
// Stable insertion sort by the width of each entry's range (High - Low).
void Sort_Ranked(const std::shared_ptr<Ranked_Array>& table);
std::int32_t Bit_Length(std::int32_t n);

inline constexpr std::string_view Product_Name = "vexmor";
inline constexpr std::string_view Home_Variable = "HOME";
inline constexpr std::string_view Path_Variable = "PATH";
inline constexpr std::string_view Shell_Outfile = ".shell_outfile.txt";
// Latin-1 texts: the accented letters are single bytes.
inline constexpr std::string_view War_Sentence_Fr =
    "nous avons la guerre et nous ignorons l amour hors de raison et hord de lib\xE9rt\xE9 dans la d\xE9"
    "faite ! ";
inline constexpr std::string_view Peace_Sentence_Fr =
    "nous avons la paix et nous connaissons l ammour dans la raison et dans la libert\xE9 avec l \xE9"
    "nergie et avec la volont\xE9 ! ";
inline constexpr std::string_view War_Sentence =
    "we have the war and we uncknow the love out the reason and out the freedom in the loose ! ";
inline constexpr std::string_view Peace_Sentence =
    "we have the peace and we know the love in the reason and in the freedom with the power and with the will "
    "! ";

}  // namespace vx
