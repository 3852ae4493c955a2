/*
 * Sets up the two networks and carries a sentence through one of them. Settings builds the
 * configuration both share, while the constructor gives each network its own weights file and
 * pattern count. Answer_Text codes a sentence into cells, has Request_Answer run the network on
 * them and decodes the result with the same glossary.
 */
#include "language/hander.hpp"

#include <unistd.h>

#include <utility>

namespace vx::hander {

namespace {

neural::Neural_Settings Settings(std::string_view program_name, std::string_view suffix, int patterns,
                                 std::function<dovevero::date_handler::Time()> clock) {
  neural::Neural_Settings settings;
  settings.Num_Inputs = Network_Cells;
  settings.Num_Outputs = Network_Cells;
  settings.Num_Patterns = patterns;
  settings.Weights_Filename = std::string(program_name) + std::string(suffix);
  settings.Clock = std::move(clock);
  return settings;
}

neural::Neural_Settings Training_Settings(std::string_view program_name,
                                          std::function<dovevero::date_handler::Time()> clock) {
  neural::Neural_Settings settings = Settings(program_name, ".wgt1", Training_Patterns, std::move(clock));
  // The start-up training takes minutes: a person at a terminal is shown
  // how it goes; anything else gets each epoch's line as it is.
  settings.Status = ::isatty(STDOUT_FILENO) != 0;
  return settings;
}

}  // namespace

Hander::Hander(std::string_view program_name, std::function<dovevero::date_handler::Time()> clock)
    : Neural_Train(Training_Settings(program_name, clock)),
      Neural_Retrain(Settings(program_name, ".wgt2", Retraining_Patterns, clock)) {}

neural::Vector Request_Answer(neural::Neural& network, const neural::Vector& question) {
  // Declared before the request, which is given its address, so it outlives the request even when
  // Request throws.
  neural::Vector answer(static_cast<std::size_t>(network.Settings().Num_Outputs), 0.0L);
  neural::Request_NN request(network);
  request.Request(&question, &answer);
  return answer;
}

// The caller must not hold the glossary's lock: Decode_Output takes it itself, and the mutex is
// not recursive.
std::u16string Answer_Text(neural::Neural& network, lexics::Glossary_Record& glossary, std::u16string_view text) {
  neural::Vector question(static_cast<std::size_t>(network.Settings().Num_Inputs), 0.0L);
  Encode_Text(question, text, glossary);
  return lexics::Decode_Output(Request_Answer(network, question), glossary);
}

}  // namespace vx::hander
