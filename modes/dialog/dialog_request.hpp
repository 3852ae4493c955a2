#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/strings.hpp"
#include "language/hander.hpp"
#include "language/neural.hpp"
#include "modes/dialog/dialog_view.hpp"

// How a sentence travels from the dialog's input line to the answers on the
// screen: coded into a question, asked twice of the retraining network (the
// second time about its own first answer), decoded, added to the
// conversation, and, after a typed sentence, learnt from.
namespace vx::center::dialog_request {

using neural::Samples_Set;
using neural::Vector;

inline constexpr std::string_view Request_Error = "Error during network request !";

// A language file that could not be read or written, its text naming the
// file and the reason ("vexmor.wgt2: wrong size 5000000 bytes, 10310400
// expected", "glossary.txt: File too large"): shown in place of the request
// error, which says nothing of either.
class Storage_Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
std::u16string Failure_Text(const Storage_Failure& failure);

// The language side of the dialog. The program's stands on the Hander; tests
// give a small one of their own.
class Dialog_Network {
 public:
  virtual ~Dialog_Network() = default;
  // Question length of the network.
  virtual std::size_t Cells() const = 0;
  // Question := the coding of Text (the glossary may learn its words).
  // Errors of the files (glossary, weights) come as Storage_Failure.
  virtual void Encode(std::u16string_view text, Vector& question) = 0;
  virtual std::u16string Decode(const Vector& answer) = 0;
  // One query; its errors reach the caller, Answer then unchanged.
  virtual void Ask(const Vector& question, Vector& answer) = 0;
  // Learns Samples, starting from the network's current weights; Stop set
  // meanwhile ends it at the end of an epoch, its weights kept whole.
  virtual void Retrain(const Samples_Set& samples, const std::atomic<bool>& stop) = 0;
};

// The retraining network of Hander with its glossary: each query on a thread
// of its own; a retraining of Epochs epochs down to an error of 0.006.
std::unique_ptr<Dialog_Network> Hander_Network(hander::Hander& hander, int epochs = 100);

// The center's two answers with their one-line sets, shown in the Response
// and InternalDialog windows.
struct Answer_Slots {
  strings::Wide_Text_Access* Answer_1 = nullptr;
  strings::Wide_String_Set* Response_Lines = nullptr;
  strings::Wide_Text_Access* Answer_2 = nullptr;
  strings::Wide_String_Set* Internal_Lines = nullptr;
};

// Hands the deamon the exchange (second answer, question, first answer) and
// gets back the two samples to retrain with; empty when the deamon did not
// take it in time.
using Deamon_Update = std::function<std::optional<Samples_Set>(const Vector&, const Vector&, const Vector&)>;

// Where a retraining runs. Learn starts one and may return before it ends;
// Wait returns once none runs (the queries ask the weights it leaves). Both
// empty: the retraining runs at once, on the caller's thread.
struct Learning {
  std::function<void(Samples_Set)> Learn;
  std::function<void()> Wait;
  // Once none runs: the failure of the last retraining to keep what it
  // learnt (its Storage_Failure text), given once.
  std::function<std::optional<std::u16string>()> Failure;
};

class Dialog_Requests {
 public:
  // View, State, Lock, Network and the slots must outlive the object.
  Dialog_Requests(dialog_view::Dialog_View& view, dialog_view::Dialog_State& state, dialog_view::Dialog_Lock& lock,
                  Dialog_Network& network, Answer_Slots slots, Deamon_Update update = {}, Learning learning = {});

  // Enter: the line is sent and answered; returns whether the network
  // answered. Draw_Sent then shows the outcome, the lock held.
  bool Send_Line();
  void Draw_Sent(bool answered);
  // The drawing of the first Start, the lock held: Text (when not empty)
  // and its answers join the conversation.
  void Process_Start(std::u16string_view text);
  // The network talks on about its last answer.
  void Answer_Again();

  bool Deamon_Armed() const { return deamon_armed_.load(); }
  const Vector& Question_Vector() const { return question_; }

  // Scrolls the conversation so that its newest line is in sight.
  void Follow_Newest();

 private:
  // Both queries; returns whether they went through.
  bool Exchange(bool retrain);
  // Both answers appended and drawn, or the request error; lock held.
  void Show_Answers(bool answered);
  void Show_Answer(const strings::Wide_Text_Access& answer, strings::Wide_String_Set& set, dialog_view::Pane pane);
  void Append_And_Scroll(std::u16string_view line);
  // Text coded into the question; False (with the error line) on failure.
  bool Code_Question(std::u16string_view text);
  // A retraining that could not keep what it learnt, said after the answers.
  void Note_Retrain_Failure(const std::u16string& failure);

  dialog_view::Dialog_View& view_;
  dialog_view::Dialog_State& state_;
  dialog_view::Dialog_Lock& lock_;
  Dialog_Network& network_;
  Answer_Slots slots_;
  Deamon_Update update_;
  Learning learning_;
  Vector question_;
  Vector answer_1_;
  Vector answer_2_;
  std::atomic<bool> deamon_armed_{false};
  // The line a failed request shows: the storage failure, else Request_Error.
  std::u16string failure_;
  // Said after the next answers.
  std::vector<std::u16string> notices_;
};

}  // namespace vx::center::dialog_request
