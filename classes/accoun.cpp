#include "classes/accoun.hpp"

namespace vx::classe::accoun {

// Two separate readings of the clock, as the two dates are two fields.
Account_Line_Type::Account_Line_Type()
    : Date_Opp(Clock()), Date_Val(Clock()), Tag(Blanks(Tag_Length)), Peer(Blanks(Peer_Length)) {}

Account_State_Type::Account_State_Type() : Date(Clock()) {}

void Account_State_Type::Set_State(Time date, std::int64_t deal_in_ht, std::int64_t deal_in_ttc, std::int64_t tva_out,
                                   std::int64_t deal_out_ht, std::int64_t deal_out_ttc, std::int64_t tva_in,
                                   std::int64_t result) {
  Date = date;
  Deal_In_HT = deal_in_ht;
  Deal_In_TTC = deal_in_ttc;
  TVA_Out = tva_out;
  Deal_Out_HT = deal_out_ht;
  Deal_Out_TTC = deal_out_ttc;
  TVA_In = tva_in;
  Result = result;
}

}  // namespace vx::classe::accoun
