/*
 * Runs the center's initialisation against a throwaway directory and checks what it leaves in the
 * center, in the shared settings, on disk and on the output. The fixture writes a tiny lexicon,
 * glossary and samples file there, and its Initialize helper feeds both the command line and the
 * typed answers to a newly made center. Calling Initialize twice in one test therefore plays a
 * second start of the program over the files the first one left. The cases cover new, damaged,
 * blocked and locked objects files, terminal names, training, the samples prompt and the replay of
 * listings. The last test calls the samples reader directly, without a center.
 */
#include "center/center_init.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/option.hpp"
#include "core/params.hpp"
#include "core/shared.hpp"
#include "engine/objects_file.hpp"
#include "language/hander.hpp"
#include "tests/support/center_fixture.hpp"

namespace vx::center {
namespace {

// A lexicon of four words in the public layout, a glossary and samples.
void Write_Data(const std::filesystem::path& home, bool samples = true) {
  // The header names 4 + 31 = 35 columns. Each row carries three tabs of its own and 31 more, so
  // it has 35 fields too, the last 31 empty.
  std::filesystem::create_directories(home / "data");
  std::string lexicon = "ortho\tphon\tlemme\tcgram";
  for (int i = 0; i < 31; ++i) lexicon += "\tc" + std::to_string(i);
  lexicon += "\n";
  for (const char* row : {"bonjour\t\tbonjour\tNOM", "toi\t\ttoi\tPRO:per", "va\t\taller\tVER", "bien\t\tbien\tADV"})
    lexicon += std::string(row) + std::string(31, '\t') + "\n";
  test::Write_File(home / "data" / "Lexique383.tsv", lexicon);
  test::Write_File(home / "data" / "glossary.txt", ",\n.\n?\nbonjour\ntoi\n");
  // Samples are read as pairs of lines, so these five make two pairs and "seul" is left without a
  // partner.
  if (samples) test::Write_File(home / "data" / "samples_set.txt", "bonjour toi.\nbonjour.\nça va ?\nbien.\nseul\n");
}

// Options, parameters and shared settings are global to the process, so they are reset both before
// and after each test; otherwise a "-l" or a stored epoch count would carry over into the next
// one.
class Center_Init_Test : public test::Center_Test {
 protected:
  Center_Init_Test() {
    option::testing::Reset();
    params::testing::Reset();
    shared::testing::Reset_All();
    Write_Data(home_.Path());
  }
  ~Center_Init_Test() override {
    option::testing::Reset();
    params::testing::Reset();
    shared::testing::Reset_All();
  }

  // Arguments reach the option reader; Program_Arguments, when given, are
  // what the initialisation sees of them.
  void Initialize(std::vector<std::string> arguments, std::string typed = "",
                  std::optional<std::vector<std::string>> program_arguments = std::nullopt) {
    // The two lists are separate on purpose: a test can show the initialisation an argument such
    // as "-le" while the option reader gets an empty list.
    option::Set_Arguments(arguments);
    center_init::Init_Settings settings;
    settings.Hander = &hander_;
    settings.Arguments = program_arguments ? *program_arguments : arguments;
    in_.str(typed);
    settings.In = &in_;
    // Make() comes first, so every call starts from a new center, while hander_ and the files in
    // the directory stay as the previous call left them. The lexicon path is relative and needs
    // the temporary home as current directory.
    center_init::Initialize_Center(Make(), 10000, "data/Lexique383.tsv", settings);
  }

  hander::Hander hander_{"vexmor"};
  std::istringstream in_;
};

TEST_F(Center_Init_Test, Without_Objects_Files_Both_Trees_Get_A_Universe) {
  Initialize({});
  for (const engine::Terminal_Record* terminal : {&Center().User_Terminal, &Center().AI_Terminal}) {
    ASSERT_TRUE(terminal->Root);
    EXPECT_EQ(terminal->Root->Tag(), Class_Tag_Type::UNIVERSE);
    EXPECT_EQ(terminal->Current, terminal->Root);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.Path() / "user_objects_file.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.Path() / "ai_objects_file.txt"));
  EXPECT_EQ(Center().Samples_File, "data/samples_set.txt");
  // Two trees are made but one expression is recorded. It belongs to the user's tree: the count is
  // 1 again when only the user's file is removed before a start, and 0 when both trees are read
  // back.
  EXPECT_EQ(Center().Expr_Vector.size(), 1U);
  EXPECT_NE(hander_.Words_Glossary.Entries_By_Word().count(u"toi"), 0U);
  const std::string output = Output();
  EXPECT_EQ(output.find("Enter samples filename"), std::string::npos);
  EXPECT_EQ(output.find("Going to train"), std::string::npos);
  EXPECT_NE(output.find("initialization done.\n"), std::string::npos);

  // A second run reads the trees back instead of making new ones.
  const std::string saved = test::Read_File(home_.Path() / "user_objects_file.txt");
  Initialize({});
  EXPECT_TRUE(Center().User_Terminal.Root);
  EXPECT_TRUE(Center().Expr_Vector.empty());
  EXPECT_EQ(test::Read_File(home_.Path() / "user_objects_file.txt"), saved);
}

TEST_F(Center_Init_Test, Without_Trained_Weights_A_Note_Says_How_To_Train) {
  EXPECT_TRUE(center_init::Untrained_Note(hander_).starts_with(
      "vexmor.wgt1 is missing: the dialog cannot answer until the network is trained; train it once with "
      "bin/vexmor -l (about "));
  // An empty file is enough to silence the note, which depends on the file being there and not on
  // usable weights in it.
  test::Write_File(home_.Path() / "vexmor.wgt1", "");
  EXPECT_EQ(center_init::Untrained_Note(hander_), "");
}

TEST_F(Center_Init_Test, A_Damaged_Objects_File_Is_Named_And_Kept_And_The_Start_Goes_On) {
  test::Write_File(home_.Path() / "user_objects_file.txt", "NOT_A_CLASS\nNOR_THIS\n");
  // No spare copy: said, then Enter.
  Initialize({}, "\n");
  EXPECT_NE(Output().find((home_.Path() / "user_objects_file.txt").string() + ":2: two lines in a row name no class"),
            std::string::npos)
      << Output();
  EXPECT_NE(Output().find("There is no copy that reads (user_objects_file.txt.bak)"), std::string::npos);
  EXPECT_EQ(Center().User_Terminal.Keeping, engine::Objects_Keeping::HELD);
  ASSERT_TRUE(Center().User_Terminal.Root);
  EXPECT_EQ(test::Read_File(home_.Path() / "user_objects_file.txt"), "NOT_A_CLASS\nNOR_THIS\n");
  EXPECT_NE(Output().find("initialization done."), std::string::npos);

  // With a spare copy that reads: a wrong answer asks again, 1 takes the copy.
  Initialize({});
  // The AI tree's file holds a single universe, so it serves as a readable spare copy and accounts
  // for the "(1 objects)" in the question.
  const std::string spare = test::Read_File(home_.Path() / "ai_objects_file.txt");
  test::Write_File(home_.Path() / "user_objects_file.txt.bak", spare);
  Initialize({}, "3\n1\n");
  EXPECT_NE(Output().find("1 : start from user_objects_file.txt.bak (1 objects)"), std::string::npos) << Output();
  // Starting from the copy does not lift the hold: neither the damaged file nor the copy may be
  // rewritten, which the byte comparisons below confirm.
  EXPECT_EQ(Center().User_Terminal.Keeping, engine::Objects_Keeping::HELD);
  EXPECT_EQ(test::Read_File(home_.Path() / "user_objects_file.txt"), "NOT_A_CLASS\nNOR_THIS\n");
  EXPECT_EQ(test::Read_File(home_.Path() / "user_objects_file.txt.bak"), spare);
}

TEST_F(Center_Init_Test, An_Objects_File_That_Is_A_Directory_Leaves_The_Tree_In_Memory) {
  // A directory under that name makes the path exist without being readable or writable as a file,
  // so the tree must be built and the reason kept in Storage_Note.
  std::filesystem::create_directory(home_.Path() / "user_objects_file.txt");
  Initialize({}, "\n");
  ASSERT_TRUE(Center().User_Terminal.Root);
  EXPECT_NE(Center().Storage_Note.find("user_objects_file.txt: Is a directory"), std::string::npos)
      << Center().Storage_Note;
  EXPECT_NE(Output().find("initialization done."), std::string::npos);
}

TEST_F(Center_Init_Test, Objects_Files_Another_Program_Keeps_Are_Read_Only) {
  Initialize({});
  const std::string saved = test::Read_File(home_.Path() / "user_objects_file.txt");
  // The center made by Initialize still holds the lock here, so this second one must find it
  // taken. The lock thus tells two holders apart even within one process.
  const engine::Objects_Lock other("user_objects_file.txt");
  ASSERT_TRUE(other.Held_Elsewhere());
  // Replacing the center releases its lock; without this step the next lock could not be acquired.
  // That one must then stay alive until the end of the test, so that Initialize meets it.
  Make();
  // The first center is gone; the lock of another program stands in for it.
  const engine::Objects_Lock held("user_objects_file.txt");
  ASSERT_FALSE(held.Held_Elsewhere());
  // The earlier start may have left a copy. Removing it lets the check below prove that a
  // read-only start writes none.
  std::filesystem::remove(home_.Path() / "user_objects_file.txt.bak");
  Initialize({}, "\n");
  EXPECT_EQ(Center().User_Terminal.Keeping, engine::Objects_Keeping::READ_ONLY);
  EXPECT_EQ(Center().AI_Terminal.Keeping, engine::Objects_Keeping::SAVED);
  EXPECT_NE(Output().find("user_objects_file.txt is kept by another vexmor in this directory"), std::string::npos)
      << Output();
  EXPECT_FALSE(std::filesystem::exists(home_.Path() / "user_objects_file.txt.bak"));
  EXPECT_EQ(test::Read_File(home_.Path() / "user_objects_file.txt"), saved);
}

// Pairs a value for -N with the terminal type it must select. " Ms " shows that surrounding spaces
// and letter case do not matter.
struct Term_Case {
  const char* Value;
  Term_Type Term;
};

TEST_F(Center_Init_Test, Term_Name_Picks_A_Terminal_Type) {
  const Term_Case cases[] = {{"fvwm1", Term_Type::FVWM1}, {" Ms ", Term_Type::MS}, {"xterm", Term_Type::LINUX},
                             {"UNCKNOW", Term_Type::UNCKNOW}};
  for (const Term_Case& c : cases) {
    // The fixture resets only once per test, so each pass clears the previous -N itself.
    option::testing::Reset();
    params::testing::Reset();
    Initialize({"-N", c.Value});
    EXPECT_EQ(Center().Term.load(), c.Term) << c.Value;
  }
}

TEST_F(Center_Init_Test, Network_Settings_Only_With_Train) {
  // Without -l both values are passed over: 7 and 99 are not stored, and the settings still read
  // 10000 and 1023.
  Initialize({"-m", "7", "-L", "99"});
  EXPECT_EQ(shared::Sh_Epochs_Max().Read(), 10000);
  EXPECT_EQ(shared::Sh_Max_Words().Read(), 1023);
}

TEST_F(Center_Init_Test, Train_Runs_With_The_Stored_Epochs_When_Zero_Is_Given) {
  // This must follow the fixture's reset, which would wipe it. Since "-m 0" keeps the stored
  // count, training runs for a single epoch and the test stays short.
  shared::Sh_Epochs_Max().Write(1);
  Initialize({"-l", "-m", "0", "-L", "64", "-c", "0.5"});
  EXPECT_EQ(shared::Sh_Epochs_Max().Read(), 1);
  EXPECT_EQ(shared::Sh_Max_Words().Read(), 64);
  EXPECT_FLOAT_EQ(shared::Sh_Converged().Read(), 0.5f);
  const std::string output = Output();
  for (const char* line : {"Going to train neural_network...\n", "Max words : \n 64\n", "Words size :\n 10\n",
                           "Glossary filename : \nglossary.txt\n", "Max epochs : \n 1\n",
                           "Samples filename : \ndata/samples_set.txt\n", "Reuse network :\nFALSE\n",
                           "convergency : \n 5.00000E-01\n", "Samples set : reading a file : data/samples_set.txt\n",
                           "Going to train of file : vexmor\n", "Copying file\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line;
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.Path() / "vexmor.wgt1"));
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.Path() / "vexmor.wgt2"));
  // After training, the network used for answering must hold the same weights as the trained one.
  EXPECT_EQ(hander_.Neural_Retrain.Weights(), hander_.Neural_Train.Weights());
  EXPECT_NE(Center().AI_Info.NN_First.NN_Value, 0.0f);
}

TEST_F(Center_Init_Test, Asks_For_The_Samples_File_When_None_Is_There) {
  std::filesystem::remove(home_.Path() / "data" / "samples_set.txt");
  Initialize({}, "mine.txt\n");
  // The typed name is accepted although no mine.txt exists, as nothing is trained in this start.
  EXPECT_EQ(Center().Samples_File, "mine.txt");
  EXPECT_NE(Output().find("Enter samples filename : "), std::string::npos);
  // With nothing left to read, the question ends in End_Error instead of being asked forever.
  EXPECT_THROW(Initialize({}, ""), errors::End_Error);
}

TEST_F(Center_Init_Test, Le_Replays_The_Listing_And_Passes_Over_A_Failing_Line) {
  test::Write_File(home_.Path() / "organizer-listing.txt", "");
  // Listing records have a fixed width, taken from the terminal's layout, so both commands are
  // padded with spaces to that length.
  const std::size_t width = static_cast<std::size_t>(engine::Terminal_Record().Layout().Line_Width());
  std::string create = "Create universe";
  create.resize(width, ' ');
  std::string other = "frobnicate";
  other.resize(width, ' ');
  test::Write_File(home_.Path() / "prehander-listing.txt", create + "\n" + other + "\n");
  Initialize({}, "", std::vector<std::string>{"-le"});
  EXPECT_EQ(Center().Expr_Vector.size(), 2U);
  EXPECT_EQ(Center().Prompt_Vector.size(), 4U);
  ASSERT_TRUE(Center().User_Terminal.Root);
  EXPECT_EQ(Center().User_Terminal.Line_Count, 2);
  EXPECT_NE(Output().find("Replay of \"frobnicate\" failed"), std::string::npos);
}

TEST_F(Center_Init_Test, Without_Le_Or_Without_The_Prehander_Listing_Nothing_Is_Replayed) {
  test::Write_File(home_.Path() / "organizer-listing.txt", "");
  Initialize({}, "", std::vector<std::string>{"-le"});
  EXPECT_EQ(Center().Expr_Vector.size(), 1U);
  test::Write_File(home_.Path() / "prehander-listing.txt", "x\n");
  // With the file still there the tree would be read back and the count would be 0. Removing it
  // makes the new universe account for the one expression, so a replayed line would show up as a
  // surplus.
  std::filesystem::remove(home_.Path() / "user_objects_file.txt");
  Initialize({}, "", std::vector<std::string>{"-l"});
  EXPECT_EQ(Center().Expr_Vector.size(), 1U);
}

TEST(Read_Samples, Pairs_Lines_And_Names_A_Line_That_Does_Not_Code) {
  test::Temp_Home home;
  hander::Hander hander("vexmor");
  std::filesystem::create_directories(home.Path() / "data");
  test::Write_File(home.Path() / "data" / "glossary.txt", "");
  lexics::Load_Glossary(hander.Words_Glossary, home.Path() / "data" / "glossary.txt");
  test::Write_File(home.Path() / "samples.txt", "un deux.\ntrois\nquatre\n");
  const neural::Samples_Set samples = center_init::Read_Samples("samples.txt", hander.Words_Glossary);
  // Three lines give one pair; "quatre" has no partner and is dropped without an error.
  ASSERT_EQ(samples.size(), 1U);
  EXPECT_EQ(samples[0].Input.size(), 800U);
  std::string long_line;
  // Each "m " counts as two words, the letter and the space, so 90 of them make 180, too many to
  // code.
  for (int i = 0; i < 90; ++i) long_line += "m ";
  test::Write_File(home.Path() / "bad.txt", "bien\n" + long_line + "\n");
  try {
    center_init::Read_Samples("bad.txt", hander.Words_Glossary);
    FAIL() << "a line of 180 words coded";
  } catch (const errors::Data_Error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("bad.txt:2: ", 0), 0U) << error.what();
  }
}

}  // namespace
}  // namespace vx::center
