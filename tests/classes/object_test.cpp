/*
 * Exercises the in-memory side of the class objects: default field values, assignment, equality,
 * shared ownership of children, and the limits kept by the vectors, coordinates and ranged fields.
 * Objects refer to their children through shared pointers, so several tests watch who owns a child
 * and when it goes. Two pieces of state outlive a single object, the clock that a Clock_Held can
 * pin and the terminal width that sets the length of a note. Tests that touch them put them back.
 * The last tests check the window layout of the accounting table against screen sizes.
 */
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "classes/accoun.hpp"
#include "tests/classes/sample_objects.hpp"

namespace vx::classe::test {
namespace {

using std::chrono::seconds;

TEST(Abstracted_Class, A_Fresh_Object_Has_The_Initial_Values) {
  // The creation time comes from the running clock, so it can't be compared with a fixed value.
  // Readings taken before and after construction bracket it instead.
  const Time before = Clock();
  contacts_class::Contact_Class contact;
  EXPECT_EQ(contact.Tag(), Class_Tag_Type::CONTACT);
  EXPECT_EQ(contact.Index, 1);
  EXPECT_EQ(contact.Name, Blanks(16));
  EXPECT_EQ(contact.Arity(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(contact.Position(i).Units(), 0u);
  EXPECT_EQ(contact.T, 0.0);
  EXPECT_TRUE(contact.Children.Is_Empty());
  EXPECT_EQ(contact.Attributes.N, 4);
  EXPECT_EQ(contact.Attributes.Last, 0);
  EXPECT_EQ(contact.Low, 0.0f);
  EXPECT_EQ(contact.High, 0.0f);
  EXPECT_GE(contact.Created, before);
  EXPECT_LE(contact.Created, Clock());
  // The empty spare array is held as no array: no storage per object.
  EXPECT_FALSE(contact.Spare_Array);
}

TEST(Clock_Held, The_Held_Time_Stands_Until_Released) {
  using std::chrono::sys_days;
  using namespace std::chrono_literals;
  const Time outer{sys_days(std::chrono::year(2001) / 2 / 3)};
  const Time inner{sys_days(std::chrono::year(2002) / 3 / 4)};
  const Time before = Clock();
  {
    // The hold lasts as long as this object, so the braces decide when the time is released.
    // Objects built meanwhile take the held time as their creation time.
    const Clock_Held held(outer);
    EXPECT_EQ(Clock(), outer);
    EXPECT_EQ(contacts_class::Contact_Class().Created, outer);
    {
      const Clock_Held nested(inner);
      EXPECT_EQ(Clock(), inner);
    }
    // Ending the inner hold brings back the outer time and not the running clock, so holds must
    // nest like scopes.
    EXPECT_EQ(Clock(), outer);
  }
  const Time after = Clock();
  EXPECT_GE(after, before);
  // Two quick readings may be equal, hence the GE above. The pause guarantees a difference before
  // the strict GT.
  std::this_thread::sleep_for(2ms);
  EXPECT_GT(Clock(), after) << "the clock runs again";
}

TEST(Abstracted_Class, A_Copy_Shares_Children_But_Not_The_Vector) {
  auto source = std::make_shared<notes_class::Note_Class>();
  for (int i = 0; i < 3; ++i) source->Children.Append(std::make_shared<cars_class::Car_Class>());
  notes_class::Note_Class target;
  target.Assign(*source);
  ASSERT_EQ(target.Children.Length(), 3);
  // The elements are compared as pointers: both vectors refer to the same three cars, which is
  // also why the two objects count as equal.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(target.Children.Element(i), source->Children.Element(i));
  EXPECT_EQ(target.Spare_Array, source->Spare_Array);
  EXPECT_TRUE(target == *source);
  // Appending to the target gives it 4 children while the source keeps 3. Only the references were
  // copied, into a vector of the target's own.
  target.Children.Append(std::make_shared<cars_class::Car_Class>());
  EXPECT_EQ(source->Children.Length(), 3);
  EXPECT_FALSE(target == *source);
  // Self-assignment must not empty the vector before reading from it; the 4 children have to
  // survive.
  target.Assign(target);
  EXPECT_EQ(target.Children.Length(), 4);
}

TEST(Abstracted_Class, Copying_Across_Classes_Is_Refused_And_Changes_Nothing) {
  notes_class::Note_Class note;
  note.Name = Pad(u"memo", 16);
  cars_class::Car_Class car;
  car.Name = Pad(u"car", 16);
  // A full copy made before the refused assignment shows that the failure came before the first
  // field was written.
  const cars_class::Car_Class before = car;
  EXPECT_THROW(car.Assign(note), errors::Range_Error);
  EXPECT_TRUE(car == before);
  // Two account classes share a unit but not a class.
  accounting::Personal_Account_Class personal;
  accounting::Saving_Account_Class saving;
  EXPECT_THROW(saving.Assign(personal), errors::Range_Error);
  // Comparing objects of different classes gives false, whereas assigning between them throws.
  EXPECT_FALSE(saving == personal);
}

TEST(Abstracted_Class, Equality_Looks_At_Every_Field) {
  cars_class::Car_Class car;
  cars_class::Car_Class copy = car;
  EXPECT_TRUE(copy == car);
  // Each step alters one field and then restores the copy from the original, so an inequality can
  // be due to that field alone.
  copy.Mark[0] = u'X';
  EXPECT_FALSE(copy == car);
  copy = car;
  copy.Spare_Array = std::make_shared<Spare_Array_Type>();
  EXPECT_FALSE(copy == car) << "the spare array compares by reference";
  copy = car;
  copy.High = 1.0f;
  EXPECT_FALSE(copy == car);
}

TEST(Abstracted_Class, Destroying_An_Object_Leaves_Its_Children_Alive) {
  auto child = std::make_shared<cars_class::Car_Class>();
  std::weak_ptr<cars_class::Car_Class> watch = child;
  {
    auto parent = std::make_shared<houses_class::House_Class>();
    parent->Children.Append(child);
    // Dropping the local pointer leaves the parent's vector as the sole owner, so the next check
    // proves that the vector really owns its elements.
    child.reset();
    EXPECT_FALSE(watch.expired());
    // This second reference keeps the child alive once the parent is gone. It ends with the block,
    // after which the weak pointer must have expired, or some owner has leaked.
    auto other = parent->Children.Element(1);
    parent.reset();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

TEST(Abstracted_Vectors, Holds_At_Most_24_References) {
  Abstracted_Vectors children;
  for (int i = 0; i < 24; ++i) children.Append(std::make_shared<events_class::Event_Class>());
  try {
    children.Append(std::make_shared<events_class::Event_Class>());
    // FAIL returns from the test, so reaching it ends the test at once. The handler then compares
    // the whole message, so changing its wording breaks this check.
    FAIL() << "a 25th child was accepted";
  } catch (const errors::Range_Error& error) {
    EXPECT_STREQ(error.what(), "Classes.Abstracted_Vectors.Append_Slow_Path: vector is already at its maximum length");
  }
  EXPECT_EQ(children.Length(), 24);
  try {
    children.Element(25);
    FAIL();
  } catch (const errors::Range_Error& error) {
    EXPECT_STREQ(error.what(), "Classes.Abstracted_Vectors.Element: Index is out of range");
  }
  const Object_Access third = children.Element(3);
  // Delete takes a first position and a count. Removing element 2 moves the old third element into
  // its place and leaves 23 elements.
  children.Delete(2, 1);
  EXPECT_EQ(children.Element(2), third);
  // The count may run past the end: from 23 elements, positions 20 to 23 go and 19 remain.
  // Starting at 20, one past the end, is then accepted and removes nothing, while 21 is refused.
  children.Delete(20, 10);
  EXPECT_EQ(children.Length(), 19);
  children.Delete(20, 1);
  EXPECT_THROW(children.Delete(21, 1), errors::Range_Error);
}

TEST(Position_Type, The_Largest_Coordinate_Is_One_Unit_Below_One) {
  EXPECT_EQ(Position_Type(131'071).Units(), 131'071u);
  EXPECT_THROW(Position_Type(131'072), errors::Range_Error);
  // One unit is 1/131072. 0.99999 * 131072 is about 131070.69, which rounds to 131071, while 0.5
  // gives exactly 65536.
  EXPECT_EQ(Position_Type::From_Value(0.99999L).Units(), 131'071u);
  EXPECT_THROW(Position_Type::From_Value(1.0L), errors::Range_Error);
  EXPECT_THROW(Position_Type::From_Value(-0.00001L), errors::Range_Error);
  EXPECT_EQ(Position_Type::From_Value(0.5L).Units(), 65'536u);
}

TEST(Class_Records, Initial_Values) {
  universe_class::Universe_Class universe;
  EXPECT_EQ(universe.Old, 13.0);
  EXPECT_EQ(universe.Origine.Arity(), 3);
  EXPECT_EQ(universe.Origine.T, 0.0);

  accounting::Personal_Account_Class personal;
  EXPECT_EQ(personal.Min, -20'000);
  EXPECT_EQ(personal.Max, 12'500'000);
  accounting::Enteprise_Account_Class enterprise;
  EXPECT_EQ(enterprise.Min, -20'000);
  // This limit doesn't fit in 32 bits, so the field needs a wider type.
  EXPECT_EQ(enterprise.Max, 12'500'000'000);
  accounting::Saving_Account_Class saving;
  EXPECT_EQ(saving.Min, 1'000u);
  EXPECT_EQ(saving.Max, 2'295'000u);
  EXPECT_EQ(saving.Spare_Amount, 9'000u);
  EXPECT_EQ(saving.Spare_Factor, 0.75f);

  plans_class::Plan_Class plan;
  EXPECT_EQ(plan.Period.count(), 0);
  EXPECT_EQ(plan.Description, Blanks(64));
  define::Define_Class definition;
  EXPECT_EQ(definition.Definitions.N, 7);
  EXPECT_EQ(Make(Class_Tag_Type::HOUSE)->Tag(), Class_Tag_Type::HOUSE);
}

TEST(Class_Records, Note_Length_Follows_The_Terminal_Width) {
  // The expected lengths follow width / 2 - 3 in whole numbers: 240 gives 117, 100 gives 47, 7
  // gives 0 and 8 gives 1.
  for (auto [width, length] : {std::pair{240, 117}, std::pair{100, 47}, std::pair{7, 0}, std::pair{8, 1}}) {
    notes_class::Set_Width(width);
    EXPECT_EQ(notes_class::L(), length);
    EXPECT_EQ(notes_class::Note_Class().Note.size(), static_cast<std::size_t>(length));
  }
  // The width is shared by the whole program, so it goes back to 240 for the tests that run later.
  notes_class::Set_Width(240);
}

TEST(Class_Records, Ranged_Fields_Refuse_Values_Where_They_Are_Stored) {
  contents_class::Content_Class content;
  content.Price = 99'999.99f;
  // The check happens on the store itself, and a refused value leaves the earlier one in place, as
  // the next line confirms.
  EXPECT_THROW(content.Price = 100'000.0f, errors::Range_Error);
  EXPECT_EQ(static_cast<float>(content.Price), 99'999.99f);
  // NaN compares false with everything, so a check that merely looks for values below or above the
  // limits would let it in.
  EXPECT_THROW(content.Price = std::numeric_limits<float>::quiet_NaN(), errors::Range_Error);
  account_lines_class::Acc_Line_Class line;
  // The range isn't symmetric: the lower limit is about ten times as far from zero as the upper
  // one, and lies outside 32 bits.
  line.Sum = -9'999'999'900;
  line.Sum = 999'999'900;
  EXPECT_THROW(line.Sum = 999'999'901, errors::Range_Error);
  // The low 32 bits of this value are all zero, so narrowing it before the range check would turn
  // it into an acceptable 0.
  EXPECT_THROW(accoun::Total_Type::Convert(std::int64_t{1} << 32), errors::Range_Error);
}

TEST(Accoun, A_New_Deal_Line_And_State) {
  const Time before = Clock();
  accoun::Account_Line_Type line;
  EXPECT_EQ(line.Acc_Num, 10);
  EXPECT_EQ(line.Quantity, 1);
  EXPECT_EQ(line.Unit_HT, 0);
  EXPECT_EQ(line.TVA, 0);
  EXPECT_EQ(line.Total_HT, 0);
  EXPECT_EQ(line.Total_TTC, 0);
  EXPECT_EQ(line.Days, 0);
  EXPECT_EQ(line.Tag, Blanks(16));
  EXPECT_EQ(line.Peer, Blanks(48));
  EXPECT_GE(line.Date_Opp, before);
  EXPECT_GE(line.Date_Val, line.Date_Opp);

  accoun::Account_State_Type state;
  EXPECT_GE(state.Date, before);
  // Seven different amounts make a swapped argument visible; the first, sixth and last are checked
  // by field.
  state.Set_State(At("2024-01-01 00:00:00"), 100, 200, 300, 400, 500, 600, 700);
  EXPECT_EQ(state.Date, At("2024-01-01 00:00:00"));
  EXPECT_EQ(state.Deal_In_HT, 100);
  EXPECT_EQ(state.TVA_In, 600);
  EXPECT_EQ(state.Result, 700);
}

TEST(Accounting_Windows, Columns_Side_By_Side_Up_To_The_Screen_Edge) {
  const windows_console::Windows_Console windows(67, 240);
  const Accounting_Windows_Type table(windows, 21, (240 - 2) / 2 + 3);
  EXPECT_EQ(table.Designation_Window.Line, 23);
  EXPECT_EQ(table.Designation_Window.Column, 122);
  EXPECT_EQ(table.Designation_Window.Height, 44);
  EXPECT_EQ(table.Designation_Window.Width, 24);
  EXPECT_EQ(table.Account_Window.Column, 146);
  EXPECT_EQ(table.Total_TTC_Window.Column, 202);
  EXPECT_EQ(table.Peer_Window.Column, 218);
  EXPECT_EQ(table.Peer_Window.Width, 21);
  EXPECT_EQ(table.Peer_Window.Column + table.Peer_Window.Width - 1, 238);
  EXPECT_EQ(table.Peer_Window.Border_Color, windows_console::Color_Type::CYAN);
  EXPECT_EQ(table.Peer_Window.Box_Color, windows_console::Color_Type::RED);
}

TEST(Accounting_Windows, A_Screen_Too_Small_Is_Refused) {
  EXPECT_THROW(Accounting_Windows_Type(windows_console::Windows_Console(67, 80), 21, 42), errors::Range_Error);
  // The height is the number of screen lines less 23: 24 lines would leave 1, which is refused,
  // and 25 leave 2, which is accepted.
  EXPECT_THROW(Accounting_Windows_Type(windows_console::Windows_Console(24, 240), 21, 122), errors::Range_Error);
  EXPECT_EQ(Accounting_Windows_Type(windows_console::Windows_Console(25, 240), 21, 122).Peer_Window.Height, 2);
  // The peer window starts 96 columns after the first, here at 201, and ends two columns before
  // the screen width. With 207 columns that leaves 201 to 205, five columns; 206 would leave four,
  // and that is refused.
  EXPECT_NO_THROW(Accounting_Windows_Type(windows_console::Windows_Console(25, 207), 21, 105));
  EXPECT_THROW(Accounting_Windows_Type(windows_console::Windows_Console(25, 206), 21, 105), errors::Range_Error);
}

}  // namespace
}  // namespace vx::classe::test
