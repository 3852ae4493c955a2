/*
 * Carries goal-path requests to a search and brings the answers back into the center's record.
 * Start, Poll and Halt are entry calls served by the loop in Body; pending_ and halted_ are
 * touched only in those calls and in that loop. A request raises pending_, polls then copy what
 * the search has found, and the poll that finds it done lowers the flag again.
 */
#include "center/astar_proc.hpp"

namespace vx::center {

namespace {

// The configuration's chain: the server's engine thread when the program
// serves, the search thread itself otherwise.
class Chain_Search : public Goal_Search {
 public:
  explicit Chain_Search(config::Config_Record& config) : config_(config) {}
  task::Call_Status Request(const classe::Object_Access& start, const classe::Object_Access& goal) override {
    if (const auto server = config_.the_server()) return server->astar_proc.Request(start, goal);
    return config_.Search().Start_Search(start, goal);
  }
  task::Call_Status Get_Path(std::vector<classe::Object_Access>& path, bool& done, task::Time_Span limit) override {
    if (const auto server = config_.the_server()) {
      // The two searches hand back different containers; both are copied into path so that Fetch
      // deals with one type. The copy is made whatever the status, so a caller must check the
      // status before using path.
      classe::Abstracted_Vectors engine_path;
      const task::Call_Status status = server->astar_proc.Get_Path(engine_path, done, limit);
      path.assign(engine_path.begin(), engine_path.end());
      return status;
    }
    search::Element_Lists list;
    const task::Call_Status status = config_.Search().Get_Path(list, done, limit);
    path.assign(list.begin(), list.end());
    return status;
  }

 private:
  config::Config_Record& config_;
};

}  // namespace

Astar_Proc::Astar_Proc(Center_Record& center) : center_(center) {
  task_.Start([this] { Body(); });
}

// Closed here, while halted_ and the other members that Body and the entry calls use still exist.
Astar_Proc::~Astar_Proc() { task_.Close(); }

classe::Abstracted_Vectors Cut_Path(const std::vector<classe::Object_Access>& path, int capacity) {
  classe::Abstracted_Vectors cut;
  const std::size_t size = path.size();
  const std::size_t limit = static_cast<std::size_t>(capacity);
  if (size <= limit) {
    for (const classe::Object_Access& object : path) cut.Append(object);
    return cut;
  }
  // With a capacity of 5 and a path of 8 objects, this copies objects 1 to 4 and the line after
  // adds the 8th. A path longer than the limit has at least one object, so back() is valid.
  for (std::size_t i = 0; i + 1 < limit; ++i) cut.Append(path[i]);
  cut.Append(path.back());
  return cut;
}

task::Call_Status Astar_Proc::Start(const classe::Object_Access& start, const classe::Object_Access& goal) {
  return task_.Call(Entry::Start, [&] { Take_Request(start, goal); });
}

task::Call_Status Astar_Proc::Poll(std::optional<task::Time_Span> timeout) {
  return task_.Call(Entry::Poll, [this] { Fetch(); }, timeout);
}

task::Call_Status Astar_Proc::Halt() {
  return task_.Call(Entry::Halt, [this] { halted_ = true; });
}

Goal_Search& Astar_Proc::Search() {
  // A Path_Search set in the center takes precedence; the chain is built only on first need and
  // then kept.
  if (center_.Path_Search) return *center_.Path_Search;
  if (!chain_) chain_ = std::make_unique<Chain_Search>(center_);
  return *chain_;
}

void Astar_Proc::Take_Request(const classe::Object_Access& start, const classe::Object_Access& goal) {
  Search().Request(start, goal);
  pending_ = true;
  // Only Done is reset: the objects of the previous path stay visible until a poll brings new
  // ones.
  center_.Set_Goal_Path_Done(false);
}

void Astar_Proc::Fetch() {
  if (!pending_) return;
  std::vector<classe::Object_Access> path;
  bool done = false;
  // A search thread that has ended answers at once, like one that is late.
  if (Search().Get_Path(path, done, center_.Timing().Path_Limit) != task::Call_Status::SERVED) return;
  Goal_Path_Record record = center_.Goal_Path();
  record.Done = done;
  // An empty answer keeps the objects already recorded, though Done is still updated.
  if (!path.empty()) record.Objects = Cut_Path(path, Path_Capacity);
  center_.Set_Goal_Path(record);
  if (done) pending_ = false;
}

void Astar_Proc::Body() {
  while (!halted_) task_.Accept({Entry::Start, Entry::Poll, Entry::Halt});
  Put_Line("Center : Astar process halted");
}

}  // namespace vx::center
