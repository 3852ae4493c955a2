/*
 * Exercises the reading of a text into judgements and the sentences drawn from them. Analyse fills
 * a record from keywords in the text, Prove turns favourable judgements into proof flags, and
 * Conclusion and Verdict then answer from both. The order matters: before Prove the derived record
 * only asks a question. The later tests cover the exact-sentence checks, the byte form and the
 * two-valued truth operations.
 */
#include "language/axiome.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.hpp"

namespace {

using namespace vx::axiome::main_work;
using enum Judgement_Type;

TEST(Axiome, ThePeaceAxiom) {
  Preuve_Record preuve = Preuve_Record::Analyse(Peace_Axiom);
  EXPECT_EQ(preuve.Peace, NICE);
  EXPECT_EQ(preuve.Love, NICE);
  EXPECT_EQ(preuve.War, UNCKNOW);
  EXPECT_TRUE(preuve.Reason && preuve.Freedom && preuve.Know && preuve.Have);
  // The qualified call picks the base record's sentence, which ignores the proof flags; the plain
  // call below gives the derived one.
  EXPECT_EQ(preuve.Result_Record::Conclusion(), "we have peace and we know love in reason and in freedom");
  EXPECT_EQ(preuve.Conclusion(), "know you love?");
  EXPECT_TRUE(preuve.Verdict());
  preuve.Prove();
  EXPECT_TRUE(preuve.Peace_Proved);
  EXPECT_FALSE(preuve.Power_Proved || preuve.Will_Proved);
  EXPECT_EQ(preuve.Conclusion(), "we have peace and we know love in reason and in freedom without will.");
  EXPECT_TRUE(preuve.Verdict());
}

TEST(Axiome, TheWarAxiom) {
  const Preuve_Record preuve = Preuve_Record::Analyse(War_Axiom);
  EXPECT_EQ(preuve.War, BAD);
  EXPECT_EQ(preuve.Peace, UNCKNOW);
  EXPECT_EQ(preuve.Love, UNCKNOW);
  EXPECT_TRUE(preuve.Reason && preuve.Freedom);
  EXPECT_EQ(preuve.Result_Record::Conclusion(), "we have war");
  EXPECT_FALSE(preuve.Verdict());
}

// A keyword counts inside a longer word, so "award" gives war and "glove" gives love, while
// "Peace" with a capital gives nothing. War outweighs peace and love. The "lovely" row names both
// reason and freedom yet gets "or", so those two words alone do not earn the "and" form.
TEST(Axiome, KeywordsAreCaseSensitiveSubstrings) {
  struct Case {
    std::string text;
    std::string conclusion;
    bool verdict;
  };
  const Case cases[] = {
      {"", "we know unckno", true},
      {"Peace and Love", "we know unckno", true},
      {"an award", "we have war", false},
      {"peace", "we have peace", true},
      {"peace in reason", "we have peace in reason or in freedom", true},
      {"lovely reason and freedom", "we know love in reason or in freedom", true},
      {"glove", "we know love", true},
      {"peace, love and war", "we have war", false},
  };
  for (const Case& c : cases) {
    const Preuve_Record preuve = Preuve_Record::Analyse(c.text);
    EXPECT_EQ(preuve.Result_Record::Conclusion(), c.conclusion) << c.text;
    EXPECT_EQ(preuve.Verdict(), c.verdict) << c.text;
    EXPECT_EQ(static_cast<const Result_Record&>(preuve), Result_Record::Analyse(c.text));
  }
  // Pins the clipped last word: "we " is 3, "know " is 5 and "unckno" is 6, which makes 14.
  EXPECT_EQ(Result_Record::Analyse("").Conclusion().size(), 14u);
}

TEST(Axiome, ConclusionsOfRecordsAnalyseCannotGive) {
  Result_Record result;
  result.Have = false;
  EXPECT_EQ(result.Conclusion(), "we haven't freedom");
  result.Have = true;
  result.Love = BAD;
  EXPECT_EQ(result.Conclusion(), "we unknow love");
}

// Flags pile up from step to step: power alone ends the sentence with a bare period, power and
// will add "with will", and peace on top of both gives "with power".
TEST(Axiome, ProofFlagsChooseTheSuffixAndTheVerdict) {
  Preuve_Record preuve = Preuve_Record::Analyse(War_Axiom);
  preuve.Power = NICE;
  preuve.Prove();
  EXPECT_EQ(preuve.Conclusion(), "we have war.");
  EXPECT_FALSE(preuve.Verdict());  // power proved: no war wanted
  preuve.Will = NICE;
  preuve.Prove();
  EXPECT_EQ(preuve.Conclusion(), "we have war with will.");
  EXPECT_TRUE(preuve.Verdict());  // will proved: war is enough
  preuve.Peace_Proved = true;
  EXPECT_EQ(preuve.Conclusion(), "we have war with power.");
  preuve.Will = UNCKNOW;
  preuve.Prove();
  EXPECT_TRUE(preuve.Will_Proved) << "proving never clears a flag";
}

TEST(Axiome, ExactSentences) {
  EXPECT_TRUE(Is_Axiom(Peace_Axiom));
  EXPECT_FALSE(Is_Axiom(Peace_Axiom.substr(0, Peace_Axiom.size() - 1)));
  EXPECT_FALSE(Is_Not_War(War_Axiom));
  EXPECT_TRUE(Is_Not_War(Peace_Axiom));
  EXPECT_TRUE(Is_Not_War(""));
}

TEST(Axiome, StreamFormOneBytePerField) {
  Preuve_Record preuve = Preuve_Record::Analyse(Peace_Axiom);
  preuve.Prove();
  std::string bytes;
  preuve.Write(bytes);
  // The length is explicit because the literal holds zero bytes; without it the string would stop
  // after two.
  EXPECT_EQ(bytes, std::string("\1\1\0\0\2\1\1\2\2\2\1\0\0", 13));
  std::string_view in = bytes;
  Preuve_Record read;
  read.Read(in);
  EXPECT_EQ(read, preuve);
  EXPECT_TRUE(in.empty());

  Result_Record result;
  // Nine bytes are one too few or more for the base record. The read must fail whole: the view
  // keeps its nine bytes and the record its defaults.
  std::string_view short_in = std::string_view(bytes).substr(0, 9);
  EXPECT_THROW(result.Read(short_in), vx::errors::End_Error);
  EXPECT_EQ(short_in.size(), 9u);
  EXPECT_EQ(result, Result_Record());
  std::string damaged = bytes;
  damaged[2] = 3;
  std::string_view damaged_in = damaged;
  EXPECT_THROW(read.Read(damaged_in), vx::errors::Data_Error);
}

TEST(Axiome, TruthOperations) {
  using enum Truth_Type;
  EXPECT_TRUE(Is_True(VRAI) && Is_Vrai(VRAI));
  EXPECT_FALSE(Is_True(FAUX) || Is_Vrai(FAUX));
  EXPECT_EQ(Negation(VRAI), FAUX);
  EXPECT_EQ(Negation(FAUX), VRAI);
  EXPECT_EQ(Conjunction(VRAI, FAUX), FAUX);
  EXPECT_EQ(Conjunction(VRAI, VRAI), VRAI);
  EXPECT_EQ(Disjunction(FAUX, VRAI), VRAI);
  EXPECT_EQ(Disjunction(FAUX, FAUX), FAUX);
  EXPECT_EQ(Image(UNCKNOW), "UNCKNOW");
  EXPECT_EQ(Image(FAUX), "FAUX");
}

}  // namespace
