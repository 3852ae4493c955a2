/*
 * Draws objects and help screens as labelled lines of a console window. Each line goes through the
 * first View_Writer::Put, which turns a relative line into a window line, clips it and hands the
 * text to the window layer. A full view is Put_Header, the class's own lines, then Finish, which
 * adds the attributes and reports where the view ended.
 */
#include "classes/view.hpp"

#include <algorithm>
#include <limits>

#include "classes/text_record.hpp"
#include "console/shown_text.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::classe::view {

// The window description is copied but the_window is held by reference, so it must outlive the
// writer.
View_Writer::View_Writer(const window::Window& the_window, const windows_console::Window_Type& window,
                         std::int32_t base)
    : the_window_(the_window), window_(window), base_(base) {}

std::int32_t View_Writer::Line(std::int32_t k) const {
  std::int32_t line = 0;
  if (__builtin_add_overflow(base_, k, &line)) throw errors::Range_Error("view line beyond the integer range");
  return line;
}

void View_Writer::Put(std::int32_t k, std::u16string_view text, std::int32_t column, Color_Type color) const {
  const std::int32_t line = Line(k);
  // A view taller or wider than its window shows what fits: the lines
  // below its last line are left out and a line is cut at its edge. Names,
  // notes and values are the user's text: none of it drives the terminal.
  const std::int32_t last_line = std::min<std::int32_t>(the_window_.Lines_Max(), window_.Height - 2);
  // Two less than the size on each axis: a Width of 80 gives at most column 78, so text starting
  // at column 3 has 78 - 3 + 1 = 76 columns.
  const std::int32_t last_column = std::min<std::int32_t>(the_window_.Columns_Max(), window_.Width - 2);
  if (line < 1 || line > last_line || column < 1 || column > last_column) return;
  // Converted before it is cut, so that the width is measured on the text as it will be shown.
  const std::u16string shown = console::Shown_Text(text, console::Colours_Type::SHOWN);
  the_window_.Windows().Put_Text(window_, line, column, color,
                                 console::Fit_Columns(shown, last_column - column + 1, console::Colours_Type::SHOWN));
}

void View_Writer::Put(std::int32_t k, std::string_view label, std::u16string_view value) const {
  Put(k, text::Widen(label) + std::u16string(value));
}

void View_Writer::Put(std::int32_t k, std::string_view label, std::string_view value) const {
  Put(k, text::Widen(label) + text::Widen(value));
}

void View_Writer::Put_Header(const Abstracted_Class& object) const {
  Put(1, "Index   : ", text::Integer_Image(object.Index));
  Put(2, "Created : ", text_record::Calendar_Image(object.Created));
  Put(3, "Name    : ", object.Name);
}

View_Result View_Writer::Finish(const Abstracted_Class& object, std::int32_t d) const {
  Put(d, "Definition ", object.Name);
  // Attributes are numbered from 1; with Last at 0 the definition line ends the view.
  for (std::int32_t i = 1; i <= object.Attributes.Last; ++i) {
    const attrib::Attribut_Record& item = object.Attributes.Items[i];
    // The whole line is passed as the label, and the empty value selects the 8-bit overload.
    Put(d + i, "Attr " + text::Integer_Image(i) + " : " + item.Get_Name() + "=" + item.Value_Image(),
        std::string_view());
  }
  // Counted from the attributes, not from what was drawn, so it can lie below the window's last
  // visible line.
  return {Line(d + object.Attributes.Last), object.Name};
}

void Short_View(const window::Window& the_window, const windows_console::Window_Type& window,
                const Abstracted_Class& object, std::u16string_view line_4) {
  const View_Writer view(the_window, window, 0);
  view.Put(2, "Created : ", text_record::Calendar_Image(object.Created));
  view.Put(3, "Name    : ", object.Name);
  if (!line_4.empty()) view.Put(4, line_4);
}

std::u16string Help_Screen(const window::Window& the_window, const windows_console::Window_Type& window,
                           std::initializer_list<std::string_view> lines) {
  const View_Writer view(the_window, window, 0);
  std::int32_t line = 2;
  for (std::string_view text : lines) {
    view.Put(line, text::Widen(text), 3, line == 2 ? Color_Type::RED : Color_Type::CYAN);
    ++line;
  }
  return Pad(u"help", Name_Length);
}

std::string Elapsed_Image(Duration period) {
  const auto count = period.count();
  // The magnitude is taken in unsigned arithmetic because negating the smallest signed count would
  // overflow.
  const std::uint64_t nanoseconds =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  // Fractions of a second are dropped: 3725.9 s gives 3725, shown as 01:02:05. A negative period
  // under one second still keeps its sign, as "-00:00:00".
  const std::uint64_t total = nanoseconds / 1'000'000'000u;
  std::string image = count < 0 ? "-" : "";
  text::Append_Zero_Padded(image, total / 3600, 2);
  image += ':';
  text::Append_Zero_Padded(image, total / 60 % 60, 2);
  image += ':';
  text::Append_Zero_Padded(image, total % 60, 2);
  return image;
}

}  // namespace vx::classe::view
