#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.hpp"

// What an operation hands back: its lines and, by kind, a few more fields.
// Copies share Lines, Arguments and the search texts (they are held by
// std::shared_ptr); Program and Output_File are copied as values.
namespace vx::result {

enum class Result_Kind_Type : std::uint8_t { FILE, SEARCH, SPAWN };
std::string_view Image(Result_Kind_Type kind);

// Growable wide lines indexed from 1; a new element is the empty string.
// Lines are added by amortised appends, so a runner that reads thousands of
// lines never copies the whole list to add one.
class Unbounded_Array {
 public:
  Unbounded_Array() = default;
  // Length elements, all empty.
  explicit Unbounded_Array(int length);

  int First() const { return 1; }
  int Last() const { return static_cast<int>(items_.size()); }
  int Length() const { return Last(); }
  bool Empty() const { return items_.empty(); }

  // Range_Error outside First .. Last.
  std::u16string& operator[](int index);
  const std::u16string& operator[](int index) const;

  void Append(std::u16string line);
  // The first Count lines removed (all of them when Count is larger): the
  // front of a bounded log.
  void Drop_First(int count);

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const Unbounded_Array&) const = default;

 private:
  std::vector<std::u16string> items_;
};
using Unbounded_Array_Access = std::shared_ptr<Unbounded_Array>;

// Copies Count elements from Source (starting at Source_First) to Target
// (starting at Target_First), element by element; correct when Source and
// Target are the same array and the two slices overlap. Range_Error when
// either slice leaves its array.
void Copy_Slice(Unbounded_Array& target, int target_first, const Unbounded_Array& source, int source_first,
                int count);

// The argument list of a spawned program, in order.
using Argument_List = std::vector<std::string>;
using Argument_List_Access = std::shared_ptr<Argument_List>;

// The common part. Its kind is fixed by the concrete class; the copy
// operations are protected so a result is never sliced to this part.
class Result_Record {
 public:
  virtual ~Result_Record() = default;

  const Result_Kind_Type Kind;
  Unbounded_Array_Access Lines;
  std::int32_t Number = 0;
  bool Marker = false;

  // Same kind, the very same Lines (or both absent), equal Number and Marker,
  // then the kind's own fields.
  bool operator==(const Result_Record& other) const;

 protected:
  explicit Result_Record(Result_Kind_Type kind) : Kind(kind) {}
  Result_Record(const Result_Record&) = default;
  // Kind stays: only records of one concrete class are assigned to each other.
  Result_Record& operator=(const Result_Record& other);

 private:
  // Called only when Kind, Lines, Number and Marker already agree.
  virtual bool Same_Fields(const Result_Record& other) const = 0;
};

class File_Result_Record final : public Result_Record {
 public:
  File_Result_Record() : Result_Record(Result_Kind_Type::FILE) {}

 private:
  bool Same_Fields(const Result_Record& other) const override;
};

class Search_Result_Record final : public Result_Record {
 public:
  Search_Result_Record() : Result_Record(Result_Kind_Type::SEARCH) {}

  // Compared by identity, like Lines.
  strings::Text_Access First_Text = strings::New_Text({});
  strings::Text_Access Second_Text;
  strings::Text_Access Third_Text;

 private:
  bool Same_Fields(const Result_Record& other) const override;
};

class Spawn_Result_Record final : public Result_Record {
 public:
  Spawn_Result_Record() : Result_Record(Result_Kind_Type::SPAWN) {}

  // -1: no process was started.
  std::int32_t Pid = -1;
  std::u16string Program;
  // Compared by identity.
  Argument_List_Access Arguments;
  std::u16string Output_File;
  bool Success = false;
  std::int32_t Return_Code = 0;
  bool Err_To_Out = false;

 private:
  bool Same_Fields(const Result_Record& other) const override;
};

// A result whose kind is chosen at run time.
using Wide_Result_Access = std::shared_ptr<Result_Record>;

// A new result of Kind with its initial values.
Wide_Result_Access New_Result(Result_Kind_Type kind);

}  // namespace vx::result
