#pragma once

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_source.hpp"

// A full-screen numbered menu on the ANSI terminal that returns the number
// the user types. An instance fixes the largest number of choices and the
// longest text; its menus are built against those limits.
namespace dovevero::menu_handler {

class Menu_Handler;

// Texts are 8-bit (Latin-1). Range_Error when a limit is passed.
class Menu_Record {
 public:
  Menu_Record(const Menu_Handler& handler, int num_choices);

  int Num_Choices() const { return static_cast<int>(choices_.size()); }
  const std::string& Header() const { return header_; }
  void Set_Header(std::string_view header);
  // Choices are numbered from 1.
  const std::string& Choice(int number) const;
  void Set_Choice(int number, std::string_view text);

  // A choice number that accepts only the menu's own choices, 1 ..
  // Num_Choices (Range_Error otherwise), so Get_Choice never answers with
  // a number the menu does not show.
  class Choice_Number {
   public:
    explicit Choice_Number(int last) : last_(last) {}
    Choice_Number& operator=(int number);
    operator int() const { return value_; }  // NOLINT(google-explicit-constructor)

   private:
    int last_;
    int value_ = 1;
  };

  bool Has_Default = false;
  Choice_Number Default_Choice;

 private:
  int max_length_;
  std::string header_;
  std::vector<std::string> choices_;
};

class Menu_Handler {
 public:
  // Both at least 1 (Range_Error otherwise). Answers are read from Input.
  Menu_Handler(int max_choices, int max_length, std::istream& input = vx::console::Console_Stream());

  int Max_Choices() const { return max_choices_; }
  int Max_Length() const { return max_length_; }

  // Draws the menu, reads answers until one is acceptable and returns it;
  // the menu stays on the screen. The end of the input raises End_Error.
  int Get_Choice(const Menu_Record& menu) const;

 private:
  int max_choices_;
  int max_length_;
  std::istream& input_;
};

}  // namespace dovevero::menu_handler
