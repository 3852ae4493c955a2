#include "engine/path_finding.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>

#include "core/errors.hpp"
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
  // successor, the last one's staying.
  std::vector<Node> successors;
  successors.reserve(row.size());
  // A planning or a plan made from an object of another class has its
  // class's first values: it is made whole only when it is expanded.
  if (!n.object && Gives_Fields(n.tag)) n.object = Whole_Object(n.tag);
  if (n.object && Gives_Fields(n.tag)) {
    for (Object_Access& object : engine::Successors(n.object, out_))
      successors.push_back(Node{object->Tag(), 0.0f, 0.0f, std::move(object)});
    real_state_ = State_Of(row.back());
  } else {
    const Abstract_Object& own = Range_Of(n.tag);
    if (n.object) {
      n.object->Low = 0.0f + own.Low;
      n.object->High = 0.0f + own.High;
    }
    for (const Class_Tag_Type tag : row) successors.push_back(Node{tag, 0.0f, 0.0f, nullptr});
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

// An object of the class alone, as the generation makes it: the start's
// name and children, its class range as its own costs.
Object_Access Search::Whole_Object(Class_Tag_Type tag) const {
  Object_Access object = intell::New_Object(tag);
  object->Name = start_->Name;
  object->Children = start_->Children;
  const Abstract_Object& range = Range_Of(tag);
  object->Low = 0.0f + range.Low;
  object->High = 0.0f + range.High;
  return object;
}

Object_Access Search::Publish(std::uint32_t index) {
  if (const auto known = published_nodes_.find(index); known != published_nodes_.end()) return known->second;
  const Node& node = nodes_[index];
  Object_Access copy;
  if (node.object) {
    copy = engine::Deep_Copy(node.object, published_);
  } else {
    copy = Whole_Object(node.tag);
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
