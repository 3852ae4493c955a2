#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "center/auth_proc.hpp"
#include "engine/intell.hpp"
#include "tests/support/center_fixture.hpp"

namespace {

using vx::center::Mode_Type;
using vx::center::Wait_Status;
using vx::task::Call_Status;
using vx::test::Eventually;

// Adds journal and transcript checks to the center fixture. A test has to end by destroying
// center_, through Halt_All or its own reset, and reads what the halted threads wrote after that.
class Center_Threads : public vx::test::Center_Test {
 protected:
  // Looks for one exact entry in a copy of the journal. It tells that a call came, not when or how
  // often, so tests that care about order compare the whole journal instead.
  bool Journal_Has(Mode_Type mode, const std::string& event) {
    const auto journal = Stand_In(mode).Journal();
    return std::find(journal.begin(), journal.end(), event) != journal.end();
  }
  // Where Text appears in the output; it must appear exactly once.
  std::size_t Once(const std::string& out, const std::string& text) {
    // A missing text fails the expectation but does not stop the test, and npos is returned. As
    // npos is the largest size, it also spoils the position comparisons made with it.
    const std::size_t at = out.find(text);
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos) {
      // Searching from at + 1 rather than past the match also catches a second occurrence that
      // overlaps the first.
      EXPECT_EQ(out.find(text, at + 1), std::string::npos) << text << " twice";
    }
    return at;
  }
  // The main loop's way out: resume, halt, and wait for every thread.
  void Halt_All() {
    EXPECT_EQ(Center().center_proc().Resume(), Call_Status::SERVED);
    EXPECT_EQ(Center().center_proc().Halt(), Call_Status::SERVED);
    center_.reset();
  }
};

TEST_F(Center_Threads, StartLogsInStartsEveryModeAndRoutesKeys) {
  Make();
  Start_In(1);
  EXPECT_EQ(Center().Mode.load(), Mode_Type::DIALOG_MODE);
  EXPECT_TRUE(Center().Logged_In.load());
  ASSERT_NE(Center().Current_User(), nullptr);
  EXPECT_EQ(*Center().Current_User()->Logname, "tester");
  EXPECT_EQ(Center().Shell_Outfile(), home_.Path().string() + "/.shell_outfile.txt");
  // These are the modes that were not chosen: each has been started and then suspended, and stays
  // that way until a key or a menu switches to it.
  for (Mode_Type mode : {Mode_Type::DEVEL_MODE, Mode_Type::ORGANIZER_MODE, Mode_Type::MULTI_MODE,
                         Mode_Type::SHELL_MODE}) {
    EXPECT_EQ(Stand_In(mode).Journal(), (std::vector<std::string>{"Start", "Suspend"}));
  }
  Type(u"ab");
  // Keys arrive in the order typed, so once b is in the journal a must be there too, and the full
  // list can be compared without a further wait.
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key b"); }));
  EXPECT_EQ(Stand_In(Mode_Type::DIALOG_MODE).Journal(),
            (std::vector<std::string>{"Start", "Suspend", "Resume", "Key a", "Key b"}));
  Halt_All();
}

TEST_F(Center_Threads, TheHaltTranscriptKeepsEachThreadsOrder) {
  Make();
  Start_In(1);
  Halt_All();
  const std::string out = Output();
  // The keyboard reader's own sequence.
  const char* const center_order[] = {"Haltin Astar process...", "Halting Work process...", "Halting Dialog",
                                      "Halting multi", "Halting devel", "Halting Organizer", "Shutdown console...",
                                      "Halting Author...", "Halting Center...", "Center halted."};
  // Zero lets the first line stand at the very start of the output, hence the comparison with "at
  // least". A line that is missing sets last to npos, so the lines after it fail as well.
  std::size_t last = 0;
  for (const char* line : center_order) {
    const std::size_t at = Once(out, line);
    EXPECT_GE(at, last) << line;
    last = at;
  }
  // Each thread's last words come after its halt began.
  const std::pair<const char*, const char*> after[] = {
      {"Haltin Astar process...", "Center : Astar process halted"},
      {"Halting Work process...", "Working halted"},
      {"Halting Dialog", "Dialog halted"},
      {"Halting multi", "Multi halted"},
      {"Halting multi", "Halting Multi command"},
      {"Halting Multi command", "Multi Command halted"},
      {"Halting multi", "Shell halted"},
      {"Halting devel", "Devel halted"},
      {"Halting Organizer", "Organizer halted"},
      {"Shutdown console...", "Console halted"},
      {"Halting Author...", "Author halted"},
  };
  // The search is case-sensitive, which keeps "Halting multi" and "Halting Multi command" apart;
  // otherwise the first would be found twice and Once would fail.
  for (const auto& [first, then] : after) EXPECT_GT(Once(out, then), Once(out, first)) << then;
  // The search thread is halted along the configuration chain; it writes its
  // last line after the rendezvous, so read its stream once it has ended.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop ends on termination or after 20 seconds, so a search that hangs fails the assertion
  // below instead of blocking the whole run.
  while (!search_.Is_Terminated() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(search_.Is_Terminated());
  EXPECT_NE(config_out_.str().find("Astar task halted."), std::string::npos);
}

// With no start there is no Astar process to announce, yet the console and the center still have
// to write their halting lines.
TEST_F(Center_Threads, HaltBeforeStart) {
  Make();
  EXPECT_EQ(Center().center_proc().Halt(), Call_Status::SERVED);
  center_.reset();
  const std::string out = Output();
  EXPECT_EQ(out.find("Haltin Astar process..."), std::string::npos);
  EXPECT_EQ(out.find("Center : Astar process halted"), std::string::npos);
  // Being less than npos simply means that the text was found; Once has checked that it stands
  // there a single time.
  EXPECT_LT(Once(out, "Console halted"), std::string::npos);
  EXPECT_GT(Once(out, "Center halted."), Once(out, "Halting Center..."));
}

TEST_F(Center_Threads, AConfigurationThatDoesNotStopLeavesTheCenterRunning) {
  Make();
  // Config_Halt answers whether the configuration has stopped. With false the Halt call is still
  // served, but the center's own halting is not begun and keys keep reaching the dialog.
  Center().Config_Halt = [] { return false; };
  Start_In(1);
  EXPECT_EQ(Center().center_proc().Halt(), Call_Status::SERVED);
  EXPECT_EQ(Output().find("Halting Center..."), std::string::npos);
  Type(u"k");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key k"); }));
  // The hook has to be cleared first: while it answers false, the halt in Halt_All would leave the
  // center running just as the first one did.
  Center().Config_Halt = nullptr;
  Halt_All();
}

// One signal can be left for the main loop without anyone waiting for it. A second caller is held
// in the queue until Wait has taken the first, so no signal is lost and each gets its own Wait.
TEST_F(Center_Threads, ASecondSignalWaitsForTheMainLoop) {
  Make();
  auto& work = Center().work_proc();
  ASSERT_EQ(work.Signal(), Call_Status::SERVED);
  std::thread second([&] { work.Signal(); });
  ASSERT_TRUE(Eventually([&] { return work.Queued_Signals() == 1; }));
  EXPECT_EQ(work.Wait(), Wait_Status::QUIT_CHOSEN);
  // Joining makes sure that the second call has returned before the queue is counted; the count is
  // then 0, and its signal is still there for the next Wait.
  second.join();
  EXPECT_EQ(work.Queued_Signals(), 0);
  EXPECT_EQ(work.Wait(), Wait_Status::QUIT_CHOSEN);
  center_.reset();
}

TEST_F(Center_Threads, AFailingModeEntryLeavesTheKeyboardWorking) {
  Make();
  Start_In(1);
  Stand_In(Mode_Type::DIALOG_MODE).Fail_On_Key(u'x');
  Type(u"xy");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key y"); }));
  EXPECT_NE(Output().find('\a'), std::string::npos);
  Halt_All();
}

TEST_F(Center_Threads, F8CyclesTheDevelStateAndTheMultiSubState) {
  Make();
  Start_In(2);
  // Three presses of F8 step the editor state through 1, 2 and back to 0. State 0 comes last, so
  // waiting for it means that the other two are already in the journal.
  Type(u"\x1b[19~\x1b[19~\x1b[19~");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DEVEL_MODE, "Show_Editor_State 0"); }));
  EXPECT_TRUE(Journal_Has(Mode_Type::DEVEL_MODE, "Show_Editor_State 1"));
  EXPECT_TRUE(Journal_Has(Mode_Type::DEVEL_MODE, "Show_Editor_State 2"));
  // F4 to the multi mode, then F8 four times.
  Type(u"\x1b[[D\x1b[19~\x1b[19~\x1b[19~\x1b[19~");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::MULTI_MODE, "Set_State 0"); }));
  for (const char* state : {"Set_State 1", "Set_State 2", "Set_State 3"})
    EXPECT_TRUE(Journal_Has(Mode_Type::MULTI_MODE, state)) << state;
  EXPECT_EQ(Center().Multi_State.load(), 0);
  EXPECT_EQ(Center().Mode.load(), Mode_Type::MULTI_MODE);
  // F1: F8 in the dialog mode does nothing.
  Type(u"\x1b[[A\x1b[19~q");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key q"); }));
  EXPECT_EQ(Center().Mode.load(), Mode_Type::DIALOG_MODE);
  Halt_All();
}

TEST_F(Center_Threads, TheDevelPanelsAreRefreshedWhileTheKeyboardIsIdle) {
  Make();
  // Nothing is typed after the start, so the panel calls can only come from the center's own idle
  // refresh.
  Start_In(2);
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DEVEL_MODE, "Rank_Classes"); }));
  EXPECT_TRUE(Journal_Has(Mode_Type::DEVEL_MODE, "Show_State_Panels"));
  Halt_All();
}

// Ctrl+L, like a resize, redraws the mode as it is: its Redraw entry, never
// a Resume, which would start its work over.
TEST_F(Center_Threads, CtrlLRedrawsTheModeWithoutResumingIt) {
  for (const int choice : {1, 2, 3, 4}) {
    Make();
    Start_In(choice);
    const Mode_Type mode = Center().Mode.load();
    // The journal is emptied after the start so that the exact comparison below sees what Ctrl+L
    // brings and nothing else; a Resume slipped in before z would fail it.
    Stand_In(mode).Clear_Journal();
    Type(u"\x0cz");
    ASSERT_TRUE(Eventually([&] { return Journal_Has(mode, "Key z"); }));
    EXPECT_EQ(Stand_In(mode).Journal(), (std::vector<std::string>{"Redraw", "Key z"})) << choice;
    Halt_All();
  }
}

TEST_F(Center_Threads, DoubleEscapesLeadToTheHaltingMenuAndQuitSignalsTheMainLoop) {
  Make();
  Start_In(1);
  // The first double escape enters the quit mode and remembers the mode it came from; the halting
  // menu is not reached until a second one and a fresh login.
  Type(u"\x1b\x1b");
  ASSERT_TRUE(Eventually([&] { return Center().Mode.load() == Mode_Type::QUIT_MODE; }));
  EXPECT_EQ(Center().Previous_Mode.load(), Mode_Type::DIALOG_MODE);
  // The second double escape, a new login, then Enter picks Quit.
  Type(u"\x1b\x1bsecret\n\n");
  // The choice of Quit reaches the main loop as a signal on work_proc. The threads are still
  // running at this point, so the test has to halt them itself.
  EXPECT_EQ(Center().work_proc().Wait(), Wait_Status::QUIT_CHOSEN);
  EXPECT_EQ(Center().Mode.load(), Mode_Type::QUIT_MODE);
  EXPECT_NE(Output().find("Choose the halting mode"), std::string::npos);
  Halt_All();
}

TEST_F(Center_Threads, ADoubleEscapeInTheDevelModeChangesNothing) {
  Make();
  Start_In(2);
  // In the devel mode a double escape is absorbed, so z has to reach that same mode.
  Type(u"\x1b\x1bz");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DEVEL_MODE, "Key z"); }));
  EXPECT_EQ(Center().Mode.load(), Mode_Type::DEVEL_MODE);
  Halt_All();
}

TEST_F(Center_Threads, TheHaltingMenuChoosesAnotherMode) {
  Make();
  Start_In(1);
  // Typed in one go: two double escapes, the password, choice 5, the password once more, then k.
  // The halting menu has its own numbering: the organizer is 5 here but 3 in the menu that
  // Start_In answers.
  Type(u"\x1b\x1b\x1b\x1bsecret\n5\nsecret\nk");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::ORGANIZER_MODE, "Key k"); }));
  EXPECT_EQ(Center().Mode.load(), Mode_Type::ORGANIZER_MODE);
  Halt_All();
}

TEST_F(Center_Threads, TheHaltingMenusAuthLeadsBackToTheDialogAfterTheLogin) {
  Make();
  Start_In(1);
  // Choice 2 asks for a login, and the single password after it both logs in and lets k through to
  // the dialog.
  Type(u"\x1b\x1b\x1b\x1bsecret\n2\nsecret\nk");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key k"); }));
  EXPECT_EQ(Center().Mode.load(), Mode_Type::DIALOG_MODE);
  Halt_All();
}

TEST_F(Center_Threads, EndOfInputAtTheLoginIsReportedToTheMainLoop) {
  Make();
  Write_Tester();
  // The input is closed before the center starts, so the login finds its end at once. Start is
  // served all the same; the end is reported through work_proc.
  input_->Close();
  EXPECT_EQ(Center().center_proc().Start(Mode_Type::AUTH_MODE, u""), Call_Status::SERVED);
  EXPECT_EQ(Center().work_proc().Wait(), Wait_Status::END_OF_INPUT);
  // The end of input lasts: a second Wait gives the same status again, where a quit signal is used
  // up by the Wait that takes it.
  EXPECT_EQ(Center().work_proc().Wait(), Wait_Status::END_OF_INPUT);
  Halt_All();
  EXPECT_NE(Output().find("Center halted."), std::string::npos);
}

TEST_F(Center_Threads, EndOfInputInAModeIsReportedToTheMainLoop) {
  Make();
  Start_In(1);
  input_->Close();
  EXPECT_EQ(Center().work_proc().Wait(), Wait_Status::END_OF_INPUT);
  Halt_All();
}

TEST_F(Center_Threads, NoKeyIsReadFromAnMsTerminal) {
  Make();
  Center().Term.store(vx::Term_Type::MS);
  Start_In(1);
  Type(u"ab");
  // Halt is served between two polls, none of which reads.
  EXPECT_EQ(Center().center_proc().Halt(), Call_Status::SERVED);
  // Undrained input proves that a and b are still waiting unread, even though the center was
  // running and could be halted.
  EXPECT_FALSE(input_->Drained());
  center_.reset();
}

TEST_F(Center_Threads, LogoutShowsTheHaltingMenuOnce) {
  Make();
  Start_In(4);
  // The request takes effect on the center's side a little later. Waiting for NULL_MODE makes sure
  // that the password is read by the login and not by the multi mode.
  Center().Request_Logout();
  // Keys typed before the logout is taken would still go to the multi mode.
  ASSERT_TRUE(Eventually([&] { return Center().Mode.load() == Mode_Type::NULL_MODE; }));
  // After the password, choice 3 picks the dialog from the halting menu, and a second password
  // opens it for z.
  Type(u"secret\n3\nsecret\nz");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key z"); }));
  EXPECT_FALSE(Center().Logout.load());
  EXPECT_EQ(Center().Mode.load(), Mode_Type::DIALOG_MODE);
  EXPECT_EQ(Stand_In(Mode_Type::MULTI_MODE).Journal().back(), "Suspend");
  const std::string out = Output();
  Once(out, "Choose the halting mode");
  Halt_All();
}

TEST_F(Center_Threads, NavigationKeysReachOnlyTheModesThatTakeThem) {
  Make();
  Start_In(3);
  // Organizer: arrows and paging are dropped by the console.
  Type(u"\x1b[A\x1b[5~\x1b[3~q");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::ORGANIZER_MODE, "Key q"); }));
  EXPECT_FALSE(Journal_Has(Mode_Type::ORGANIZER_MODE, "Key_Up"));
  // F9 in the organizer: suspend, resume, then its key.
  Type(u"\x1b[20~");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::ORGANIZER_MODE, "Key_F9"); }));
  // Dialog: every navigation key arrives.
  Type(u"\x1b[[A\x1b[A\x1b[3~\x1b[2~\x1b[1~r");
  ASSERT_TRUE(Eventually([&] { return Journal_Has(Mode_Type::DIALOG_MODE, "Key r"); }));
  for (const char* key : {"Key_Up", "Key_Delete", "Key_Insert", "Key_Home"})
    EXPECT_TRUE(Journal_Has(Mode_Type::DIALOG_MODE, key)) << key;
  Halt_All();
}

TEST_F(Center_Threads, AnIdleModeDropsKeysAndIgnoresSuspend) {
  Make();
  // The mode is called directly here, without starting the center. The reference belongs to the
  // center and must not be used after center_ is reset.
  auto& devel = Stand_In(Mode_Type::DEVEL_MODE);
  EXPECT_EQ(devel.Suspend(), Call_Status::SERVED);
  EXPECT_EQ(devel.Key(u'a'), Call_Status::SERVED);
  EXPECT_EQ(devel.Key_Up(), Call_Status::SERVED);
  // The three calls above were served, so a caller never hangs on an idle mode, but none of them
  // left a trace in the journal.
  EXPECT_TRUE(devel.Journal().empty());
  EXPECT_EQ(devel.Start(), Call_Status::SERVED);
  EXPECT_TRUE(devel.Is_Active());
  EXPECT_EQ(devel.Key(u'a'), Call_Status::SERVED);
  EXPECT_EQ(devel.Journal(), (std::vector<std::string>{"Start", "Key a"}));
  EXPECT_EQ(devel.Halt(), Call_Status::SERVED);
  EXPECT_TRUE(Eventually([&] { return devel.Is_Terminated(); }));
  // After the halt a call is no longer dropped quietly: it reports TERMINATED, so callers can tell
  // an ended mode from an idle one.
  EXPECT_EQ(devel.Key(u'b'), Call_Status::TERMINATED);
  Once(Output(), "Devel halted");
  center_.reset();
}

// A search that answers from a script.
class Scripted_Search : public vx::center::Goal_Search {
 public:
  Call_Status Request(const vx::classe::Object_Access& start, const vx::classe::Object_Access& goal) override {
    const std::lock_guard lock(mutex_);
    requests.emplace_back(start, goal);
    return Call_Status::SERVED;
  }
  // Any scripted answer other than SERVED leaves path and done untouched, as a search that gave
  // nothing would. Otherwise next_path is appended to what path holds. The time span is ignored,
  // so the call does not wait for a result.
  Call_Status Get_Path(std::vector<vx::classe::Object_Access>& path, bool& done, vx::task::Time_Span) override {
    const std::lock_guard lock(mutex_);
    if (answer != Call_Status::SERVED) return answer;
    path.insert(path.end(), next_path.begin(), next_path.end());
    done = next_done;
    return Call_Status::SERVED;
  }
  std::mutex mutex_;
  std::vector<std::pair<vx::classe::Object_Access, vx::classe::Object_Access>> requests;
  std::vector<vx::classe::Object_Access> next_path;
  bool next_done = false;
  Call_Status answer = Call_Status::SERVED;
};

// Makes a new object for each place, so that the checks can tell from an element which position of
// the list it came from.
std::vector<vx::classe::Object_Access> Objects(int count) {
  std::vector<vx::classe::Object_Access> objects;
  for (int i = 0; i < count; ++i) objects.push_back(vx::intell::New_Object(vx::Class_Tag_Type::UNIVERSE));
  return objects;
}

TEST_F(Center_Threads, TheRelayFetchesPathsCutsLongOnesAndGoesIdleWhenDone) {
  Make();
  auto search = std::make_shared<Scripted_Search>();
  Center().Path_Search = search;
  auto& relay = Center().astar_proc();
  const auto objects = Objects(30);

  // Before any request a poll changes nothing.
  search->next_path = {objects[0]};
  ASSERT_EQ(relay.Poll(), Call_Status::SERVED);
  EXPECT_TRUE(Center().Goal_Path().Objects.Is_Empty());
  EXPECT_TRUE(Center().Goal_Path().Done);

  // Start passes the request on once and clears Done, before any path has come back.
  ASSERT_EQ(relay.Start(objects[0], objects[29]), Call_Status::SERVED);
  EXPECT_EQ(search->requests.size(), 1u);
  EXPECT_FALSE(Center().Goal_Path().Done);
  search->next_path = {objects.begin(), objects.begin() + 3};
  ASSERT_EQ(relay.Poll(), Call_Status::SERVED);
  EXPECT_EQ(Center().Goal_Path().Objects.Length(), 3);

  // A search that does not answer, or has ended, changes nothing.
  for (Call_Status answer : {Call_Status::TIMED_OUT, Call_Status::TERMINATED}) {
    search->answer = answer;
    ASSERT_EQ(relay.Poll(), Call_Status::SERVED);
    EXPECT_EQ(Center().Goal_Path().Objects.Length(), 3);
    EXPECT_FALSE(Center().Goal_Path().Done);
  }
  search->answer = Call_Status::SERVED;

  // 30 objects: the first 23 and the last.
  search->next_path = objects;
  search->next_done = true;
  ASSERT_EQ(relay.Poll(), Call_Status::SERVED);
  const auto path = Center().Goal_Path();
  ASSERT_EQ(path.Objects.Length(), 24);
  EXPECT_TRUE(path.Done);
  EXPECT_EQ(path.Objects.Element(23), objects[22]);
  EXPECT_EQ(path.Objects.Element(24), objects[29]);

  // Done: the relay is idle again until the next request.
  search->next_path = {objects[5]};
  ASSERT_EQ(relay.Poll(), Call_Status::SERVED);
  EXPECT_EQ(Center().Goal_Path().Objects.Length(), 24);

  // The relay is halted by itself first. The later Halt_All meets a relay that has already ended,
  // and its closing line must still appear a single time.
  EXPECT_EQ(relay.Halt(), Call_Status::SERVED);
  ASSERT_TRUE(Eventually([&] { return Output().find("Center : Astar process halted") != std::string::npos; }));
  EXPECT_EQ(relay.Poll(), Call_Status::TERMINATED);
  Halt_All();
  Once(Output(), "Center : Astar process halted");
}

TEST_F(Center_Threads, TheRelayReachesTheSearchThread) {
  Make();
  auto universe = vx::intell::New_Object(vx::Class_Tag_Type::UNIVERSE);
  ASSERT_EQ(Center().astar_proc().Start(universe, universe), Call_Status::SERVED);
  EXPECT_FALSE(Center().Goal_Path().Done);
  // The objects the search has expanded come back through the relay.
  ASSERT_TRUE(Eventually([&] {
    Center().astar_proc().Poll();
    return !Center().Goal_Path().Objects.Is_Empty();
  }));
  Halt_All();
}

}  // namespace

namespace {

class Login_Threads : public Center_Threads {
 protected:
  // Types all keys first and then runs the login in one call that returns when it is over. The
  // drained check catches a script with keys left over, so each script must match the questions
  // exactly.
  void Authenticate(const std::u16string& keys) {
    Type(keys);
    ASSERT_EQ(Center().auth_proc().Authenticate(), Call_Status::SERVED);
    EXPECT_TRUE(input_->Drained());
  }
  std::string Users_File() { return vx::test::Read_File(home_.Path() / "users.txt"); }
  // The five answers of the registration, each ended by Enter. A script goes on after them with
  // the answer to the confirmation and then the one to the saving question.
  static constexpr const char16_t* Fields = u"Ann Bee\n1 rue A\n75001\nParis\nab@example.org\n";
};

TEST_F(Login_Threads, AFailedPasswordCheckIsDeniedAndStartsAgain) {
  ::setenv("LOGNAME", "newbie", 1);
  Make();
  // The first attempt fails as "other" differs from "pw"; the second matches, fills in the fields,
  // confirms with y and declines saving with n, so no file appears. The u16string is needed to
  // join literals and the Fields pointer with +.
  Authenticate(std::u16string(u"pw\nother\n") + u"pw\npw\n" + Fields + u"y\nn\n");
  EXPECT_EQ(*Center().Current_User()->Logname, "newbie");
  EXPECT_NE(Output().find("Access denied"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home_.Path() / "users.txt"));
}

TEST_F(Login_Threads, EscDuringTheIdentificationStartsANewAttemptWithoutDenial) {
  ::setenv("LOGNAME", "newbie", 1);
  Make();
  // Esc comes while the first field is being typed. It drops that attempt, so the password pair
  // and all five fields are asked for again from the beginning.
  Authenticate(std::u16string(u"pw\npw\nAnn\x1b") + u"pw\npw\n" + Fields + u"y\ny\n");
  EXPECT_EQ(Output().find("Access denied"), std::string::npos);
  EXPECT_EQ(Center().Users().size(), 1u);
  EXPECT_NE(Users_File().find("Ann Bee\n"), std::string::npos);
}

TEST_F(Login_Threads, EscAtTheSavingQuestionKeepsTheUserUnsaved) {
  ::setenv("LOGNAME", "newbie", 1);
  Make();
  // Here o confirms the fields, as y does in the other tests. Esc then leaves the saving question,
  // which keeps the login but writes no file.
  Authenticate(std::u16string(u"pw\npw\n") + Fields + u"o\n\x1b");
  EXPECT_TRUE(Center().Logged_In.load());
  EXPECT_FALSE(std::filesystem::exists(home_.Path() / "users.txt"));
  // Known until the program ends: the next login needs no registration.
  Authenticate(u"pw\n");
  // The search starts at the last login heading, because the first login did ask for the password
  // twice and its text is still in the output.
  EXPECT_EQ(Output().find("Verify password", Output().rfind("Authentification")), std::string::npos);
}

TEST_F(Login_Threads, AnEmptyUsersFileLeadsToRegistration) {
  ::setenv("LOGNAME", "newbie", 1);
  vx::test::Write_File(home_.Path() / "users.txt", "");
  Make();
  Authenticate(std::u16string(u"pw\npw\n") + Fields + u"y\ny\n");
  const std::string users = Users_File();
  // One record takes eight lines in the file, so eight newlines mean that exactly one user was
  // written.
  EXPECT_EQ(std::count(users.begin(), users.end(), '\n'), 8);
}

TEST_F(Login_Threads, TheFirstRecordWithTheRightDigestWins) {
  auto first = std::make_shared<vx::player::User_Record>(vx::Player_Kind_Type::HUMAN_PLAYER, 4);
  first->Logname = vx::strings::New_Text("tester");
  first->Password_Digest = vx::strings::New_Text(vx::center::users_file::Digest(u"old"));
  // The later records are copies, so all three share the logname and differ in digest or full
  // name. The first has the wrong digest; the second and third both match "secret", and the order
  // in the file decides between them.
  auto second = std::make_shared<vx::player::User_Record>(*first);
  second->Password_Digest = vx::strings::New_Text(vx::center::users_file::Digest(u"secret"));
  second->Identity.Full_Name = vx::strings::New_Wide_Text(u"Second");
  auto third = std::make_shared<vx::player::User_Record>(*second);
  third->Identity.Full_Name = vx::strings::New_Wide_Text(u"Third");
  vx::center::users_file::Write_Users(home_.Path() / "users.txt", {first, second, third});
  Make();
  Authenticate(u"secret\n");
  EXPECT_EQ(*Center().Current_User()->Identity.Full_Name, u"Second");
  EXPECT_EQ(Center().Users().size(), 3u);
}

TEST_F(Login_Threads, EscAtThePasswordIsDeniedAndAsksAgain) {
  Write_Tester();
  Make();
  // Esc drops "sec" and counts as a failed attempt, unlike Esc during the identification, which
  // starts again without a denial.
  Authenticate(u"sec\x1bsecret\n");
  EXPECT_NE(Output().find("Access denied"), std::string::npos);
  EXPECT_EQ(*Center().Current_User()->Logname, "tester");
}

}  // namespace
