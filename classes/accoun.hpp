/*
 * Holds the data of one deal line and of one dated summary of deals. The line's numbers are
 * declared through the Ranged aliases, so each field's bounds stand in its type, while the summary
 * uses plain 64-bit integers without bounds. Both types start with the clock's time in their dates
 * and compare field by field, dates included.
 */
#pragma once

#include <cstdint>
#include <string>

#include "classes/classe.hpp"
#include "classes/ranged.hpp"

// The content of a deal and an accounting state. Amounts count hundredths of
// a currency unit: 99,999.99 is the integer 9,999,999.
namespace vx::classe::accoun {

using ranged::Ranged;

inline constexpr std::int32_t Tag_Length = 16;
inline constexpr std::int32_t Peer_Length = 48;

using Acc_Num_Type = Ranged<std::int32_t, 10, 899'999>;
using Unit_HT_Type = Ranged<std::int32_t, -9'999'999, 9'999'999>;
using TVA_Type = Ranged<std::uint16_t, 0, 4'999>;
using Quantity_Type = Ranged<std::int32_t, 1, 100'000>;
using Total_Type = Ranged<std::int32_t, -999'999'999, 999'999'999>;
using Days_Type = Ranged<std::int32_t, -120, 120>;

class Account_Line_Type {
 public:
  // Under a Clock_Held both dates of a new line come out equal; otherwise the second reading may
  // be later than the first.
  Account_Line_Type();
  virtual ~Account_Line_Type() = default;
  Account_Line_Type(const Account_Line_Type&) = default;
  Account_Line_Type& operator=(const Account_Line_Type&) = default;

  Time Date_Opp;
  Time Date_Val;
  std::u16string Tag;
  // Starts at 10 because zero lies below the range of Acc_Num_Type.
  Acc_Num_Type Acc_Num = 10;
  Unit_HT_Type Unit_HT = 0;
  TVA_Type TVA = 0;
  // Starts at 1, the lowest quantity the range allows.
  Quantity_Type Quantity = 1;
  Total_Type Total_HT = 0;
  Total_Type Total_TTC = 0;
  Days_Type Days = 0;
  std::u16string Peer;

  bool operator==(const Account_Line_Type&) const = default;
};

class Account_State_Type {
 public:
  Account_State_Type();
  virtual ~Account_State_Type() = default;
  Account_State_Type(const Account_State_Type&) = default;
  Account_State_Type& operator=(const Account_State_Type&) = default;

  Time Date;
  std::int64_t Deal_In_HT = 0;
  std::int64_t Deal_In_TTC = 0;
  std::int64_t TVA_Out = 0;
  std::int64_t Deal_Out_HT = 0;
  std::int64_t Deal_Out_TTC = 0;
  std::int64_t TVA_In = 0;
  // Set_State takes this from its caller like the other amounts; it is not computed from them.
  std::int64_t Result = 0;

  // Stores the date and the seven amounts in field order; checks nothing.
  virtual void Set_State(Time date, std::int64_t deal_in_ht, std::int64_t deal_in_ttc, std::int64_t tva_out,
                         std::int64_t deal_out_ht, std::int64_t deal_out_ttc, std::int64_t tva_in, std::int64_t result);

  bool operator==(const Account_State_Type&) const = default;
};

}  // namespace vx::classe::accoun
