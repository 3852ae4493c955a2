/*
 * Declares the content object, whose price is held in a range-bound type and whose description has
 * a fixed width. Organizer_Class supplies its copying and equality, and Create and Print connect
 * it to a view window.
 */
#pragma once

#include "classes/classe.hpp"
#include "classes/ranged.hpp"
#include "classes/view.hpp"

namespace vx::classe::contents_class {

inline constexpr std::int32_t Description_Length = 50;
// Up to the float nearest to 99,999.99.
struct Price_Bounds {
  static constexpr float First = 0.0f;
  // Floats of this size lie 1/128 apart, so the bound is really 99,999.9921875.
  static constexpr float Last = 99'999.99f;
};
using Price_Type = ranged::Bounded<float, Price_Bounds>;

class Content_Class : public Organizer_Class<Content_Class> {
 public:
  Content_Class();

  Price_Type Price = 0.0f;
  std::u16string Description;

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  // Equals calls this after it has matched the class and the common header, so just the content's
  // own fields are compared here, the price exactly.
  bool Fields_Equal(const Content_Class& other) const {
    return Price == other.Price && Description == other.Description;
  }
};

std::shared_ptr<Content_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                      std::u16string_view name, std::u16string_view description, float price);
view::View_Result Print(const Content_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);

}  // namespace vx::classe::contents_class
