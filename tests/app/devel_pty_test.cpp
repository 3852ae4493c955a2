// The devel mode in the whole program, on a terminal: a command run in the
// Command state, then a document opened and typed into in the Document state.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "tests/app/vexmor_session.hpp"

namespace {

using namespace vx::test::vexmor;

// From the Command state: F8 to the Document state, then Ctrl+O opens Name.
void Open_Document(Session& session, const std::string& name) {
  session->Send("\x1b[19~");
  ASSERT_TRUE(session->Wait_For_Text("Is Document mode")) << session->Shown().Text();
  session->Send("\x0f");
  ASSERT_TRUE(session->Wait_For_Text("Filename :")) << session->Shown().Text();
  session->Send(name + "\r");
  ASSERT_TRUE(session->Wait_For_Text("Openned : TRUE")) << session->Shown().Text();
}

TEST(Devel_Terminal, A_Command_Then_A_Document_Typed_Into) {
  Session session({"-q"}, "LOGNAME=tester");
  const std::filesystem::path home = session->Home();
  vx::test::Write_File(home / "doc.txt", "");
  session.Ready();
  session.Log_In_To("2\r", "Is Command mode");
  if (::testing::Test::HasFatalFailure()) return;

  session->Send("pwd\r");
  const std::string directory = std::filesystem::canonical(home).string() + "/";
  ASSERT_TRUE(session->Wait_For_Text(directory)) << session->Shown().Text();

  Open_Document(session, "doc.txt");
  if (::testing::Test::HasFatalFailure()) return;
  session->Send("abc");
  // Waiting on the screen keeps reading what the program writes.
  ASSERT_TRUE(session->Wait_For([&](const vx::test::Screen&) {
    const std::string bytes = vx::test::Read_File(home / "doc.txt");
    return bytes == "abc\n" || bytes == "abc";
  })) << vx::test::Read_File(home / "doc.txt");
  // The three keys came in one piece: the last of them drew them all.
  EXPECT_TRUE(session->Wait_For([](const vx::test::Screen& shown) {
    const std::string row = shown.Row(9);
    return row.size() >= 5 && row.compare(2, 3, "abc") == 0;
  })) << session->Shown().Text();
  EXPECT_TRUE(session->Wait_For_Text("Is Document mode"));

  // A double escape does nothing in the devel mode: F1 goes to the dialog
  // mode, which the double escape leaves for the halting menu, and Quit.
  const std::optional<int> status = session.Quit_Through_The_Dialog();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(In_Order(session->Output(), {"Halting devel", "Devel halted"}));
}

// How many times Part stands in Text.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A document past the file-size limit: the failed write is said without
// waiting for another key and marked on the panel; leaving the mode and
// quitting name the file and offer to retry, and a retry once the limit is
// gone keeps every line typed.
TEST(Devel_Terminal, A_Failed_Save_Is_Said_At_Once_And_Asked_At_Leaving_And_Quit) {
  // 8 blocks of 512 bytes, a soft limit the test lifts later: the document
  // holds exactly that much.
  Session session({"-q"}, "LOGNAME=tester", "ulimit -S -f 8");
  const std::filesystem::path home = session->Home();
  std::string document;
  for (int i = 0; i < 16; ++i) document += std::string(255, static_cast<char>('a' + i)) + "\n";
  ASSERT_EQ(document.size(), 4096u);
  vx::test::Write_File(home / "doc.txt", document);
  session.Ready();
  session.Log_In_To("2\r", "Is Command mode");
  if (::testing::Test::HasFatalFailure()) return;
  Open_Document(session, "doc.txt");
  if (::testing::Test::HasFatalFailure()) return;

  // One key, and no other after it.
  session->Send("x");
  ASSERT_TRUE(session->Wait_For_Text("document not saved (File too large)")) << session->Shown().Text();
  session->Send("\r");
  ASSERT_TRUE(session->Wait_For_Text("NOT SAVED")) << session->Shown().Text();
  EXPECT_EQ(vx::test::Read_File(home / "doc.txt"), document);

  // F1 leaves for the dialog mode: the file is named with the reason first.
  session->Send("\x1b[[A");
  ASSERT_TRUE(session->Wait_For_Text("Retry ? (y/o or n)")) << session->Shown().Text();
  EXPECT_TRUE(session->Wait_For_Text("doc.txt (File too large)")) << session->Shown().Text();
  session->Send("n\r");
  ASSERT_TRUE(session->Wait_For_Text(Dialog_Screen)) << session->Shown().Text();
  session.Leave_The_Mode();
  session->Send("1\r");
  ASSERT_TRUE(session->Wait_For_Text("Main menu"));
  session->Send("1\r");

  // At the halt: named again; a retry that fails asks again.
  const auto asked = [&](std::size_t times) {
    return session->Wait_For([&](const vx::test::Screen&) {
      const std::string output = session->Output();
      const std::size_t named = output.rfind("Devel : cannot save ");
      return Count(output, "Devel : cannot save ") >= times &&
             output.find("Retry ? (y/o or n)", named) != std::string::npos;
    });
  };
  ASSERT_TRUE(asked(1)) << session->Output();
  EXPECT_TRUE(In_Order(session->Output(), {"Halting devel", "Devel : cannot save ", "doc.txt (File too large)"}));
  session->Send("y\r");
  ASSERT_TRUE(asked(2)) << session->Output();
  // The disk has room again.
  rlimit limit{};
  ASSERT_EQ(::prlimit(session->Pid(), RLIMIT_FSIZE, nullptr, &limit), 0);
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(::prlimit(session->Pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
  session->Send("y\r");
  const std::optional<int> status = session->Wait_Exit(std::chrono::seconds(30));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(vx::test::Read_File(home / "doc.txt"), "x" + document);
  EXPECT_TRUE(In_Order(session->Output(), {"Devel : cannot save ", "Devel halted"}));
  EXPECT_EQ(Count(session->Output(), "Devel : cannot save "), 2u);
}

}  // namespace
