/*
 * Declares a car with three texts of equal width, and the functions that create and print one.
 */
#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::cars_class {

// One constant serves Mark, Genre and Immat; changing it changes the initial blanks, the fitting
// and the reading of all three together.
inline constexpr std::int32_t Field_Length = 16;

class Car_Class : public Organizer_Class<Car_Class> {
 public:
  Car_Class();

  std::u16string Mark;
  // Plain text, unlike the animal's genre.
  std::u16string Genre;
  std::u16string Immat;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // Trailing blanks count, which works because the constructor and Create both pad to
  // Field_Length.
  bool Fields_Equal(const Car_Class& other) const {
    return Mark == other.Mark && Genre == other.Genre && Immat == other.Immat;
  }
};

std::shared_ptr<Car_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                  std::u16string_view name, std::u16string_view mark, std::u16string_view genre,
                                  std::u16string_view immat);
view::View_Result Print(const Car_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::cars_class
