#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.hpp"

namespace vx::arrays {

// An array with its own bounds First .. Last, fixed at creation; indexing
// outside them is a Range_Error. Assigning one array to another needs equal
// lengths (the target keeps its bounds), so a holder's capacity never changes
// behind its back. Equality compares lengths and elements, not bounds; for
// elements that are shared_ptr this is identity, as the records want.
// Allocator places the elements.
template <typename T, typename Allocator = std::allocator<T>>
class Array {
 public:
  Array() : Array(1, 0) {}
  Array(int first, int last, const Allocator& allocator = Allocator()) : first_(first), items_(allocator) {
    if (last < first - 1) throw errors::Range_Error("array bounds out of order");
    items_.resize(static_cast<std::size_t>(last - first + 1));
  }
  Array(const Array&) = default;
  Array(Array&&) noexcept = default;
  Array& operator=(const Array& other) {
    Check_Length(other);
    items_ = other.items_;
    return *this;
  }
  Array& operator=(Array&& other) {
    Check_Length(other);
    items_ = std::move(other.items_);
    return *this;
  }
  ~Array() = default;

  int First() const { return first_; }
  int Last() const { return first_ + Length() - 1; }
  int Length() const { return static_cast<int>(items_.size()); }

  T& operator[](int index) { return items_[Position(index)]; }
  const T& operator[](int index) const { return items_[Position(index)]; }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  bool operator==(const Array& other) const { return items_ == other.items_; }

 private:
  std::size_t Position(int index) const {
    if (index < first_ || index > Last())
      throw errors::Range_Error("index " + std::to_string(index) + " outside " + std::to_string(first_) + " .. " +
                                std::to_string(Last()));
    return static_cast<std::size_t>(index - first_);
  }
  void Check_Length(const Array& other) const {
    if (other.Length() != Length()) throw errors::Range_Error("arrays of different lengths");
  }

  int first_;
  std::vector<T, Allocator> items_;
};

}  // namespace vx::arrays
