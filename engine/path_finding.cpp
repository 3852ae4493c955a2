#include "engine/path_finding.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>

#include "core/errors.hpp"
#include "classes/activities_class.hpp"
#include "classes/events_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "classes/text_record.hpp"
#include "core/text.hpp"
#include "engine/intell.hpp"
#include "engine/status_line.hpp"

namespace vx::search {

void Goal_Path(Element_Lists& path, const Node_Lists& nodes) {
  for (const Node_Record& node : nodes) path.push_back(node.Element);
}

}  // namespace vx::search

namespace vx::path_finding {

using classe::Object_Access;
using search::Node_Record;

void Append_Path(classe::Abstracted_Vectors& vector, const search::Element_Lists& path) {
  const auto room = static_cast<std::size_t>(classe::Abstracted_Vectors::Capacity - vector.Length());
  if (path.size() <= room) {
    for (const Object_Access& element : path) vector.Append(element);
    return;
  }
  if (room == 0) return;
  auto element = path.begin();
  for (std::size_t i = 0; i + 1 < room; ++i, ++element) vector.Append(*element);
  vector.Append(path.back());
}

Search::Search(std::size_t max_nodes, std::ostream& out) : max_nodes_(max_nodes), out_(out) {}

namespace {
using T = Class_Tag_Type;

int State_Of(Class_Tag_Type tag) { return static_cast<int>(tag); }

// The class range, as the costs read it: NULL_TAG has none.
const Abstract_Object& Range_Of(Class_Tag_Type tag) {
  if (tag == T::NULL_TAG) throw errors::Range_Error("the class NULL_TAG has no cost range");
  return Class_Ranges[static_cast<int>(tag)];
}

// The first two texts of every search: the blank descriptions.
constexpr std::uint32_t Blank_Planning_Text = 0;
constexpr std::uint32_t Blank_Plan_Text = 1;

// The classes whose successors take fields from their object.
bool Gives_Fields(Class_Tag_Type tag) { return tag == T::PLANNING || tag == T::PLAN; }
}  // namespace

void Search::Class_Fs::Add(float f) {
  live.push_back(f);
  std::push_heap(live.begin(), live.end(), std::greater<>{});
}

void Search::Class_Fs::Remove(float f) {
  removed.push_back(f);
  std::push_heap(removed.begin(), removed.end(), std::greater<>{});
}

const float* Search::Class_Fs::Least() {
  while (!removed.empty() && !live.empty() && live.front() == removed.front()) {
    std::pop_heap(live.begin(), live.end(), std::greater<>{});
    live.pop_back();
    std::pop_heap(removed.begin(), removed.end(), std::greater<>{});
    removed.pop_back();
  }
  return live.empty() ? nullptr : &live.front();
}

void Search::Start(const search::Element_Lists& request) {
  if (request.empty()) throw errors::Range_Error("a goal-path request needs a start and a goal");
  Start(request.front(), request.back());
}

void Search::Start(const Object_Access& start, const Object_Access& goal) {
  if (!start) throw errors::Reference_Error("goal-path request without a start object");
  if (!goal) throw errors::Reference_Error("goal-path request without a goal object");
  // One memo for both trees: a goal inside the start's tree (or the start
  // itself) stays the same object in the copies.
  engine::Copy_Memo memo;
  Object_Access start_copy = engine::Deep_Copy(start, memo);
  Object_Access goal_copy = engine::Deep_Copy(goal, memo);
  Retired dropped;
  dropped.nodes = std::move(nodes_);
  dropped.open = std::move(open_);
  dropped.closed = std::move(closed_);
  dropped.published = std::move(published_);
  dropped.published_nodes = std::move(published_nodes_);
  retired_.push_back(std::move(dropped));
  nodes_.clear();
  open_.clear();
  closed_.clear();
  published_.clear();
  published_nodes_.clear();
  for (Class_Fs& fs : open_f_) fs = Class_Fs();
  closed_min_f_.fill(std::numeric_limits<float>::infinity());
  start_ = std::move(start_copy);
  goal_ = std::move(goal_copy);
  goal_named_as_start_ = goal_->Name == start_->Name;
  state_ = real_state_ = 0;
  costs_settled_ = false;
  cache_ = Cost_Cache();
  texts_ = {classe::Blanks(classe::planning_class::Description_Length),
            classe::Blanks(classe::plans_class::Description_Length)};
  carried_.clear();
  Push_Open(Node{start_->Tag(), 0.0f, 0.0f, start_});
  idle_ = false;
  found_ = false;
}

void Search::Push_Open(Node node) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  open_f_[static_cast<std::size_t>(node.tag)].Add(node.g + node.h);
  open_.push_back(Open_Entry{node.h - node.g, index});
  std::push_heap(open_.begin(), open_.end(), Later{});
  nodes_.push_back(std::move(node));
}

void Search::Step() {
  Release();
  if (idle_) return;
  try {
    Expand();
  } catch (const std::exception&) {
    // An object the rules cannot expand ends the search; what was expanded
    // so far stays the answer.
    idle_ = true;
  }
  if (!idle_ && (open_.empty() || nodes_.size() >= max_nodes_)) idle_ = true;
  if (idle_) Retire_Open();
}

void Search::Retire_Open() {
  Retired dropped;
  dropped.open = std::move(open_);
  open_.clear();
  for (Class_Fs& fs : open_f_) fs = Class_Fs();
  retired_.push_back(std::move(dropped));
}

void Search::Release(std::size_t budget) {
  while (budget > 0 && !retired_.empty()) {
    Retired& oldest = retired_.front();
    auto take = [&budget](auto& items) {
      const std::size_t count = std::min(budget, items.size());
      items.erase(items.end() - static_cast<std::ptrdiff_t>(count), items.end());
      budget -= count;
    };
    take(oldest.open);
    take(oldest.closed);
    take(oldest.nodes);
    while (budget > 0 && !oldest.published.empty()) {
      oldest.published.erase(oldest.published.begin());
      --budget;
    }
    while (budget > 0 && !oldest.published_nodes.empty()) {
      oldest.published_nodes.erase(oldest.published_nodes.begin());
      --budget;
    }
    if (oldest.open.empty() && oldest.closed.empty() && oldest.nodes.empty() && oldest.published.empty() &&
        oldest.published_nodes.empty())
      retired_.erase(retired_.begin());
  }
}

// Writes the descendants' values as the successor generation leaves them
// after an object of class State: a running sum of class ranges from that
// class's own.
void Search::Rewrite_Costs(int state) {
  if (real_state_ == state) return;
  const Abstract_Object& range = Range_Of(static_cast<Class_Tag_Type>(state));
  engine::Costs running{0.0f + range.Low, 0.0f + range.High};
  for (const Object_Access& child : start_->Children) running = engine::Propagate_Costs(child, running.Low, running.High);
  real_state_ = state;
}

// An object of class Tag with the search's children, under the current state.
engine::Costs Search::Costs_Of(Class_Tag_Type tag) {
  std::optional<engine::Costs>& known =
      cache_.of_class[static_cast<std::size_t>(state_)][static_cast<std::size_t>(tag)];
  if (state_ != 0 && known) return *known;
  if (state_ != 0) Rewrite_Costs(state_);
  const Abstract_Object& range = Range_Of(tag);
  const engine::Costs costs = engine::Sum_Costs(start_, range.Low, range.High);
  if (state_ != 0) known = costs;
  return costs;
}

// The goal's own tree may hold the start, whose values change once, at its
// expansion: only from then on is the goal's cost a function of the state.
float Search::Goal_High() {
  std::optional<float>& known = cache_.goal_high[static_cast<std::size_t>(state_)];
  if (costs_settled_ && known) return *known;
  if (state_ != 0) Rewrite_Costs(state_);
  const float high = engine::High_Cost(goal_);
  if (costs_settled_) known = high;
  return high;
}

void Search::Expand() {
  std::pop_heap(open_.begin(), open_.end(), Later{});
  const std::uint32_t n_index = open_.back().node;
  open_.pop_back();
  Node& n = nodes_[n_index];
  open_f_[static_cast<std::size_t>(n.tag)].Remove(n.g + n.h);
  const engine::Costs n_costs = Costs_Of(n.tag);
  n.g = n_costs.Low;
  n.h = n_costs.High;
  const std::span<const Class_Tag_Type> row = engine::Successor_Classes(n.tag);
  // An object of no class has nothing after it.
  if (row.empty()) return;

  // The successors, with the rewriting of the costs that their generation
  // makes: the object's own values, then the descendants' after each
  // successor, the last one's staying. Only the planning and plan rules
  // give a successor fields of its own.
  const Abstract_Object& own = Range_Of(n.tag);
  if (n.object) {
    n.object->Low = 0.0f + own.Low;
    n.object->High = 0.0f + own.High;
    if (Gives_Fields(n.tag) && !n.ruled) Fields_Of_Start(n);
  }
  const classe::Time now = classe::Clock();
  std::vector<Node> successors;
  successors.reserve(row.size());
  for (const Class_Tag_Type tag : row) {
    successors.push_back(Node{tag, 0.0f, 0.0f, nullptr});
    Successor_Fields(nodes_[n_index], successors.back(), now);
  }
  state_ = State_Of(row.back());
  costs_settled_ = true;

  for (Node& s : successors) {
    if (goal_named_as_start_ && s.tag == goal_->Tag()) {
      closed_.push_back(static_cast<std::uint32_t>(nodes_.size()));
      nodes_.push_back(std::move(s));
      found_ = true;
      idle_ = true;
      return;
    }
    const engine::Costs s_costs = Costs_Of(s.tag);
    const float g = nodes_[n_index].g + s_costs.Low;
    const float h = Goal_High() - s_costs.High;
    const float f = g + h;
    if (const float* least = open_f_[static_cast<std::size_t>(s.tag)].Least(); least != nullptr && f > *least)
      continue;
    const Node& expanded = nodes_[n_index];
    closed_.push_back(n_index);
    float& closed_f = closed_min_f_[static_cast<std::size_t>(expanded.tag)];
    closed_f = std::min(closed_f, expanded.g + expanded.h);
    if (f > closed_min_f_[static_cast<std::size_t>(s.tag)]) continue;
    s.g = g;
    s.h = h;
    Push_Open(std::move(s));
  }
}

std::uint32_t Search::Text_Id(std::u16string text) {
  const auto known = std::find(texts_.begin(), texts_.end(), text);
  if (known != texts_.end()) return static_cast<std::uint32_t>(known - texts_.begin());
  texts_.push_back(std::move(text));
  return static_cast<std::uint32_t>(texts_.size() - 1);
}

// A text as a rule puts it in its target field: a description trimmed and
// cut to the field, or the first word of a plan's description as a reason.
std::uint32_t Search::Carry(std::uint32_t text, Carried to) {
  const auto known = carried_.find({text, to});
  if (known != carried_.end()) return known->second;
  const std::u16string_view from = texts_[text];
  std::u16string carried;
  switch (to) {
    case Carried::Planning_Description:
      carried = classe::Pad(classe::Trimmed(from), classe::planning_class::Description_Length);
      break;
    case Carried::Plan_Description:
      carried = classe::Pad(classe::Trimmed(from), classe::plans_class::Description_Length);
      break;
    case Carried::Activity_Raison: {
      const std::size_t blank = from.find(u' ');
      const std::u16string_view word = blank == std::u16string_view::npos ? std::u16string_view() : from.substr(0, blank);
      carried = classe::Pad(word, classe::activities_class::Raison_Length);
      break;
    }
  }
  const std::uint32_t id = Text_Id(std::move(carried));
  carried_.emplace(std::make_pair(text, to), id);
  return id;
}

// The start's own fields, when it is a planning or a plan.
void Search::Fields_Of_Start(Node& node) {
  if (const auto* planning = dynamic_cast<const classe::planning_class::Planning_Class*>(node.object.get())) {
    node.text = Text_Id(planning->Description);
    node.first = planning->From;
    node.second = planning->To;
  } else if (const auto* plan = dynamic_cast<const classe::plans_class::Plan_Class*>(node.object.get())) {
    node.text = Text_Id(plan->Description);
    node.first = plan->Plan_Date;
    node.period = plan->Period;
  }
  node.ruled = true;
}

// The fields a successor To of From gets: by the planning and plan rules, or
// a planning's and a plan's first values (made Now).
void Search::Successor_Fields(const Node& from, Node& to, classe::Time now) {
  if (from.tag == T::PLANNING) {
    const auto span = from.second - from.first;
    if (to.tag == T::PLANNING) {
      to.text = Carry(from.text, Carried::Planning_Description);
      to.first = from.second;
      to.second = classe::Add(now, span);
    } else if (to.tag == T::PLAN) {
      to.text = Carry(from.text, Carried::Plan_Description);
      to.first = from.first;
      to.second = now;
      to.period = span;
    } else if (to.tag == T::EVENT) {
      to.first = from.first;
    }
    to.ruled = to.tag == T::PLANNING || to.tag == T::PLAN || to.tag == T::EVENT;
  } else if (from.tag == T::PLAN) {
    if (to.tag == T::PLANNING) {
      // The plan's description is twice as long as the planning's: cut it.
      to.text = Carry(from.text, Carried::Planning_Description);
      to.first = from.first;
      to.second = classe::Add(classe::Add(from.first, from.period), std::chrono::seconds(600));
    } else if (to.tag == T::ACTIVITY) {
      to.text = Carry(from.text, Carried::Activity_Raison);
    } else if (to.tag == T::EVENT) {
      to.first = from.first;
    }
    to.ruled = to.tag == T::PLANNING || to.tag == T::ACTIVITY || to.tag == T::EVENT;
  }
  if (to.ruled) return;
  if (to.tag == T::PLANNING || to.tag == T::PLAN) {
    to.text = to.tag == T::PLANNING ? Blank_Planning_Text : Blank_Plan_Text;
    to.first = to.second = now;
    to.ruled = true;
  }
}

// The object a node stands for, as the generation makes it: the start's
// name and children, its class range as its own costs, the fields the rules
// gave it.
Object_Access Search::Whole_Object(const Node& node) const {
  Object_Access object = intell::New_Object(node.tag);
  object->Name = start_->Name;
  object->Children = start_->Children;
  const Abstract_Object& range = Range_Of(node.tag);
  object->Low = 0.0f + range.Low;
  object->High = 0.0f + range.High;
  if (!node.ruled) return object;
  if (auto* planning = dynamic_cast<classe::planning_class::Planning_Class*>(object.get())) {
    planning->Description = texts_[node.text];
    planning->From = node.first;
    planning->To = node.second;
  } else if (auto* plan = dynamic_cast<classe::plans_class::Plan_Class*>(object.get())) {
    plan->Description = texts_[node.text];
    plan->Plan_Date = node.first;
    plan->Period = node.period;
  } else if (auto* event = dynamic_cast<classe::events_class::Event_Class*>(object.get())) {
    event->Date = text::Widen(classe::text_record::Calendar_Image(node.first));
  } else if (auto* activity = dynamic_cast<classe::activities_class::Activity_Class*>(object.get())) {
    namespace ac = classe::activities_class;
    activity->Raison = texts_[node.text];
    activity->Ste_Type = classe::Pad(u"Self", ac::Ste_Type_Length);
    activity->Fiscal = classe::Pad(u"Real", ac::Fiscal_Length);
    activity->Affilia = classe::Pad(u"URSSAF", ac::Affilia_Length);
  }
  return object;
}

Object_Access Search::Publish(std::uint32_t index) {
  if (const auto known = published_nodes_.find(index); known != published_nodes_.end()) return known->second;
  const Node& node = nodes_[index];
  Object_Access copy;
  if (node.object) {
    copy = engine::Deep_Copy(node.object, published_);
  } else {
    copy = Whole_Object(node);
    copy->Children = classe::Abstracted_Vectors();
    for (const Object_Access& child : start_->Children) copy->Children.Append(engine::Deep_Copy(child, published_));
  }
  published_nodes_.emplace(index, copy);
  return copy;
}

void Search::Path(search::Element_Lists& path, std::size_t limit) {
  if (limit == 0 || closed_.empty()) return;
  // The copies show the descendants' values as the search left them.
  if (state_ != 0) Rewrite_Costs(state_);
  if (closed_.size() <= limit) {
    for (const std::uint32_t node : closed_) path.push_back(Publish(node));
    return;
  }
  for (std::size_t i = 0; i + 1 < limit; ++i) path.push_back(Publish(closed_[i]));
  path.push_back(Publish(closed_.back()));
}

Astar_Task::Astar_Task(Astar_Settings settings, std::ostream& out)
    : settings_(settings), out_(out), search_(settings.Max_Nodes, out) {
  task_.Start([this] { Body(); });
}

task::Call_Status Astar_Task::Start_Search(const search::Element_Lists& request) {
  return task_.Call(Entry::Start_Search, [&] { search_.Start(request); });
}

task::Call_Status Astar_Task::Start_Search(const Object_Access& start, const Object_Access& goal) {
  return task_.Call(Entry::Start_Search, [&] { search_.Start(start, goal); });
}

task::Call_Status Astar_Task::Get_Path(search::Element_Lists& path, bool& done, std::optional<task::Time_Span> timeout,
                                       std::size_t limit) {
  return task_.Call(
      Entry::Get_Path,
      [&] {
        search_.Path(path, limit);
        done = search_.Idle();
      },
      timeout);
}

task::Call_Status Astar_Task::Halt() {
  return task_.Call(Entry::Halt, [] {});
}

void Astar_Task::Body() {
  const task::Entry_Set<Entry> all{Entry::Start_Search, Entry::Get_Path, Entry::Halt};
  for (;;) {
    if (search_.Idle()) {
      // Between requests, what an old search left is freed slice by slice.
      const auto served = task_.Accept(all, search_.Has_Retired() ? std::optional<task::Time_Span>(task::Time_Span::zero())
                                                                  : std::nullopt);
      if (!served) {
        search_.Release();
        continue;
      }
      if (*served == Entry::Halt) break;
      if (*served == Entry::Start_Search && !search_.Idle() && task_.Accept({Entry::Halt}, settings_.Start_Pause))
        break;
      continue;
    }
    if (task_.Accept(all, settings_.Step_Period) == Entry::Halt) {
      engine::Put_Status_Line(out_, "Astar task  : exit process");
      break;
    }
    search_.Step();
  }
  engine::Put_Status_Line(out_, "\nAstar task halted.");
}

}  // namespace vx::path_finding
