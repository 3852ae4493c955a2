/*
 * Declares the plan record and the functions that reset, build and show it. The end date is a
 * stored result, not an input: code that changes Plan_Date or Period directly has to set End_Date
 * as well.
 */
#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::plans_class {

// Print splits the text as 24 + 40, so a new length needs a new split there.
inline constexpr std::int32_t Description_Length = 64;

class Plan_Class : public Organizer_Class<Plan_Class> {
 public:
  Plan_Class();

  Time Plan_Date;
  // Plan_Date + Period, kept so by creation and load.
  Time End_Date;
  Duration Period{0};
  std::u16string Description;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // The end date is compared too, so two plans with equal date and period still differ if one end
  // was set apart.
  bool Fields_Equal(const Plan_Class& other) const {
    return Plan_Date == other.Plan_Date && End_Date == other.End_Date && Period == other.Period &&
           Description == other.Description;
  }
};

// Every initial value of a plan, the common record's included.
void Init_Plan(Plan_Class& plan);

std::shared_ptr<Plan_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                   std::u16string_view name, Time plan_date, Duration period,
                                   std::u16string_view description);
view::View_Result Print(const Plan_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::plans_class
