/*
 * Sends sentences through a network and back: words are coded by the glossary, the network
 * answers, and the output is decoded to text. The fixture writes a two-word glossary, and
 * Answer_With_Code stores weights that make the answer known beforehand, whatever the question.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "console/output_sink.hpp"
#include "core/errors.hpp"
#include "language/hander.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::neural::Vector;

// A sentence goes in through the glossary and comes back as words.
class Hander_Sentences : public ::testing::Test {
 protected:
  // The relative paths need the temporary home in place; home_ is declared before hander_, so it
  // is built first and destroyed last.
  Hander_Sentences() {
    std::filesystem::create_directory("data");
    vx::test::Write_File("data/glossary.txt", "chat\nchien\n");
    vx::console::Null_Sink quiet;
    vx::lexics::Load_Glossary(hander_.Words_Glossary, "data/glossary.txt", &quiet);
  }
  // Every weight off but the output biases, which spell the first word
  // position's code and leave the others blank.
  void Answer_With_Code(int code) {
    // Only the bias, index 0 of each output, stays active, so the inputs have no effect. Code 3 is
    // 0000000011 in ten digits: outputs 9 and 10 get +100 and the other 798 get -100.
    vx::neural::Weight_Set weights(800, 800);
    std::fill(weights.Active.begin(), weights.Active.end(), 0);
    for (int j = 1; j <= 800; ++j) {
      const std::size_t bias = weights.Output_Index(j, 0);
      const bool one = j <= 10 && ((code >> (10 - j)) & 1) != 0;
      weights.Active[bias] = 1;
      weights.Value[bias] = one ? 100.0L : -100.0L;
    }
    hander_.Neural_Retrain.Store_Weights(weights);
  }

  vx::test::Temp_Home home_;
  vx::hander::Hander hander_{"vexmor"};
};

TEST_F(Hander_Sentences, AnswerTextCodesQueriesAndDecodes) {
  Answer_With_Code(3);
  const std::u16string answer = vx::hander::Answer_Text(hander_.Neural_Retrain, hander_.Words_Glossary, u"chat !");
  // Code 3 is chien, since file words start at 2; the 79 other positions hold code 0, the single
  // blank.
  EXPECT_EQ(answer, u"chien" + std::u16string(79, u' '));
  // The new word "!" was added on the way.
  EXPECT_EQ(vx::test::Read_File("data/glossary.txt"), "chat\nchien\n!\n");
}

TEST_F(Hander_Sentences, TheSameQuestionTwiceGivesTheSameAnswer) {
  Answer_With_Code(2);
  Vector question(800, 0.0L);
  vx::hander::Encode_Text(question, u"chien chat.", hander_.Words_Glossary);
  const Vector first = vx::hander::Request_Answer(hander_.Neural_Retrain, question);
  EXPECT_EQ(vx::hander::Request_Answer(hander_.Neural_Retrain, question), first);
  EXPECT_EQ(vx::lexics::Decode_Output(first, hander_.Words_Glossary), u"chat" + std::u16string(79, u' '));
}

TEST_F(Hander_Sentences, AMissingWeightsFileIsAnErrorAtTheCall) {
  // No test step has stored weights here, so there is no file to read.
  EXPECT_THROW(vx::hander::Answer_Text(hander_.Neural_Retrain, hander_.Words_Glossary, u"chat."),
               vx::errors::Name_Error);
}

}  // namespace
