/*
 * Turns a goal typed by the user into a search request and puts the path found into a tree. F9
 * opens a goal terminal beside the user's; a create line entered there reaches Goal_Test, which
 * hands back start and goal and ends goal entry. F10 switches between the user's tree and the goal
 * tree with the path linked in, while F11 links the path under the user's current object. F10
 * shows a path only once F9 has made goal_terminal_.
 */
#include "modes/organizer/organizer_work.hpp"

#include <unordered_set>

#include "console/ansi_console.hpp"
#include "console/output_sink.hpp"
#include "engine/intell.hpp"

namespace vx::center::organizer {

using ansi_console::Color_Type;

namespace {

// Whether Target can be reached from Object through children, Object itself
// included: linking Object under Target would then close a loop.
bool Reaches(const classe::Object_Access& object, const classe::Abstracted_Class* target) {
  std::unordered_set<const classe::Abstracted_Class*> seen;
  std::vector<const classe::Abstracted_Class*> pending{object.get()};
  while (!pending.empty()) {
    const classe::Abstracted_Class* next = pending.back();
    pending.pop_back();
    // An object can be a child of several parents: without Seen it would be walked again each
    // time, and a loop would never end.
    if (next == nullptr || !seen.insert(next).second) continue;
    if (next == target) return true;
    for (const auto& child : next->Children) pending.push_back(child.get());
  }
  return false;
}

bool Is_Child(const classe::Abstracted_Class& parent, const classe::Object_Access& object) {
  for (const auto& child : parent.Children)
    if (child == object) return true;
  return false;
}

}  // namespace

// Links the objects from First on, counted from 1, side by side under Parent and returns how many
// were linked. With First 2 and a path of three, objects 2 and 3 become children of Parent, not of
// each other. Callers add the result to Changes, by which Save_Trees finds a changed tree.
int Organizer_Work::Append_Path(const classe::Object_Access& parent, const classe::Abstracted_Vectors& objects,
                                int first) {
  int appended = 0;
  for (int i = first; i <= objects.Length(); ++i) {
    const classe::Object_Access& object = objects.Element(i);
    // The path's objects are shared, not copied: one already above or
    // under Parent would make the tree endless.
    if (!object || Reaches(object, parent.get()) || Is_Child(*parent, object)) {
      ansi_console::Beep();
      continue;
    }
    // A full parent ends the walk; the links made so far stay and are counted.
    if (parent->Children.Length() >= classe::Abstracted_Vectors::Capacity) {
      ansi_console::Beep();
      return appended;
    }
    engine::Link_Child(*parent, object);
    ++appended;
  }
  return appended;
}

std::optional<Goal_Request> Organizer_Work::Goal_Test(const classe::Object_Access& made) {
  // Enter appends the line to the goal terminal before it calls here, so the list has a last
  // element.
  const std::u16string& line = goal_terminal_->Expressions.back();
  // Only a lower-case create names the goal.
  if (line.substr(0, 6) != u"create") return std::nullopt;
  if (!made || !fields_.User_Terminal.Current) return std::nullopt;
  goal_object_ = made;
  start_object_ = fields_.User_Terminal.Current;
  // The path of an earlier goal must not be shown as the answer to this one.
  links_.Clear_Found_Path();
  goal_entry_ = false;
  redraw_pending_ = true;
  return Goal_Request{start_object_, goal_object_};
}

void Organizer_Work::Say_No_Path() {
  const bool done = !links_.Search_Done || links_.Search_Done();
  Show_Message(done ? No_Path_Message : Running_Message);
}

void Organizer_Work::Key_F9() {
  const console::Output_Batch batch;
  try {
    if (goal_entry_) {
      goal_entry_ = false;
      path_shown_ = false;
      Draw_Screen();
      Show_Trees_From_Top(fields_.User_Terminal);
      Put_Prompt(fields_.Prompt_Text, u": ", true);
      return;
    }
    links_.Clear_Found_Path();
    path_shown_ = false;
    goal_entry_ = true;
    goal_terminal_ = std::make_shared<engine::Terminal_Record>(fields_.User_Terminal.Screen.Shared);
    auto root = intell::New_Object(Class_Tag_Type::UNIVERSE);
    root->Name = u"Universe";
    root->Name.resize(16, u' ');
    goal_terminal_->Root = root;
    // With the root current, a goal created next becomes its child, which is where Enter looks for
    // it.
    goal_terminal_->Current = root;
    Draw_Screen();
    Show_Trees_From_Top(*goal_terminal_);
    Put_Prompt(u"Goal object", u" : ", true);
  } catch (const std::exception& error) {
    Report_Failure(error);
  }
}

void Organizer_Work::Key_F10() {
  const console::Output_Batch batch;
  try {
    if (path_shown_ || !goal_terminal_) {
      // Nothing to show before the first goal request: a redraw only.
      const bool asked = !path_shown_;
      path_shown_ = false;
      Draw_Screen();
      Show_Trees_From_Top(fields_.User_Terminal);
      if (asked) Say_No_Path();
      Put_Prompt(u"Subject", u" : ", false);
      return;
    }
    // goal_entry_ is left as it is: F10 during goal entry gives the state BOTH, in which Key drops
    // what is typed until F9 or F10 is pressed again.
    path_shown_ = true;
    const classe::Abstracted_Vectors path = links_.Found_Path();
    if (path.Length() > 0) {
      if (!goal_terminal_->Root) {
        // Without a root the path's first object becomes one, so linking goes on from the second.
        goal_terminal_->Root = path.Element(1);
        goal_terminal_->Changes += Append_Path(goal_terminal_->Root, path, 2);
      } else {
        goal_terminal_->Changes += Append_Path(goal_terminal_->Root, path, 1);
      }
    }
    goal_terminal_->Current = goal_terminal_->Root;
    goal_terminal_->Path = classe::Abstracted_Vectors();
    Draw_Screen();
    Show_Trees_From_Top(*goal_terminal_);
    if (path.Length() == 0) Say_No_Path();
    Put_Prompt(u"Subject", u" : ", false);
  } catch (const std::exception& error) {
    Report_Failure(error);
  }
}

void Organizer_Work::Key_F11() {
  const console::Output_Batch batch;
  try {
    const classe::Abstracted_Vectors path = links_.Found_Path();
    // The path's first object is its start, already in the tree.
    engine::Terminal_Record& user = fields_.User_Terminal;
    if (path.Length() > 1 && user.Current) user.Changes += Append_Path(user.Current, path, 2);
    Show_Trees_From_Top(fields_.User_Terminal);
    if (path.Length() == 0) Say_No_Path();
    Put_Prompt(fields_.Prompt_Text, u": ", false);
  } catch (const std::exception& error) {
    Report_Failure(error);
  }
}

}  // namespace vx::center::organizer
