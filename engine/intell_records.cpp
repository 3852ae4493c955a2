/*
 * Keeps a fixed-size, 1-based table of object references whose storage is either empty, meaning
 * all null, or exactly n_ entries long. Reading, writing and comparing all depend on that rule.
 */
#include "engine/intell_records.hpp"

#include "core/errors.hpp"

namespace vx::intell {

AI_Domain_Record::AI_Domain_Record(std::int32_t n) : n_(n) {
  if (n < 0) throw errors::Range_Error("a domain holds a negative number of references");
}

AI_Domain_Record& AI_Domain_Record::operator=(const AI_Domain_Record& other) {
  if (other.n_ != n_) throw errors::Range_Error("domains of different sizes");
  aiinfo::AIInfo_Record::operator=(other);
  references_ = other.references_;
  Count = other.Count;
  Proof = other.Proof;
  return *this;
}

void AI_Domain_Record::Check(std::int32_t index) const {
  if (index < 1 || index > n_) throw errors::Range_Error("domain reference out of range");
}

// While the table is empty this returns a shared static null. Such a reference does not follow a
// later Set_Reference, so fetch it again after a change.
const classe::Object_Access& AI_Domain_Record::Reference(std::int32_t index) const {
  static const classe::Object_Access none;
  Check(index);
  return references_.empty() ? none : references_[static_cast<std::size_t>(index - 1)];
}

void AI_Domain_Record::Set_Reference(std::int32_t index, classe::Object_Access object) {
  Check(index);
  // Storing null in an empty table changes nothing, so it allocates nothing.
  if (references_.empty()) {
    if (!object) return;
    references_.resize(static_cast<std::size_t>(n_));
  }
  references_[static_cast<std::size_t>(index - 1)] = std::move(object);
}

bool AI_Domain_Record::operator==(const AI_Domain_Record& other) const {
  if (n_ != other.n_ || !aiinfo::AIInfo_Record::operator==(other) || Count != other.Count || Proof != other.Proof)
    return false;
  // Compares through Reference, so an empty table equals an allocated one whose entries were all
  // set back to null.
  for (std::int32_t i = 1; i <= n_; ++i)
    if (Reference(i) != other.Reference(i)) return false;
  return true;
}

}  // namespace vx::intell
