/*
 * Makes, stores and shows a content, which adds a price and a description to the common record.
 * Save and Load must keep the same order of lines: common lines, price, description, attributes.
 * Create fills a new object from values already parsed and passes it to Print.
 */
#include "classes/contents_class.hpp"

#include <cfloat>

#include "classes/text_record.hpp"
#include "core/text.hpp"

namespace vx::classe::contents_class {

Content_Class::Content_Class() : Organizer_Class(Class_Tag_Type::CONTENT), Description(Blanks(Description_Length)) {}

void Content_Class::Save(text_record::Record_Writer& file) const {
  Save_Common(file);
  file.Put_Line(text_record::Record_Short_Real_Image(Price));
  file.Put_Line(Description);
  Save_Attributes(file);
}

void Content_Class::Load(text_record::Record_Reader& file) {
  Load_Common(file);
  const long double price = file.Get_Real();
  // Written as a negated test so that a NaN, which fails every comparison, is refused too. The
  // upper limit keeps the cast to float below within the range a float can hold.
  if (!(price >= 0.0L && price <= static_cast<long double>(FLT_MAX))) throw errors::Range_Error("price out of range");
  Price = static_cast<float>(price);
  Description = file.Get_Text(Description_Length);
  Load_Attributes(file);
}

std::shared_ptr<Content_Class> Create(const window::Window& the_window, const windows_console::Window_Type& window,
                                      std::u16string_view name, std::u16string_view description, float price) {
  auto object = std::make_shared<Content_Class>();
  // Fitted before the name, so when both are too long the error is about the description.
  object->Description = Fit(description, Description_Length, "Description");
  object->Price = price;
  object->Name = Fit(name, Name_Length, "Name");
  Print(*object, the_window, window, 1);
  return object;
}

view::View_Result Print(const Content_Class& object, const window::Window& the_window,
                        const windows_console::Window_Type& window, std::int32_t base) {
  const view::View_Writer view(the_window, window, base);
  view.Put_Header(object);
  view.Put(4, "Price    : ", text_record::Short_Real_Image(object.Price));
  view.Put(5, u"Descrip : ");
  // Trimmed drops the blanks that pad the description to its full width.
  view.Put(5, Trimmed(object.Description), 13);
  return view.Finish(object, 7);
}

}  // namespace vx::classe::contents_class
