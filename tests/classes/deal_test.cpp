/*
 * Checks the amounts and the value date of an account line. Line fills in the unit price, the rate
 * and the quantity; Compute_Total_HT has to run before Compute_Total_TTC, which adds the tax to
 * the total it left.
 */
#include <gtest/gtest.h>

#include "classes/deallines_class.hpp"
#include "classes/text_record.hpp"

namespace vx::classe::deallines_class {
namespace {

accoun::Account_Line_Type Line(std::int32_t unit_ht, std::uint16_t tva, std::int32_t quantity) {
  accoun::Account_Line_Type line;
  line.Unit_HT = unit_ht;
  line.TVA = tva;
  line.Quantity = quantity;
  return line;
}

TEST(Deal_Amounts, Tax_Is_Rounded_To_The_Nearest_Cent) {
  struct Case {
    std::int32_t unit_ht;
    std::uint16_t tva;
    std::int32_t quantity;
    std::int32_t total_ht;
    std::int32_t total_ttc;
  };
  // Amounts are in cents and rates in hundredths of a percent: 12'345 at 1'960 is 2'419.62 of tax,
  // rounded to 2'420, which gives 14'765.
  for (const Case& c :
       {Case{12'345, 2'000, 1, 12'345, 14'814}, Case{12'345, 1'960, 1, 12'345, 14'765},
        Case{1'099, 550, 3, 3'297, 3'478}, Case{-12'345, 2'000, 1, -12'345, -14'814}, Case{99, 2'000, 1, 99, 119},
        Case{12'345, 0, 1, 12'345, 12'345}, Case{9'009'009, 0, 111, 999'999'999, 999'999'999},
        Case{25, 2'000, 1, 25, 30}, Case{-25, 2'000, 1, -25, -30}}) {
    accoun::Account_Line_Type line = Line(c.unit_ht, c.tva, c.quantity);
    Compute_Total_HT(line);
    Compute_Total_TTC(line);
    EXPECT_EQ(line.Total_HT, c.total_ht) << c.unit_ht << " x " << c.quantity;
    EXPECT_EQ(line.Total_TTC, c.total_ttc) << c.unit_ht << " at " << c.tva;
  }
  EXPECT_EQ(Tax(12'345, 2'000), 2'469);
  EXPECT_EQ(Tax(12'345, 1'960), 2'420);
}

TEST(Deal_Amounts, Totals_Beyond_Their_Range_Are_Refused) {
  // 9'999'999 x 100'000 does not fit in 32 bits. The next product, 1'250'000'000, does, yet it is
  // above 999'999'999, the highest total accepted here. On that total a rate of 1 adds 100'000 and
  // is refused.
  accoun::Account_Line_Type overflow = Line(9'999'999, 0, 100'000);
  EXPECT_THROW(Compute_Total_HT(overflow), errors::Range_Error);
  accoun::Account_Line_Type out_of_range = Line(5'000'000, 0, 250);
  EXPECT_THROW(Compute_Total_HT(out_of_range), errors::Range_Error);
  accoun::Account_Line_Type with_tax = Line(9'009'009, 1, 111);
  Compute_Total_HT(with_tax);
  EXPECT_EQ(with_tax.Total_HT, 999'999'999);
  EXPECT_THROW(Compute_Total_TTC(with_tax), errors::Range_Error);
  accoun::Account_Line_Type top_with_rate = Line(9'009'009, 100, 111);
  Compute_Total_HT(top_with_rate);
  EXPECT_THROW(Compute_Total_TTC(top_with_rate), errors::Range_Error);
}

TEST(Deal_Amounts, Value_Date_Moves_By_Whole_Days) {
  accoun::Account_Line_Type line;
  line.Date_Opp = text_record::Read_Calendar("2024-03-01 12:00:00");
  for (auto [days, image] : {std::pair{0, "2024-03-01 12:00:00"}, std::pair{-120, "2023-11-02 12:00:00"},
                             std::pair{30, "2024-03-31 12:00:00"}}) {
    line.Days = days;
    // Counts from Date_Opp in each pass, not from the Date_Val of the pass before. Going back 120
    // days from 1 March 2024 crosses a 29-day February and ends on 2 November 2023.
    Compute_Value_Date(line);
    EXPECT_EQ(text_record::Calendar_Image(line.Date_Val), image);
  }
}

}  // namespace
}  // namespace vx::classe::deallines_class
