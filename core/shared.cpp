/*
 * Keeps each persistent variable in memory and in a file of its own, and converts between the two.
 * Form<T> gives each value type its stored size and its Encode and Decode; Persistent<T> adds the
 * file, the value in memory and the mutex. Read goes from file through Decode to memory, Write
 * from memory through Encode to the file. The bytes carry no tags or version, so Encode and Decode
 * of a form must agree on field order and widths, and changing either makes existing files
 * unreadable or misread.
 */
#include "core/shared.hpp"

#include <bit>
#include <cstring>

#include "core/errors.hpp"
#include "core/files.hpp"

namespace vx::shared {
namespace {

// Little-endian images of the value forms.
template <typename U>
void Put(std::string& bytes, U value) {
  // Lowest byte first whatever the byte order of the machine: 258 in 32 bits becomes 02 01 00 00.
  // Widening to 64 bits first keeps the shift count below the width of the operand.
  for (std::size_t i = 0; i < sizeof(U); ++i)
    bytes.push_back(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF));
}

// Reads sizeof(U) bytes and moves position past them, so successive calls walk through a record.
// Nothing here checks the length: Persistent::Read compares the file with Form<T>::Size before any
// decoding starts, and Size must therefore cover everything Decode reads.
template <typename U>
U Get(std::string_view bytes, std::size_t& position) {
  std::uint64_t value = 0;
  // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended and set
  // all the higher bits.
  for (std::size_t i = 0; i < sizeof(U); ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[position + i])) << (8 * i);
  position += sizeof(U);
  return static_cast<U>(value);
}

// Reads one byte that stands for a position in 0 .. last. Checking it here means the callers cast
// only positions that their enumeration has; what names the type in the message.
std::uint8_t Get_Position(std::string_view bytes, std::size_t& position, std::uint8_t last, const char* what) {
  const auto value = Get<std::uint8_t>(bytes, position);
  if (value > last) throw errors::Data_Error(std::string("no ") + what + " has the position " + std::to_string(value));
  return value;
}

// A natural count stored in 32 bits: a stored value beyond 31 bits is data
// no writer of ours produced.
std::uint32_t Get_Natural(std::string_view bytes, std::size_t& position, const char* what) {
  const auto value = Get<std::uint32_t>(bytes, position);
  // Tested on the raw unsigned value, so that a bad file is reported as Data_Error: 2147483647
  // passes, 2147483648 does not.
  if (!Natural_Type::In_Range(value))
    throw errors::Data_Error(std::string(what) + " " + std::to_string(value) + " beyond 2147483647");
  return value;
}

// Left undefined on purpose of safety at compile time: a Persistent of a type without its own form
// does not compile.
template <typename T>
struct Form;

template <>
struct Form<bool> {
  static constexpr std::size_t Size = 1;
  static void Encode(std::string& bytes, bool value) { Put<std::uint8_t>(bytes, value ? 1 : 0); }
  // Strict: a stored byte of 2 is an error, not true.
  static bool Decode(std::string_view bytes, std::size_t& p) { return Get_Position(bytes, p, 1, "Boolean") == 1; }
};

template <>
struct Form<std::int32_t> {
  static constexpr std::size_t Size = 4;
  static void Encode(std::string& bytes, std::int32_t value) { Put(bytes, static_cast<std::uint32_t>(value)); }
  static std::int32_t Decode(std::string_view bytes, std::size_t& p) {
    // The bits pass through the unsigned type unchanged: -1 is stored as FF FF FF FF and comes
    // back as -1.
    return static_cast<std::int32_t>(Get<std::uint32_t>(bytes, p));
  }
};

template <>
struct Form<Natural_Type> {
  static constexpr std::size_t Size = 4;
  static void Encode(std::string& bytes, Natural_Type value) { Put(bytes, static_cast<std::uint32_t>(value)); }
  static Natural_Type Decode(std::string_view bytes, std::size_t& p) { return Get_Natural(bytes, p, "count"); }
};

template <>
struct Form<float> {
  static constexpr std::size_t Size = 4;
  // Stores the bit pattern rather than a decimal text, so nothing is rounded on the way to the
  // file and back.
  static void Encode(std::string& bytes, float value) { Put(bytes, std::bit_cast<std::uint32_t>(value)); }
  static float Decode(std::string_view bytes, std::size_t& p) {
    return std::bit_cast<float>(Get<std::uint32_t>(bytes, p));
  }
};

template <>
struct Form<Player_Kind_Type> {
  static constexpr std::size_t Size = 1;
  static void Encode(std::string& bytes, Player_Kind_Type value) { Put(bytes, static_cast<std::uint8_t>(value)); }
  static Player_Kind_Type Decode(std::string_view bytes, std::size_t& p) {
    return static_cast<Player_Kind_Type>(Get_Position(bytes, p, 2, "player kind"));
  }
};

template <>
struct Form<Version_Record> {
  // Three counts of 4 bytes and one byte for the release: 3 * 4 + 1. It must change together with
  // Encode and Decode.
  static constexpr std::size_t Size = 13;
  static void Encode(std::string& bytes, const Version_Record& value) {
    Put(bytes, static_cast<std::uint32_t>(value.Major));
    Put(bytes, static_cast<std::uint32_t>(value.Minor));
    Put(bytes, static_cast<std::uint32_t>(value.Revision));
    Put(bytes, static_cast<std::uint8_t>(value.Release));
  }
  static Version_Record Decode(std::string_view bytes, std::size_t& p) {
    Version_Record value;
    // Each call advances p, so these statements must stay in the order in which Encode writes the
    // fields.
    value.Major = Get_Natural(bytes, p, "major version");
    value.Minor = Get_Natural(bytes, p, "minor version");
    value.Revision = Get_Natural(bytes, p, "revision");
    value.Release = static_cast<Release_Type>(Get_Position(bytes, p, 2, "release"));
    return value;
  }
};

template <>
struct Form<Date_Record> {
  // Three 4-byte fields and an 8-byte count: 3 * 4 + 8.
  static constexpr std::size_t Size = 20;
  static void Encode(std::string& bytes, const Date_Record& value) {
    Put(bytes, static_cast<std::uint32_t>(value.Year));
    Put(bytes, static_cast<std::uint32_t>(value.Month));
    Put(bytes, static_cast<std::uint32_t>(value.Day));
    // The bare tick count is stored without its unit, so another tick period for Duration would
    // change the meaning of existing files.
    Put(bytes, static_cast<std::uint64_t>(value.Seconds.count()));
  }
  static Date_Record Decode(std::string_view bytes, std::size_t& p) {
    Date_Record value;
    value.Year = static_cast<std::int32_t>(Get<std::uint32_t>(bytes, p));
    value.Month = static_cast<std::int32_t>(Get<std::uint32_t>(bytes, p));
    value.Day = static_cast<std::int32_t>(Get<std::uint32_t>(bytes, p));
    value.Seconds = Duration(static_cast<std::int64_t>(Get<std::uint64_t>(bytes, p)));
    return value;
  }
};

Version_Record Version_Of(std::uint32_t major, std::uint32_t minor, std::uint32_t revision, Release_Type release) {
  Version_Record version;
  version.Major = major;
  version.Minor = minor;
  version.Revision = revision;
  version.Release = release;
  return version;
}

}  // namespace

template <typename T>
std::filesystem::path Persistent<T>::Path() const {
  return files::In_Start_Directory(file_name_);
}

template <typename T>
T Persistent<T>::Read() {
  // Held across the file access too, so a Write by another thread through this object cannot fall
  // between loading the bytes and storing the value.
  const std::lock_guard lock(mutex_);
  const std::filesystem::path path = Path();
  std::error_code error;
  // With no file, the value in memory stands, be it the initial one or a later one. The error_code
  // form does not throw: a file whose status cannot be found out counts as absent.
  if (!std::filesystem::exists(path, error)) return value_;
  const std::string bytes = files::Read_All(path);
  // Only a short file is refused; bytes beyond Size are ignored. A version needs 13 bytes, so a
  // file of 12 ends here, before Get could read past the end.
  if (bytes.size() < Form<T>::Size)
    throw errors::End_Error(path.string() + " holds " + std::to_string(bytes.size()) + " bytes of " +
                            std::to_string(Form<T>::Size));
  std::size_t position = 0;
  // Decode throws before the assignment takes place, which is what keeps the old value when the
  // bytes are bad.
  value_ = Form<T>::Decode(bytes, position);
  return value_;
}

template <typename T>
void Persistent<T>::Write(const T& value) {
  const std::lock_guard lock(mutex_);
  value_ = value;
  Store_Locked();
}

template <typename T>
void Persistent<T>::Write() {
  const std::lock_guard lock(mutex_);
  Store_Locked();
}

// The caller holds mutex_. Taking it here again would be undefined, as a std::mutex is not
// recursive; both forms of Write lock first and then come here.
template <typename T>
void Persistent<T>::Store_Locked() {
  std::string bytes;
  Form<T>::Encode(bytes, value_);
  files::Write_Atomic(Path(), bytes);
}

template <typename T>
void Persistent<T>::Reset() {
  // Only memory is reset: if the file exists, the next Read brings the stored value back.
  const std::lock_guard lock(mutex_);
  value_ = initial_;
}

// The member templates are defined in this source file, so other sources can link only against the
// types listed here. A new value type needs both a Form and a line in this list.
template class Persistent<Version_Record>;
template class Persistent<bool>;
template class Persistent<Natural_Type>;
template class Persistent<std::int32_t>;
template class Persistent<float>;
template class Persistent<Player_Kind_Type>;
template class Persistent<Date_Record>;

// Each variable is a static local: it is built on the first call, once even when threads race for
// it, and every call returns the same object. The file name ties it to its stored value, so
// renaming it leaves the old file unread. The second argument counts until a file is read or a
// value is written.
Persistent<Version_Record>& Version() {
  static Persistent<Version_Record> variable("vx.shared.version", Version_Of(0, 7, 5, Release_Type::a));
  return variable;
}
Persistent<bool>& New_Action() {
  static Persistent<bool> variable("vx.shared.new_action", true);
  return variable;
}
Persistent<bool>& New_Description() {
  static Persistent<bool> variable("vx.shared.new_description", false);
  return variable;
}
Persistent<bool>& New_Version() {
  static Persistent<bool> variable("vx.shared.new_version", true);
  return variable;
}
Persistent<Natural_Type>& Max_Players() {
  static Persistent<Natural_Type> variable("vx.shared.max_players", 4u);
  return variable;
}
Persistent<Player_Kind_Type>& Player_Type() {
  static Persistent<Player_Kind_Type> variable("vx.shared.player_type", Player_Kind_Type::HUMAN_PLAYER);
  return variable;
}
Persistent<Date_Record>& Shared_Date() {
  static Persistent<Date_Record> variable("vx.shared.shared_date", Date_Record{});
  return variable;
}
Persistent<Date_Record>& Start_Date() {
  static Persistent<Date_Record> variable("vx.shared.start_date", Date_Record{});
  return variable;
}
Persistent<std::int32_t>& Sh_Sample_Max() {
  static Persistent<std::int32_t> variable("vx.shared.sh_sample_max", 112);
  return variable;
}
Persistent<std::int32_t>& Sh_Line_Width() {
  static Persistent<std::int32_t> variable("vx.shared.sh_line_width", 80);
  return variable;
}
Persistent<std::int32_t>& Sh_Max_Words() {
  static Persistent<std::int32_t> variable("vx.shared.sh_max_words", 1023);
  return variable;
}
Persistent<std::int32_t>& Sh_Hiddens() {
  static Persistent<std::int32_t> variable("vx.shared.sh_hiddens", 80);
  return variable;
}
Persistent<std::int32_t>& Sh_Epochs_Max() {
  static Persistent<std::int32_t> variable("vx.shared.sh_epochs_max", 10000);
  return variable;
}
Persistent<float>& Sh_Converged() {
  static Persistent<float> variable("vx.shared.sh_converged", 0.006f);
  return variable;
}
Persistent<bool>& Sh_Reused() {
  static Persistent<bool> variable("vx.shared.sh_reused", false);
  return variable;
}
Persistent<std::int32_t>& Sh_Samples_Max() {
  static Persistent<std::int32_t> variable("vx.shared.sh_samples_max", 64);
  return variable;
}

void Assign_Version(const Version_Record& version) {
  // All four fields under one lock and one write.
  Version().Write(version);
}

namespace testing {
// Each variable is locked and reset by itself, so another thread may see some reset and others not
// yet. A new variable has to be added here by hand.
void Reset_All() {
  Version().Reset();
  New_Action().Reset();
  New_Description().Reset();
  New_Version().Reset();
  Max_Players().Reset();
  Player_Type().Reset();
  Shared_Date().Reset();
  Start_Date().Reset();
  Sh_Sample_Max().Reset();
  Sh_Line_Width().Reset();
  Sh_Max_Words().Reset();
  Sh_Hiddens().Reset();
  Sh_Epochs_Max().Reset();
  Sh_Converged().Reset();
  Sh_Reused().Reset();
  Sh_Samples_Max().Reset();
}
}  // namespace testing

}  // namespace vx::shared
