#pragma once

#include "core/errors.hpp"

// Root of the reusable components. None of the components of the console
// library raises these; they are part of the root's interface.
namespace dovevero {

class Too_Short : public vx::errors::Length_Error {
 public:
  using Length_Error::Length_Error;
};

class Storage_Exhausted : public vx::errors::Impl_Limit {
 public:
  using Impl_Limit::Impl_Limit;
};

class Full : public vx::errors::Capacity_Error {
 public:
  using Capacity_Error::Capacity_Error;
};

class Empty : public vx::errors::Range_Error {
 public:
  using Range_Error::Range_Error;
};

}  // namespace dovevero
