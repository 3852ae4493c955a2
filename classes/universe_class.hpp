#pragma once

#include "classes/classe.hpp"
#include "classes/view.hpp"

namespace vx::classe::universe_class {

class Universe_Class : public Organizer_Class<Universe_Class> {
 public:
  Universe_Class();

  double Old = 13.0;
  // The universe's own origin; the coordinates it inherits are kept nowhere.
  Coordonate_Type Origine{3};

  void Save(text_record::Record_Writer& file) const override;
  void Load(text_record::Record_Reader& file) override;
  bool Fields_Equal(const Universe_Class& other) const { return Old == other.Old && Origine == other.Origine; }
};

// A new universe, always named "Universe", shown in the short view.
std::shared_ptr<Universe_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window);
view::View_Result Print(const Universe_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base);
std::u16string Help(const window::Window& the_window, const windows_console::Window_Type& window);

}  // namespace vx::classe::universe_class
