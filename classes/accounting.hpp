/*
 * Declares three account classes of the same shape, a lower and an upper amount with a spare one,
 * each with the integer type its amounts need, and the functions that create, print and explain
 * them. Each class passes itself to Organizer_Class as the template argument and supplies Save,
 * Load and a Fields_Equal for its own fields. The fields common to all objects are compared by
 * Header_Equals in the base.
 */
#pragma once

#include <cstdint>

#include "classes/classe.hpp"
#include "classes/view.hpp"

// The three account classes. Their amounts count hundredths and are neither
// saved nor loaded: a loaded account takes its class's initial amounts.
namespace vx::classe::accounting {

class Personal_Account_Class : public Organizer_Class<Personal_Account_Class> {
 public:
  Personal_Account_Class();

  std::int32_t Min = -200'00;
  // 125,000.00 is stored as 12,500,000. A 32-bit integer of hundredths reaches 21,474,836.47, so
  // this class has room to spare.
  std::int32_t Max = 125'000'00;
  // Takes part in Fields_Equal, although the record and the printed view leave it out.
  std::int32_t Spare_Amount = -200'00;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // An account whose amounts were changed differs from its own reloaded copy, since the copy has
  // the initial amounts again.
  bool Fields_Equal(const Personal_Account_Class& other) const {
    return Min == other.Min && Max == other.Max && Spare_Amount == other.Spare_Amount;
  }
};

class Enteprise_Account_Class : public Organizer_Class<Enteprise_Account_Class> {
 public:
  Enteprise_Account_Class();

  std::int64_t Min = -200'00;
  // 125,000,000.00 is stored as 12,500,000,000, which is beyond 32 bits; this is why the class
  // uses 64-bit amounts.
  std::int64_t Max = 125'000'000'00;
  std::int64_t Spare_Amount = -200'00;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Enteprise_Account_Class& other) const {
    return Min == other.Min && Max == other.Max && Spare_Amount == other.Spare_Amount;
  }
};

class Saving_Account_Class : public Organizer_Class<Saving_Account_Class> {
 public:
  Saving_Account_Class();

  // Unsigned, so this class cannot hold a negative amount, and a subtraction that goes below zero
  // wraps to a large value.
  std::uint32_t Min = 10'00;
  std::uint32_t Max = 22'950'00;
  std::uint32_t Spare_Amount = 90'00;
  // 0.75 is exact in binary, so the equality test on the untouched value is exact too.
  float Spare_Factor = 0.75f;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Saving_Account_Class& other) const {
    return Min == other.Min && Max == other.Max && Spare_Amount == other.Spare_Amount &&
           Spare_Factor == other.Spare_Factor;
  }
};

// The returned object has already been shown in the window; the caller need not print it again.
std::shared_ptr<Personal_Account_Class> Create_Personal(const window::Window& the_window,
                                                        const windows_console::Window_Type& window,
                                                        std::u16string_view name);
std::shared_ptr<Enteprise_Account_Class> Create_Enteprise(const window::Window& the_window,
                                                          const windows_console::Window_Type& window,
                                                          std::u16string_view name);
std::shared_ptr<Saving_Account_Class> Create_Saving(const window::Window& the_window,
                                                    const windows_console::Window_Type& window,
                                                    std::u16string_view name);
view::View_Result Print_Personal(const Personal_Account_Class& object, const window::Window& the_window,
                                 const windows_console::Window_Type& window, std::int32_t base);
view::View_Result Print_Enteprise(const Enteprise_Account_Class& object, const window::Window& the_window,
                                  const windows_console::Window_Type& window, std::int32_t base);
view::View_Result Print_Saving(const Saving_Account_Class& object, const window::Window& the_window,
                               const windows_console::Window_Type& window, std::int32_t base);
std::u16string Help_Personal(const window::Window& the_window, const windows_console::Window_Type& window);
std::u16string Help_Enteprise(const window::Window& the_window, const windows_console::Window_Type& window);
std::u16string Help_Saving(const window::Window& the_window, const windows_console::Window_Type& window);
// Everything after the second blank of a create line, into a name of 16.
std::u16string Get_Name(std::u16string_view line);

}  // namespace vx::classe::accounting
