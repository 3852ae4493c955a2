// The organizer mode in the whole program, on a terminal: a contact typed
// and saved, then found again by the next run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

// What the user tree window shows of a root holding one contact.
constexpr std::string_view One_Contact = "CONTACT          : Total  =  1 CONTACT";

// The user tree window is the first one of its row: its text starts at column 5.
bool User_Tree_Shows(const vx::test::Screen& screen, std::string_view text) {
  for (int line = 22; line <= 42; ++line)
    if (screen.Row(line).find(text) == 4) return true;
  return false;
}

void Log_In_To_The_Organizer(Session& session) {
  ASSERT_TRUE(session->Wait_For_Text("Password :"));
  session->Send("secret\r");
  ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
  session->Send("3\r");
  ASSERT_TRUE(session->Wait_For_Text("Input/Command"));
  ASSERT_TRUE(session->Wait_For_Text("Content of Universe"));
}

// A double escape does nothing in the organizer: F1 goes to the dialog
// mode, which the double escape leaves for the halting menu, and Quit.
void Quit(Session& session) {
  const std::optional<int> status = session.Quit_Through_The_Dialog();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(In_Order(session->Output(), {"Halting Organizer", "Organizer halted", "Center halted."}));
}

TEST(Organizer_Terminal, A_Contact_Typed_And_Saved_Comes_Back_In_The_Next_Run) {
  std::string objects;
  {
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Log_In_To_The_Organizer(session);
    session->Send("create contact Bob 555\r");
    ASSERT_TRUE(session->Wait_For([](const vx::test::Screen& s) { return User_Tree_Shows(s, One_Contact); }))
        << session->Shown().Text();
    session->Send("\x01");
    const auto home = session->Home();
    // The listing is written first, then the objects files.
    ASSERT_TRUE(Eventually([&] {
      std::error_code error;
      if (!std::filesystem::exists(home / "user_objects_file.txt", error)) return false;
      return vx::test::Read_File(home / "user_objects_file.txt").find("CONTACT") != std::string::npos;
    }));
    // The listing's last line is the line typed, blank-padded to its width.
    std::string listing = vx::test::Read_File(home / "organizer-listing.txt");
    while (!listing.empty() && (listing.back() == '\n' || listing.back() == ' ')) listing.pop_back();
    EXPECT_EQ(listing.substr(listing.rfind('\n') + 1), "create contact Bob 555");
    Quit(session);
    objects = vx::test::Read_File(home / "user_objects_file.txt");
  }
  Session again({"-q"}, "LOGNAME=tester");
  vx::test::Write_File(again->Home() / "user_objects_file.txt", objects);
  again.Ready();
  Log_In_To_The_Organizer(again);
  EXPECT_TRUE(again->Wait_For([](const vx::test::Screen& s) { return User_Tree_Shows(s, One_Contact); }))
      << again->Shown().Text();
  Quit(again);
}

// What the command line shows of a current object named Name.
std::string Prompt_Of(const std::string& name) { return name + std::string(16 - name.size(), ' ') + " :"; }

// No Ctrl+A: F1 and the menus' Quit keep what was typed. The next run finds
// every object in its place, and `root` climbs from where the user went.
TEST(Organizer_Terminal, Objects_Made_Are_Kept_By_A_Quit_And_Come_Back_In_Place) {
  std::string objects;
  std::string ai_objects;
  {
    Session session({"-q"}, "LOGNAME=tester");
    session.Ready();
    Log_In_To_The_Organizer(session);
    session->Send("create note Memo buy bread\r");
    session->Send("create contact Keep 42\r");
    session->Send("switch 2\r");
    ASSERT_TRUE(session->Wait_For_Text(Prompt_Of("Keep")));
    session->Send("create note Deep one\r");
    session->Send("switch 1\r");
    ASSERT_TRUE(session->Wait_For_Text(Prompt_Of("Deep")));
    session->Send("create note Deeper two\r");
    session->Send("root\r");
    ASSERT_TRUE(session->Wait_For_Text(Prompt_Of("Keep")));
    session->Send("root\r");
    ASSERT_TRUE(session->Wait_For_Text(Prompt_Of("Universe")));
    ASSERT_TRUE(session->Wait_For([](const vx::test::Screen& s) { return User_Tree_Shows(s, One_Contact); }))
        << session->Shown().Text();
    Quit(session);
    objects = vx::test::Read_File(session->Home() / "user_objects_file.txt");
    ai_objects = vx::test::Read_File(session->Home() / "ai_objects_file.txt");
  }
  EXPECT_NE(objects.find("CONTACT\n 2\n"), std::string::npos) << objects;
  // The prompt names the object that both trees reach: both go on.
  EXPECT_EQ(ai_objects.size(), objects.size());
  Session again({"-q"}, "LOGNAME=tester");
  vx::test::Write_File(again->Home() / "user_objects_file.txt", objects);
  vx::test::Write_File(again->Home() / "ai_objects_file.txt", ai_objects);
  again.Ready();
  Log_In_To_The_Organizer(again);
  EXPECT_TRUE(again->Wait_For([](const vx::test::Screen& s) { return User_Tree_Shows(s, One_Contact); }))
      << again->Shown().Text();
  again->Send("switch 2\r");
  ASSERT_TRUE(again->Wait_For_Text(Prompt_Of("Keep"))) << again->Shown().Text();
  again->Send("switch 1\r");
  ASSERT_TRUE(again->Wait_For_Text(Prompt_Of("Deep")));
  again->Send("root\r");
  ASSERT_TRUE(again->Wait_For_Text(Prompt_Of("Keep")));
  again->Send("root\r");
  ASSERT_TRUE(again->Wait_For_Text(Prompt_Of("Universe")));
  // Once at the root, `root` stays there: the next child 1 is the root's.
  again->Send("root\r");
  again->Send("switch 1\r");
  ASSERT_TRUE(again->Wait_For([](const vx::test::Screen& s) {
    return s.Text().find(Prompt_Of("Memo")) != std::string::npos || s.Text().find(Prompt_Of("Deep")) != std::string::npos;
  }));
  EXPECT_NE(again->Shown().Text().find(Prompt_Of("Memo")), std::string::npos) << again->Shown().Text();
  Quit(again);
}

}  // namespace
