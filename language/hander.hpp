#pragma once

#include <string>
#include <string_view>

#include "core/task.hpp"
#include "language/coding.hpp"
#include "language/lexics.hpp"
#include "language/neural.hpp"

// The language machinery of the program's engine: the two networks, the word
// glossary and the sentence coding between them (Encode_Text, coding.hpp).
namespace vx::hander {

// Root of the engine's record chain.
class Hander_Record {
 public:
  Hander_Record() = default;
  Hander_Record(const Hander_Record&) = delete;
  Hander_Record& operator=(const Hander_Record&) = delete;
  virtual ~Hander_Record() = default;

  // Held by the server's threads while they write their messages; created
  // available.
  vx::task::Binary_Semaphore Output_Lock{1};
};

// Sizes of the two networks: a sentence of 80 words of 10 bits each way.
inline constexpr int Network_Cells = lexics::Vector_Length;
inline constexpr int Training_Patterns = 112;
inline constexpr int Retraining_Patterns = 2;

class Hander {
 public:
  // The weights files are Program_Name followed by ".wgt1" and ".wgt2", in
  // the start-up directory. Clock seeds every training.
  explicit Hander(
      std::string_view program_name,
      std::function<dovevero::date_handler::Time()> clock = [] { return std::chrono::system_clock::now(); });
  Hander(const Hander&) = delete;
  Hander& operator=(const Hander&) = delete;

  // Trained once at start-up on the samples set.
  neural::Neural Neural_Train;
  // Retrained on each exchange of the dialog, and asked for its answers.
  neural::Neural Neural_Retrain;
  lexics::Glossary_Record Words_Glossary;
};

// The answer of Network to Question, computed on a query thread of its own;
// the query's errors reach the caller.
neural::Vector Request_Answer(neural::Neural& network, const neural::Vector& question);

// Sentence in, sentence out: Text coded with Glossary (which may grow), the
// network's answer decoded with it. The coding's and the query's errors reach
// the caller.
std::u16string Answer_Text(neural::Neural& network, lexics::Glossary_Record& glossary, std::u16string_view text);

}  // namespace vx::hander
