#include "engine/path_finding.hpp"

#include <algorithm>

#include "core/errors.hpp"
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

Search::Key Search::Key_Of(const classe::Abstracted_Class& object) {
  Key key;
  key.reserve(object.Name.size() + 1);
  key += static_cast<char16_t>(object.Tag());
  key += object.Name;
  return key;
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
  retired_.push_back(Retired{std::move(open_), std::move(closed_), std::move(open_f_), std::move(published_)});
  open_.clear();
  closed_.clear();
  open_f_.clear();
  published_.clear();
  closed_min_f_.clear();
  order_ = 0;
  goal_ = std::move(goal_copy);
  Node_Record first;
  first.Element = std::move(start_copy);
  Push_Open(std::move(first));
  idle_ = false;
  found_ = false;
}

void Search::Push_Open(Node_Record node) {
  const float f = node.G + node.H;
  open_f_[Key_Of(*node.Element)].insert(f);
  open_.push_back(Open_Entry{node.H - node.G, order_++, std::move(node)});
  std::push_heap(open_.begin(), open_.end(), Later{});
}

void Search::Push_Closed(const Node_Record& node) {
  closed_.push_back(node);
  if (!node.Element) return;
  const float f = node.G + node.H;
  const auto [place, inserted] = closed_min_f_.try_emplace(Key_Of(*node.Element), f);
  if (!inserted && f < place->second) place->second = f;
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
  if (!idle_ && (open_.empty() || open_.size() + closed_.size() >= max_nodes_)) idle_ = true;
  if (idle_) Retire_Open();
}

void Search::Retire_Open() {
  Retired dropped;
  dropped.open = std::move(open_);
  dropped.open_f = std::move(open_f_);
  open_.clear();
  open_f_.clear();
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
    while (budget > 0 && !oldest.published.empty()) {
      oldest.published.erase(oldest.published.begin());
      --budget;
    }
    for (auto key = oldest.open_f.begin(); budget > 0 && key != oldest.open_f.end();) {
      auto& fs = key->second;
      const std::size_t count = std::min(budget, fs.size());
      fs.erase(fs.begin(), std::next(fs.begin(), static_cast<std::ptrdiff_t>(count)));
      budget -= count;
      key = fs.empty() ? oldest.open_f.erase(key) : std::next(key);
    }
    if (oldest.open.empty() && oldest.closed.empty() && oldest.published.empty() && oldest.open_f.empty())
      retired_.erase(retired_.begin());
  }
}

void Search::Expand() {
  std::pop_heap(open_.begin(), open_.end(), Later{});
  Node_Record n = std::move(open_.back().node);
  open_.pop_back();
  if (n.Element) {
    auto& fs = open_f_[Key_Of(*n.Element)];
    if (const auto at = fs.find(n.G + n.H); at != fs.end()) fs.erase(at);
    const engine::Costs costs = engine::Object_Costs(n.Element);
    n.G = costs.Low;
    n.H = costs.High;
  } else {
    n.G = n.H = 0.0f;
  }
  const std::vector<Object_Access> successors = engine::Successors(n.Element, out_);
  for (const Object_Access& s : successors) {
    if (engine::Same_Object(*s, *goal_)) {
      Node_Record last;
      last.Element = s;
      closed_.push_back(std::move(last));
      found_ = true;
      idle_ = true;
      return;
    }
    const engine::Costs s_costs = engine::Object_Costs(s);
    const float g = n.G + s_costs.Low;
    const float h = engine::High_Cost(goal_) - s_costs.High;
    const float f = g + h;
    const Key key = Key_Of(*s);
    if (const auto open = open_f_.find(key); open != open_f_.end() && !open->second.empty() && f > *open->second.begin())
      continue;
    Push_Closed(n);
    if (const auto closed = closed_min_f_.find(key); closed != closed_min_f_.end() && f > closed->second) continue;
    Node_Record next;
    next.Element = s;
    next.G = g;
    next.H = h;
    Push_Open(std::move(next));
  }
}

Object_Access Search::Publish(const Object_Access& object) { return engine::Deep_Copy(object, published_); }

void Search::Path(search::Element_Lists& path, std::size_t limit) {
  if (limit == 0) return;
  if (closed_.size() <= limit) {
    for (const Node_Record& node : closed_) path.push_back(Publish(node.Element));
    return;
  }
  for (std::size_t i = 0; i + 1 < limit; ++i) path.push_back(Publish(closed_[i].Element));
  path.push_back(Publish(closed_.back().Element));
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
