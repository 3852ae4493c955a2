#include "modes/dialog/dialog_request.hpp"

#include <exception>
#include <utility>

#include "core/errors.hpp"

#include "console/output_sink.hpp"
#include "core/text.hpp"
#include "language/coding.hpp"
#include "language/lexics.hpp"

namespace vx::center::dialog_request {

using dialog_view::Pane;

namespace {

// Runs Work; an error of the file at Path (reading or writing it) comes out
// as a Storage_Failure naming the file and the reason.
template <typename Work>
void On_File(const std::filesystem::path& path, Work&& work) {
  try {
    work();
  } catch (const errors::Io_Error& error) {
    throw Storage_Failure(errors::System_Message(path.filename().string(), error.Error_Number()));
  }
}

// The same for the weights file, whose reader names the file itself.
template <typename Work>
void On_Weights(const std::filesystem::path& path, Work&& work) {
  try {
    On_File(path, work);
  } catch (const errors::Name_Error& error) {
    throw Storage_Failure(error.what());
  } catch (const errors::End_Error& error) {
    throw Storage_Failure(error.what());
  } catch (const errors::Data_Error& error) {
    throw Storage_Failure(error.what());
  } catch (const errors::Use_Error& error) {
    throw Storage_Failure(error.what());
  }
}

}  // namespace

std::u16string Failure_Text(const Storage_Failure& failure) {
  // File names are UTF-8 to the system; bytes that are not stand for themselves.
  try {
    return text::From_Utf8(failure.what());
  } catch (const errors::Data_Error&) {
    return text::Widen(failure.what());
  }
}

namespace {

class Hander_Dialog_Network : public Dialog_Network {
 public:
  Hander_Dialog_Network(hander::Hander& hander, int epochs) : hander_(hander), epochs_(epochs) {}

  std::size_t Cells() const override { return static_cast<std::size_t>(hander::Network_Cells); }
  void Encode(std::u16string_view text, Vector& question) override {
    On_File(hander_.Words_Glossary.File_Name(), [&] { hander::Encode_Text(question, text, hander_.Words_Glossary); });
  }
  std::u16string Decode(const Vector& answer) override {
    return lexics::Decode_Output(answer, hander_.Words_Glossary);
  }
  void Ask(const Vector& question, Vector& answer) override {
    // A query thread of its own each time, ended before the next begins.
    On_Weights(hander_.Neural_Retrain.Weights_Path(), [&] {
      neural::Request_NN request(hander_.Neural_Retrain);
      request.Request(&question, &answer);
    });
  }
  void Retrain(const Samples_Set& samples, const std::atomic<bool>& stop) override {
    // The epochs' progress lines would land over the dialog screen.
    console::Output_Batch quiet;
    try {
      On_Weights(hander_.Neural_Retrain.Weights_Path(),
                 [&] { hander_.Neural_Retrain.Train(samples, epochs_, true, 0.006L, &stop); });
    } catch (...) {
      // A failed training's lines would land there all the same.
      quiet.Drop();
      throw;
    }
    quiet.Drop();
  }

 private:
  hander::Hander& hander_;
  int epochs_;
};

}  // namespace

std::unique_ptr<Dialog_Network> Hander_Network(hander::Hander& hander, int epochs) {
  return std::make_unique<Hander_Dialog_Network>(hander, epochs);
}

Dialog_Requests::Dialog_Requests(dialog_view::Dialog_View& view, dialog_view::Dialog_State& state,
                                 dialog_view::Dialog_Lock& lock, Dialog_Network& network, Answer_Slots slots,
                                 Deamon_Update update, Learning learning)
    : view_(view),
      state_(state),
      lock_(lock),
      network_(network),
      slots_(slots),
      update_(std::move(update)),
      learning_(std::move(learning)),
      question_(network.Cells(), 0.0L),
      answer_1_(network.Cells(), 0.0L),
      answer_2_(network.Cells(), 0.0L) {}

void Dialog_Requests::Follow_Newest() {
  // The newest exchange stays in sight; Up and Down scroll back from there.
  state_.Dialog_Top = Top_Showing_Last(state_.Dialog_Lines, view_.Window_Of(dialog_view::DIALOG));
}

void Dialog_Requests::Append_And_Scroll(std::u16string_view line) {
  view_.Append_Dialog_Line(line);
  Follow_Newest();
}

bool Dialog_Requests::Code_Question(std::u16string_view text) {
  failure_ = text::Widen(Request_Error);
  try {
    // Coded aside: a failing coding leaves the question as it was.
    Vector question(question_.size(), 0.0L);
    network_.Encode(text, question);
    question_ = std::move(question);
    return true;
  } catch (const Storage_Failure& error) {
    failure_ = Failure_Text(error);
  } catch (const std::exception&) {
  }
  return false;
}

void Dialog_Requests::Note_Retrain_Failure(const std::u16string& failure) {
  notices_.push_back(u"Retraining not saved : " + failure);
}

bool Dialog_Requests::Exchange(bool retrain) {
  failure_ = text::Widen(Request_Error);
  // The queries ask the weights the last retraining leaves.
  if (learning_.Wait) learning_.Wait();
  if (learning_.Failure)
    if (std::optional<std::u16string> failure = learning_.Failure()) Note_Retrain_Failure(*failure);
  // A failed query leaves the answers and the question as they were: what
  // it would have shown is no answer of the network.
  try {
    Vector answer_1 = answer_1_;
    network_.Ask(question_, answer_1);
    std::u16string text_1 = network_.Decode(answer_1);
    Vector answer_2 = answer_2_;
    network_.Ask(answer_1, answer_2);
    std::u16string text_2 = network_.Decode(answer_2);
    answer_1_ = std::move(answer_1);
    answer_2_ = std::move(answer_2);
    *slots_.Answer_1 = strings::New_Wide_Text(std::move(text_1));
    *slots_.Answer_2 = strings::New_Wide_Text(std::move(text_2));
  } catch (const Storage_Failure& error) {
    failure_ = Failure_Text(error);
    return false;
  } catch (const std::exception&) {
    return false;
  }
  if (retrain) {
    deamon_armed_.store(true);
    if (update_) {
      if (std::optional<Samples_Set> samples = update_(answer_2_, question_, answer_1_)) {
        if (learning_.Learn) {
          learning_.Learn(std::move(*samples));
        } else {
          try {
            static const std::atomic<bool> never{false};
            network_.Retrain(*samples, never);
          } catch (const Storage_Failure& error) {
            Note_Retrain_Failure(Failure_Text(error));
          } catch (const std::exception&) {
            // The next answers come from the weights as they were.
          }
        }
      }
    }
  }
  question_ = answer_2_;
  return true;
}

void Dialog_Requests::Show_Answer(const strings::Wide_Text_Access& answer, strings::Wide_String_Set& set,
                                  Pane pane) {
  if (answer && !answer->empty()) {
    Append_And_Scroll(*answer);
    Append_Line(set, *answer);
    view_.Put_Answer_Lines(pane, set);
  } else {
    Append_And_Scroll(u"");
    view_.Layer().Put_Text(view_.Window_Of(pane), 1, 1, window::Color_Type::WHITE, u"");
  }
}

void Dialog_Requests::Show_Answers(bool answered) {
  if (!answered) {
    Append_And_Scroll(failure_.empty() ? text::Widen(Request_Error) : failure_);
  } else {
    Show_Answer(*slots_.Answer_1, *slots_.Response_Lines, dialog_view::RESPONSE);
    Show_Answer(*slots_.Answer_2, *slots_.Internal_Lines, dialog_view::INTERNAL_DIALOG);
  }
  for (const std::u16string& notice : std::exchange(notices_, {})) Append_And_Scroll(notice);
}

bool Dialog_Requests::Send_Line() {
  const bool coded = Code_Question(state_.Input_Line);
  Append_And_Scroll(state_.Input_Line);
  state_.Input_Line.clear();
  state_.Cursor = 1;
  return coded && Exchange(true);
}

void Dialog_Requests::Draw_Sent(bool answered) {
  view_.Draw_Frame(dialog_view::RESPONSE);
  view_.Draw_Frame(dialog_view::INTERNAL_DIALOG);
  view_.Draw_Frame(dialog_view::DIALOG);
  view_.Draw_Frame(dialog_view::STATUS_PANEL);
  Show_Answers(answered);
  view_.Put_Dialog_Pane();
  view_.Put_Cursor();
}

void Dialog_Requests::Process_Start(std::u16string_view text) {
  if (text.empty()) return;
  const bool coded = Code_Question(text);
  Append_And_Scroll(text);
  Show_Answers(coded && Exchange(false));
}

void Dialog_Requests::Answer_Again() {
  const bool answered = Exchange(false);
  const dialog_view::Dialog_Lock::Hold hold(lock_);
  view_.Draw_Frame(dialog_view::RESPONSE);
  view_.Draw_Frame(dialog_view::INTERNAL_DIALOG);
  view_.Draw_Frame(dialog_view::DIALOG);
  Show_Answers(answered);
  view_.Put_Dialog_Pane();
  view_.Put_Cursor();
}

}  // namespace vx::center::dialog_request
