// The objects files at the start of the whole program, on a terminal: a
// spare copy that never gets a worse one, and a damaged file that leaves
// the choice to the user and every mode usable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "classes/text_record.hpp"
#include "engine/objects_file.hpp"
#include "tests/app/vexmor_session.hpp"
#include "tests/engine/tree_fixture.hpp"

namespace {

using namespace vx::test::vexmor;
using vx::Class_Tag_Type;
using vx::classe::Object_Access;
using vx::engine::test::Link;
using vx::engine::test::Named;

constexpr std::string_view File = "user_objects_file.txt";
constexpr std::string_view Spare = "user_objects_file.txt.bak";

// A universe, a contact "Ann" with a car and a note, and an event: 5 objects.
const std::string& Five_Objects() {
  static const std::string bytes = [] {
    const Object_Access root = Named(Class_Tag_Type::UNIVERSE, u"Universe");
    const Object_Access ann = Link(root, Named(Class_Tag_Type::CONTACT, u"Ann"));
    Link(ann, Named(Class_Tag_Type::CAR, u"Car"));
    Link(ann, Named(Class_Tag_Type::NOTE, u"Memo"));
    Link(root, Named(Class_Tag_Type::EVENT, u"Party"));
    vx::classe::text_record::Record_Writer file;
    vx::engine::Write_Tree(*root, file, 0);
    return file.Bytes();
  }();
  return bytes;
}

// The same cut after its third record, at a record boundary.
std::string Three_Objects() {
  const std::string& bytes = Five_Objects();
  std::size_t at = 0;
  for (int record = 0; record < 3; ++record) at = bytes.find("\a\n", at) + 2;
  return bytes.substr(0, at);
}

// Starts the program on Objects beside the full spare copy, twice (the
// second start on the files the first one left): each start says what it
// keeps, and the spare copy stays the full one.
void Start_Twice(const std::string& objects, const std::string& first_notice, const std::string& second_notice) {
  std::string left = objects;
  for (const std::string& notice : {first_notice, second_notice}) {
    Session session({"-q"}, "LOGNAME=tester");
    vx::test::Write_File(session->Home() / File, left);
    vx::test::Write_File(session->Home() / Spare, Five_Objects());
    session.Ready();
    ASSERT_TRUE(session->Wait_For_Text(notice)) << session->Output();
    ASSERT_TRUE(session->Wait_For_Text("Press 'enter' to continue."));
    EXPECT_EQ(vx::test::Read_File(session->Home() / Spare), Five_Objects());
    session->Send("\r");
    session.Log_In_And_Quit_To_The_Main_Menu();
    session->Send("1\r");
    ASSERT_TRUE(session->Wait_Exit(std::chrono::seconds(30)).has_value());
    EXPECT_EQ(vx::test::Read_File(session->Home() / Spare), Five_Objects());
    left = vx::test::Read_File(session->Home() / File);
  }
}

TEST(Objects_Terminal, A_Cut_File_Never_Replaces_The_Spare_Copy) {
  const std::string fewer =
      "user_objects_file.txt holds 3 objects, fewer than the 5 objects of user_objects_file.txt.bak";
  Start_Twice(Three_Objects(), fewer, fewer);
}

TEST(Objects_Terminal, An_Emptied_File_Never_Replaces_The_Spare_Copy) {
  Start_Twice("", "user_objects_file.txt holds no object, but user_objects_file.txt.bak holds 5 objects",
              "user_objects_file.txt holds 1 object, fewer than the 5 objects of user_objects_file.txt.bak");
}

// The user tree window is the first one of its row: its text starts at column 5.
bool User_Tree_Shows(const vx::test::Screen& screen, std::string_view text) {
  for (int line = 22; line <= 42; ++line)
    if (screen.Row(line).find(text) == 4) return true;
  return false;
}

// A damaged file: its line and cause, the choice; either answer leads to
// the organizer and the dialog, and the file stays as it was.
TEST(Objects_Terminal, A_Damaged_File_Offers_The_Spare_Copy_Or_An_Empty_Tree) {
  std::string damaged = Five_Objects();
  damaged.replace(damaged.find("CAR\n 1\n"), 7, "CAR\nxyz\n");
  const auto line = std::count(damaged.begin(), damaged.begin() + static_cast<std::ptrdiff_t>(damaged.find("xyz")),
                               '\n') + 1;
  for (const std::string choice : {"1", "2"}) {
    Session session({"-q"}, "LOGNAME=tester");
    vx::test::Write_File(session->Home() / File, damaged);
    vx::test::Write_File(session->Home() / Spare, Five_Objects());
    session.Ready();
    ASSERT_TRUE(session->Wait_For_Text(std::string(File) + ":" + std::to_string(line) + ": not an integer"))
        << session->Output();
    ASSERT_TRUE(session->Wait_For_Text("1 : start from user_objects_file.txt.bak (5 objects)"));
    ASSERT_TRUE(session->Wait_For_Text("Your choice (1 or 2) :"));
    session->Send(choice + "\r");
    ASSERT_TRUE(session->Wait_For_Text("Password :")) << session->Output();
    session->Send("secret\r");
    ASSERT_TRUE(session->Wait_For_Text("Choose the starting mode"));
    session->Send("3\r");
    ASSERT_TRUE(session->Wait_For_Text("Content of Universe"));
    if (choice == "1") {
      EXPECT_TRUE(session->Wait_For([](const vx::test::Screen& s) {
        return User_Tree_Shows(s, "CONTACT          : Total  =  1 CONTACT");
      })) << session->Shown().Text();
    }
    ASSERT_TRUE(session.Quit_Through_The_Dialog().has_value()) << choice;
    EXPECT_EQ(vx::test::Read_File(session->Home() / File), damaged) << choice;
    EXPECT_EQ(vx::test::Read_File(session->Home() / Spare), Five_Objects()) << choice;
  }
}

}  // namespace
