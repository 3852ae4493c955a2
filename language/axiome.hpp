#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/vx.hpp"

// The axiom analyser: seven English keywords read from a sentence, judgements
// drawn from them, a conclusion and a verdict.
namespace vx::axiome::main_work {

enum class Judgement_Type : std::uint8_t { NICE, BAD, UNCKNOW };
enum class Truth_Type : std::uint8_t { VRAI, FAUX };
std::string_view Image(Judgement_Type judgement);
std::string_view Image(Truth_Type truth);

// Both sentences end with a blank.
inline constexpr std::string_view Peace_Axiom = vx::Peace_Sentence;
inline constexpr std::string_view War_Axiom = vx::War_Sentence;
static_assert(Peace_Axiom.size() == 107 && War_Axiom.size() == 90);

class Result_Record {
 public:
  virtual ~Result_Record() = default;

  bool Know = true;
  bool Have = true;
  Judgement_Type Peace = Judgement_Type::UNCKNOW;
  Judgement_Type Love = Judgement_Type::UNCKNOW;
  Judgement_Type War = Judgement_Type::UNCKNOW;
  bool Reason = false;
  bool Freedom = false;
  Judgement_Type Power = Judgement_Type::UNCKNOW;
  Judgement_Type Will = Judgement_Type::UNCKNOW;
  Judgement_Type Loose = Judgement_Type::UNCKNOW;

  // The judgements of Text (8-bit): each keyword found as a plain,
  // case-sensitive substring; "war" undoes peace and love.
  static Result_Record Analyse(std::string_view text);
  // One of ten fixed sentences.
  virtual std::string Conclusion() const;

  // Stream form: one byte per field in declaration order (10 bytes). Read
  // takes the same bytes from the front of In; End_Error when In is short,
  // Data_Error for a byte outside its field's values.
  virtual void Write(std::string& out) const;
  virtual void Read(std::string_view& in);

  bool operator==(const Result_Record&) const = default;
};

class Preuve_Record : public Result_Record {
 public:
  bool Peace_Proved = false;
  bool Power_Proved = false;
  bool Will_Proved = false;

  // The parent's judgements, no proof flag set.
  static Preuve_Record Analyse(std::string_view text);
  // The parent's conclusion with a suffix chosen by the flags, or a question.
  std::string Conclusion() const override;
  // Sets the flags the judgements prove; never clears one.
  void Prove();
  bool Verdict() const;

  // The parent's 10 bytes, then the three flags (13 bytes).
  void Write(std::string& out) const override;
  void Read(std::string_view& in) override;

  bool operator==(const Preuve_Record&) const = default;
};

// Exactly the peace axiom; anything but exactly the war axiom.
bool Is_Axiom(std::string_view text);
bool Is_Not_War(std::string_view text);

bool Is_True(Truth_Type truth);
bool Is_Vrai(Truth_Type truth);
Truth_Type Negation(Truth_Type truth);
Truth_Type Conjunction(Truth_Type left, Truth_Type right);
Truth_Type Disjunction(Truth_Type left, Truth_Type right);

}  // namespace vx::axiome::main_work
