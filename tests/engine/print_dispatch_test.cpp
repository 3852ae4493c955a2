/*
 * Checks that Print_Object chooses the view by the class of the object and returns the last line
 * used, and that Print_Help hands back its word. The stage supplies the windows and records what
 * reaches the console, which the tests read back as raw bytes or as rows of the screen.
 */
#include <gtest/gtest.h>

#include "classes/universe_class.hpp"
#include "tests/engine/organizer_stage.hpp"

namespace vx::engine::test {
namespace {

TEST(Print_Object, Each_Class_By_Its_View_And_Nothing_For_A_Definition) {
  Organizer_Stage stage;
  const window::Window& the_window = stage.terminal.The_Window();
  const Window_Type& window = stage.terminal.Screen.User_View_Window;
  // Takes away what was written so far, so the empty text expected below speaks of Print_Object
  // alone.
  stage.console.Bytes();
  EXPECT_EQ(Print_Object(the_window, intell::New_Object(Class_Tag_Type::DEF_CLASS), window, 7), 7);
  EXPECT_EQ(stage.console.Bytes(), "");
  const classe::Object_Access universe = Named(Class_Tag_Type::UNIVERSE, u"Universe");
  const auto& typed = static_cast<const classe::universe_class::Universe_Class&>(*universe);
  EXPECT_EQ(Print_Object(the_window, universe, window, 2),
            classe::universe_class::Print(typed, the_window, window, 2).Last_Line);
  EXPECT_EQ(stage.View_Row(5), "  Name    : Universe");
  EXPECT_THROW(Print_Object(the_window, nullptr, window, 1), errors::Reference_Error);
  for (int tag = 1; tag <= 17; ++tag) {
    if (static_cast<Class_Tag_Type>(tag) == Class_Tag_Type::DEF_CLASS) continue;
    stage.console.Bytes();
    const classe::Object_Access object = intell::New_Object(static_cast<Class_Tag_Type>(tag));
    try {
      EXPECT_GT(Print_Object(the_window, object, window, 0), 0) << tag;
    } catch (const windows_console::Metric_Error&) {
      // A deal's view is wider than this window; it was tried all the same.
    }
    // Checked after a Metric_Error too: even a view that does not fit must have written something
    // before it gave up.
    EXPECT_NE(stage.console.Bytes(), "") << tag;
  }
}

TEST(Print_Help, Answers_True_And_The_Word_Help) {
  Organizer_Stage stage;
  std::u16string word;
  EXPECT_TRUE(Print_Help(stage.terminal.The_Window(), stage.terminal.Screen.AI_View_Window, word));
  EXPECT_EQ(word, Name16(u"help"));
  EXPECT_EQ(stage.console.Shown().At(45 + 1, 62 + 3).Foreground, 1);  // "help : " in red
}

}  // namespace
}  // namespace vx::engine::test
