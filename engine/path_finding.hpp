#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <iostream>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "classes/classe.hpp"
#include "core/task.hpp"
#include "engine/successors.hpp"

// The goal-path search: a best-first search over organizer objects made on
// the fly, from a start object toward an object equivalent to a goal.
namespace vx::search {

class Node_Record {
 public:
  virtual ~Node_Record() = default;
  classe::Object_Access Element;
  float G = 0.0f;
  float H = 0.0f;

  const classe::Object_Access& Get_Element() const { return Element; }
  void Set_Element(classe::Object_Access element) { Element = std::move(element); }
  // The same object (identity) and the same two costs.
  bool operator==(const Node_Record& other) const {
    return Element == other.Element && G == other.G && H == other.H;
  }
};

using Node_Lists = std::list<Node_Record>;
// Requests (start first, goal last) and paths.
using Element_Lists = std::list<classe::Object_Access>;

// Appends the element of every node to Path, in order, null ones included.
void Goal_Path(Element_Lists& path, const Node_Lists& nodes);

}  // namespace vx::search

namespace vx::path_finding {

// Appends Path to a vector of at most 24 references: when it does not fit,
// the first ones that leave room for one more, then the last (the goal).
void Append_Path(classe::Abstracted_Vectors& vector, const search::Element_Lists& path);

// The search without a thread: start, one expansion per Step, the path.
// It works on its own copies of the start and goal trees, made at Start, so
// the user's objects are never read or written while it runs; the path it
// hands out is made of further copies that it never changes again.
class Search {
 public:
  static constexpr std::size_t Default_Max_Nodes = 100'000;
  static constexpr std::size_t Unlimited = static_cast<std::size_t>(-1);
  static constexpr std::size_t Release_Slice = 2'048;

  explicit Search(std::size_t max_nodes = Default_Max_Nodes, std::ostream& out = std::cout);

  // Drops any search under way and starts from the first element of
  // Request toward its last. Range_Error for an empty request,
  // Reference_Error for a null start or goal; the search under way then
  // goes on.
  void Start(const search::Element_Lists& request);
  void Start(const classe::Object_Access& start, const classe::Object_Access& goal);

  // One expansion; nothing when idle. A failure inside an expansion ends the
  // search as exhausted; so does reaching the node limit, which counts every
  // node the search holds once (the path repeats an expanded node once per
  // successor it let through, and those repeats are not nodes).
  void Step();

  // No search under way: never started, goal found or nodes exhausted.
  bool Idle() const { return idle_; }
  bool Found() const { return found_; }
  // Appends the expanded objects so far (the path), as copies; at most
  // Limit of them, the first ones then the last, when it is longer.
  void Path(search::Element_Lists& path, std::size_t limit = Unlimited);

  // A dropped search's nodes wait to be freed a slice at a time, so that
  // taking a new request never waits for a large search to be freed.
  bool Has_Retired() const { return !retired_.empty(); }
  void Release(std::size_t budget = Release_Slice);

  std::size_t Open_Count() const { return open_.size(); }
  std::size_t Closed_Count() const { return closed_.size(); }

 private:
  static constexpr int Tags = static_cast<int>(Class_Tag_Type::SAVED_AC) + 1;
  // Every object of a search carries the start's name and shares the
  // start's children, so a node is its class and its costs. Only the
  // objects that the planning and plan rules read or write are made whole,
  // when they are; the others are made when a path hands them out.
  struct Node {
    Class_Tag_Type tag;
    float g = 0.0f;
    float h = 0.0f;
    classe::Object_Access object;  // the start's; null for the others
    // What the planning and plan rules read and give: a planning's
    // description, From and To; a plan's description, Plan_Date and Period;
    // the date of an event and the reason of an activity that a rule made.
    bool ruled = false;
    std::uint32_t text = 0;  // in texts_
    classe::Time first{};
    classe::Time second{};
    Duration period{0};
  };
  enum class Carried : std::uint8_t { Planning_Description, Plan_Description, Activity_Raison };
  struct Open_Entry {
    float key;  // H - G
    std::uint32_t node;  // also the order of appending
  };
  struct Later {
    bool operator()(const Open_Entry& a, const Open_Entry& b) const {
      return a.key > b.key || (a.key == b.key && a.node > b.node);
    }
  };
  // The F = G + H of the open nodes of one class: the smallest is the top
  // of the first heap once the values also found in the second (removed
  // ones) are popped from both.
  struct Class_Fs {
    std::vector<float> live;
    std::vector<float> removed;
    void Add(float f);
    void Remove(float f);
    const float* Least();
  };
  // The descendants' costs depend only on the class whose rewriting of them
  // came last: the costs of each class under each such state are kept.
  // State 0 is the user's own values, before the first rewriting.
  struct Cost_Cache {
    std::array<std::array<std::optional<engine::Costs>, Tags>, Tags> of_class;
    std::array<std::optional<float>, Tags> goal_high;
  };
  struct Retired {
    std::deque<Node> nodes;
    std::vector<Open_Entry> open;
    std::vector<std::uint32_t> closed;
    engine::Copy_Memo published;
    std::unordered_map<std::uint32_t, classe::Object_Access> published_nodes;
  };
  void Expand();
  void Retire_Open();
  void Push_Open(Node node);
  engine::Costs Costs_Of(Class_Tag_Type tag);
  float Goal_High();
  void Rewrite_Costs(int state);
  classe::Object_Access Whole_Object(const Node& node) const;
  std::uint32_t Text_Id(std::u16string text);
  std::uint32_t Carry(std::uint32_t text, Carried to);
  void Fields_Of_Start(Node& node);
  void Successor_Fields(const Node& from, Node& to, classe::Time now);
  classe::Object_Access Publish(std::uint32_t node);

  std::size_t max_nodes_;
  std::ostream& out_;
  // In blocks: a growing search never moves its nodes nor touches a whole
  // fresh buffer at once (a first touch of a page is dear).
  std::deque<Node> nodes_;
  std::vector<Open_Entry> open_;  // a heap: the smallest H - G, the oldest first
  std::vector<std::uint32_t> closed_;  // the nodes of the path, repeats included
  std::array<Class_Fs, Tags> open_f_;
  std::array<float, Tags> closed_min_f_{};
  classe::Object_Access start_;
  classe::Object_Access goal_;
  bool goal_named_as_start_ = false;
  int state_ = 0;       // the class whose rewriting the search's costs follow
  int real_state_ = 0;  // the one the descendants' stored values show
  bool costs_settled_ = false;  // the start's own values are rewritten
  Cost_Cache cache_;
  bool idle_ = true;
  bool found_ = false;
  engine::Copy_Memo published_;
  std::unordered_map<std::uint32_t, classe::Object_Access> published_nodes_;
  // The texts the rules carry, each once, and what each becomes in a field.
  std::vector<std::u16string> texts_;
  std::map<std::pair<std::uint32_t, Carried>, std::uint32_t> carried_;
  std::vector<Retired> retired_;
};

struct Astar_Settings {
  // The longest wait for a request between two expansions.
  task::Time_Span Step_Period = std::chrono::milliseconds(50);
  // The pause after a request taken while idle, open only to Halt.
  task::Time_Span Start_Pause = std::chrono::milliseconds(50);
  std::size_t Max_Nodes = Search::Default_Max_Nodes;
};

// The search thread: one expansion per cycle, requests between cycles.
class Astar_Task {
 public:
  explicit Astar_Task(Astar_Settings settings = {}, std::ostream& out = std::cout);
  Astar_Task(const Astar_Task&) = delete;
  Astar_Task& operator=(const Astar_Task&) = delete;

  // Starts a search from the first element toward the last (see Search::Start
  // for the errors, which reach the caller).
  task::Call_Status Start_Search(const search::Element_Lists& request);
  task::Call_Status Start_Search(const classe::Object_Access& start, const classe::Object_Access& goal);
  // Appends the path so far to Path (not cleared first); Done is True when
  // no search is under way. Callers poll with a time-out. Callers that keep
  // only Limit objects say so: the first ones then the last.
  task::Call_Status Get_Path(search::Element_Lists& path, bool& done,
                             std::optional<task::Time_Span> timeout = std::nullopt,
                             std::size_t limit = Search::Unlimited);
  task::Call_Status Halt();
  // Waits for the thread's end, its halted line written.
  void Await_End() { task_.Await_End(); }

  bool Is_Terminated() const { return task_.Is_Terminated(); }

 private:
  enum class Entry : std::uint8_t { Start_Search, Get_Path, Halt };
  void Body();

  Astar_Settings settings_;
  std::ostream& out_;
  Search search_;
  task::Task<Entry> task_;
};

}  // namespace vx::path_finding
