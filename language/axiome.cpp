/*
 * Judges a text by the keywords found in it, and turns the judgement into a sentence, a verdict or
 * a byte record. Analyse sets flags and judgements, Prove derives three proofs from them, and
 * Preuve_Record's Conclusion and Verdict then read both, so Prove has to run before either can
 * reflect a proof. Write and Read move the same fields in the same order, one byte each. Small
 * two-valued logic functions stand apart from the records.
 */
#include "language/axiome.hpp"

#include <array>

#include "core/enum_image.hpp"
#include "core/errors.hpp"

namespace vx::axiome::main_work {

namespace {

constexpr std::array<std::string_view, 3> Judgement_Names = {"NICE", "BAD", "UNCKNOW"};
constexpr std::array<std::string_view, 2> Truth_Names = {"VRAI", "FAUX"};

// Matches any part of the text with case respected: "war" is found in "warm" and "toward", but not
// in "War".
bool Holds(std::string_view text, std::string_view keyword) { return text.find(keyword) != std::string_view::npos; }

// The view moves on only after both checks. With a limit of 1, a byte of 2 raises Data_Error and
// stays unread.
std::uint8_t Take(std::string_view& in, std::uint8_t limit) {
  if (in.empty()) throw errors::End_Error("an axiom record cut short");
  const auto byte = static_cast<std::uint8_t>(in.front());
  if (byte > limit) throw errors::Data_Error("an axiom record byte out of range");
  in.remove_prefix(1);
  return byte;
}
bool Take_Boolean(std::string_view& in) { return Take(in, 1) == 1; }
// The limit is the highest index of the three judgements; a fourth one needs it raised.
Judgement_Type Take_Judgement(std::string_view& in) { return static_cast<Judgement_Type>(Take(in, 2)); }

void Put(std::string& out, bool flag) { out += static_cast<char>(flag ? 1 : 0); }
void Put(std::string& out, Judgement_Type judgement) { out += static_cast<char>(judgement); }

}  // namespace

std::string_view Image(Judgement_Type judgement) { return enum_image::Image(Judgement_Names, judgement); }
std::string_view Image(Truth_Type truth) { return enum_image::Image(Truth_Names, truth); }

// Power, Will and Loose are not derived from the text and keep their initial values.
Result_Record Result_Record::Analyse(std::string_view text) {
  Result_Record result;
  if (Holds(text, "have")) result.Have = true;
  if (Holds(text, "know")) result.Know = true;
  if (Holds(text, "reason")) result.Reason = true;
  if (Holds(text, "freedom")) result.Freedom = true;
  if (Holds(text, "peace")) result.Peace = Judgement_Type::NICE;
  if (Holds(text, "love")) result.Love = Judgement_Type::NICE;
  // Tested last because it overrides the two before it: "love and war" ends with War BAD and Love
  // UNCKNOW, not NICE.
  if (Holds(text, "war")) {
    result.War = Judgement_Type::BAD;
    result.Peace = Judgement_Type::UNCKNOW;
    result.Love = Judgement_Type::UNCKNOW;
  }
  return result;
}

// The first test that holds decides, so the order runs from the fullest claim to the weakest.
// "have peace" gives "we have peace", but "peace" alone stops earlier, at "we haven't freedom",
// since Have is not set.
std::string Result_Record::Conclusion() const {
  using enum Judgement_Type;
  if (Peace == NICE && Love == NICE && Know && Have && Reason && Freedom)
    return "we have peace and we know love in reason and in freedom";
  if (Peace == NICE && (Reason || Freedom) && (Know || Have)) return "we have peace in reason or in freedom";
  if (Love == NICE && Know && Have && Reason && Freedom) return "we know love in reason or in freedom";
  if (!Have) return "we haven't freedom";
  if (Peace == NICE) return "we have peace";
  if (War == BAD) return "we have war";
  if (Love == UNCKNOW) return "we know unckno";
  if (Love == NICE) return "we know love";
  if (Love == BAD) return "we unknow love";
  return "we haven't peace";
}

// Ten bytes in a fixed order that Read repeats; changing one side alone makes stored records
// unreadable or wrongly assigned.
void Result_Record::Write(std::string& out) const {
  Put(out, Know);
  Put(out, Have);
  Put(out, Peace);
  Put(out, Love);
  Put(out, War);
  Put(out, Reason);
  Put(out, Freedom);
  Put(out, Power);
  Put(out, Will);
  Put(out, Loose);
}

void Result_Record::Read(std::string_view& in) {
  // Into a copy first, so a short or damaged stream changes nothing.
  std::string_view rest = in;
  Result_Record read;
  read.Know = Take_Boolean(rest);
  read.Have = Take_Boolean(rest);
  read.Peace = Take_Judgement(rest);
  read.Love = Take_Judgement(rest);
  read.War = Take_Judgement(rest);
  read.Reason = Take_Boolean(rest);
  read.Freedom = Take_Boolean(rest);
  read.Power = Take_Judgement(rest);
  read.Will = Take_Judgement(rest);
  read.Loose = Take_Judgement(rest);
  Result_Record::operator=(read);
  in = rest;
}

Preuve_Record Preuve_Record::Analyse(std::string_view text) {
  Preuve_Record preuve;
  static_cast<Result_Record&>(preuve) = Result_Record::Analyse(text);
  return preuve;
}

// A proof of will outranks a lone proof of peace or of power, but not the two together. With no
// proof the judgement is not consulted at all.
std::string Preuve_Record::Conclusion() const {
  if (Peace_Proved && Power_Proved) return Result_Record::Conclusion() + " with power.";
  if (Will_Proved) return Result_Record::Conclusion() + " with will.";
  if (Peace_Proved) return Result_Record::Conclusion() + " without will.";
  if (Power_Proved) return Result_Record::Conclusion() + ".";
  return "know you love?";
}

// Sets proofs and does not clear them, so a proof stays after the fields behind it change.
void Preuve_Record::Prove() {
  using enum Judgement_Type;
  if (Peace == NICE && Love == NICE && Know && Have) Peace_Proved = true;
  if (Power == NICE) Power_Proved = true;
  if (Will == NICE) Will_Proved = true;
}

// The strongest proof picks the rule. With War BAD, a proof of will makes the verdict true, while
// a proof of power without will makes it false.
bool Preuve_Record::Verdict() const {
  using enum Judgement_Type;
  const bool good = Know && Have && (Reason || Freedom) && Peace == NICE && Love == NICE;
  if (Will_Proved) return good || War == BAD;
  if (Power_Proved) return War != BAD;
  return good || War == UNCKNOW;
}

void Preuve_Record::Write(std::string& out) const {
  Result_Record::Write(out);
  Put(out, Peace_Proved);
  Put(out, Power_Proved);
  Put(out, Will_Proved);
}

// Thirteen bytes, the ten of the base first. A stream that ends after the eleventh leaves both the
// record and In as they were, though the base part was already read.
void Preuve_Record::Read(std::string_view& in) {
  std::string_view rest = in;
  Preuve_Record read;
  read.Result_Record::Read(rest);
  read.Peace_Proved = Take_Boolean(rest);
  read.Power_Proved = Take_Boolean(rest);
  read.Will_Proved = Take_Boolean(rest);
  *this = read;
  in = rest;
}

bool Is_Axiom(std::string_view text) { return text == Peace_Axiom; }
// Compares the whole text, so a longer one that merely contains War_Axiom still passes.
bool Is_Not_War(std::string_view text) { return text != War_Axiom; }

bool Is_True(Truth_Type truth) { return truth == Truth_Type::VRAI; }
bool Is_Vrai(Truth_Type truth) { return truth == Truth_Type::VRAI; }
// These three build on Is_True, so whatever is not VRAI counts as FAUX.
Truth_Type Negation(Truth_Type truth) { return Is_True(truth) ? Truth_Type::FAUX : Truth_Type::VRAI; }
Truth_Type Conjunction(Truth_Type left, Truth_Type right) {
  return Is_True(left) && Is_True(right) ? Truth_Type::VRAI : Truth_Type::FAUX;
}
Truth_Type Disjunction(Truth_Type left, Truth_Type right) {
  return Is_True(left) || Is_True(right) ? Truth_Type::VRAI : Truth_Type::FAUX;
}

}  // namespace vx::axiome::main_work
