/*
 * Generates the neighbours of an object for a path search and supplies the costs, equality test
 * and copies that go with them. A table row per class says which classes may follow; Successors
 * makes one object for each entry, fills it from the source by the planning or plan rule, then
 * attaches the source's children and recomputes costs. Those children are shared and their costs
 * rewritten, so the search should work on trees made by Deep_Copy, which keeps shared objects
 * shared within the copy.
 */
#include "engine/successors.hpp"

#include <array>
#include <chrono>

#include "classes/activities_class.hpp"
#include "classes/events_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "classes/text_record.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"
#include "engine/engine.hpp"
#include "engine/intell.hpp"
#include "engine/status_line.hpp"

namespace vx::engine {
namespace {

using classe::Abstracted_Class;
using classe::Object_Access;
using T = Class_Tag_Type;

// The rows are directed: a class may follow another without the reverse holding. UNIVERSE stands
// in no row, so it can only be a starting point, while NOTE leads to nothing but NOTE.
constexpr std::array Universe_Row{T::ANIMAL, T::CONTENT, T::PLANNING, T::PLAN,     T::ACTIVITY,
                                  T::EVENT,  T::NOTE,    T::PERSO_AC, T::DEF_CLASS};
constexpr std::array Animal_Row{T::CONTACT, T::CAR, T::HOUSE, T::SAVED_AC};
constexpr std::array Content_Row{T::PLAN,      T::ACTIVITY, T::EVENT, T::NOTE,    T::PERSO_AC,
                                 T::DEF_CLASS, T::ACC_LINE, T::DEAL,  T::ENTEP_AC};
constexpr std::array Planning_Row{T::PLANNING,  T::PLAN,     T::ACTIVITY, T::EVENT,    T::NOTE,   T::PERSO_AC,
                                  T::DEF_CLASS, T::ACC_LINE, T::DEAL,     T::ENTEP_AC, T::CONTACT};
constexpr std::array Plan_Row{T::PLANNING, T::PLAN, T::ACTIVITY, T::EVENT,   T::NOTE, T::PERSO_AC, T::DEF_CLASS,
                              T::ACC_LINE, T::DEAL, T::ENTEP_AC, T::CONTACT, T::CAR,  T::HOUSE,    T::SAVED_AC};
constexpr std::array Activity_Row{T::CONTENT,   T::PLANNING, T::PLAN, T::ACTIVITY, T::EVENT,    T::NOTE,
                                  T::PERSO_AC,  T::DEF_CLASS, T::ACC_LINE, T::DEAL, T::ENTEP_AC, T::CONTACT};
constexpr std::array Event_Row{T::ACC_LINE, T::DEAL, T::CONTACT, T::NOTE, T::EVENT};
constexpr std::array Note_Row{T::NOTE};
constexpr std::array Perso_Row{T::ACC_LINE};
constexpr std::array Def_Row{T::PLAN};
constexpr std::array Acc_Line_Row{T::EVENT, T::NOTE, T::PERSO_AC};
constexpr std::array Deal_Row{T::EVENT,    T::NOTE,    T::PERSO_AC, T::DEF_CLASS, T::ACC_LINE, T::DEAL,
                              T::ENTEP_AC, T::CONTACT, T::CAR,      T::HOUSE,     T::SAVED_AC};
constexpr std::array Entep_Row{T::PLANNING, T::PLAN,    T::EVENT,    T::ACC_LINE, T::DEAL,
                               T::CONTENT,  T::CONTACT, T::ENTEP_AC, T::NOTE};
constexpr std::array Contact_Row{T::EVENT, T::PLAN, T::ACC_LINE};
constexpr std::array Car_Row{T::HOUSE, T::SAVED_AC};
constexpr std::array House_Row{T::ACTIVITY, T::EVENT,    T::NOTE,    T::PERSO_AC, T::DEF_CLASS, T::ACC_LINE,
                               T::DEAL,     T::ENTEP_AC, T::CONTACT, T::CAR,      T::HOUSE,     T::SAVED_AC};
constexpr std::array Saved_Row{T::ANIMAL,   T::CONTENT,  T::PLANNING, T::PLAN,    T::ACTIVITY,
                               T::EVENT,    T::NOTE,     T::PERSO_AC, T::DEF_CLASS, T::ACC_LINE,
                               T::DEAL,     T::ENTEP_AC, T::CONTACT,  T::CAR,     T::HOUSE};

// The tag is used directly as an index into Class_Ranges, so NULL_TAG is turned away first.
const Abstract_Object& Range(Class_Tag_Type tag) {
  if (tag == Class_Tag_Type::NULL_TAG) throw errors::Range_Error("the class NULL_TAG has no cost range");
  return Class_Ranges[static_cast<int>(tag)];
}

void Propagate_From_Zero(const Object_Access& object) { Propagate_Costs(object, 0.0f, 0.0f); }

std::u16string Date_Image(classe::Time time) { return text::Widen(classe::text_record::Calendar_Image(time)); }

// A target of another class than the three tested here keeps the fields it was made with.
void Apply_Planning_Rule(const classe::planning_class::Planning_Class& from, Abstracted_Class& to) {
  namespace pc = classe::planning_class;
  // With From on day 1 and To on day 4 the span is 3 days: a following planning begins on day 4,
  // where this one ends, while a plan is dated day 1 with a period of 3 days.
  const auto span = from.To - from.From;
  if (auto* planning = dynamic_cast<pc::Planning_Class*>(&to)) {
    // Trimming before padding drops the blanks of the source field, so that only real text counts
    // against the length of the target field.
    planning->Description = classe::Pad(classe::Trimmed(from.Description), pc::Description_Length);
    planning->From = from.To;
    planning->To = classe::Add(planning->To, span);
  } else if (auto* plan = dynamic_cast<classe::plans_class::Plan_Class*>(&to)) {
    plan->Description = classe::Pad(classe::Trimmed(from.Description), classe::plans_class::Description_Length);
    plan->Plan_Date = from.From;
    plan->Period = span;
  } else if (auto* event = dynamic_cast<classe::events_class::Event_Class*>(&to)) {
    event->Date = Date_Image(from.From);
  }
}

void Apply_Plan_Rule(const classe::plans_class::Plan_Class& from, Abstracted_Class& to) {
  namespace ac = classe::activities_class;
  if (auto* planning = dynamic_cast<classe::planning_class::Planning_Class*>(&to)) {
    // The plan's description is twice as long as the planning's: cut it.
    planning->Description =
        classe::Pad(classe::Trimmed(from.Description), classe::planning_class::Description_Length);
    planning->From = from.Plan_Date;
    // The planning ends 600 seconds after the plan does: a plan at 10:00 with a period of one hour
    // gives a planning from 10:00 to 11:10.
    planning->To = classe::Add(classe::Add(from.Plan_Date, from.Period), std::chrono::seconds(600));
  } else if (auto* activity = dynamic_cast<ac::Activity_Class*>(&to)) {
    const std::u16string_view description = from.Description;
    const std::size_t blank = description.find(u' ');
    // Takes the first word as the reason: "Buy bread" gives "Buy". A description with no blank at
    // all, or one that starts with a blank, gives an empty word, and the field is then all blanks.
    const std::u16string_view word = blank == std::u16string_view::npos ? std::u16string_view() : description.substr(0, blank);
    activity->Raison = classe::Pad(word, ac::Raison_Length);
    activity->Ste_Type = classe::Pad(u"Self", ac::Ste_Type_Length);
    activity->Fiscal = classe::Pad(u"Real", ac::Fiscal_Length);
    activity->Affilia = classe::Pad(u"URSSAF", ac::Affilia_Length);
  } else if (auto* event = dynamic_cast<classe::events_class::Event_Class*>(&to)) {
    event->Date = Date_Image(from.Plan_Date);
  }
}

}  // namespace

// The spans view constant arrays, so they stay valid for the whole run and callers may keep them.
std::span<const Class_Tag_Type> Successor_Classes(Class_Tag_Type tag) {
  switch (tag) {
    case T::NULL_TAG: return {};
    case T::UNIVERSE: return Universe_Row;
    case T::ANIMAL: return Animal_Row;
    case T::CONTENT: return Content_Row;
    case T::PLANNING: return Planning_Row;
    case T::PLAN: return Plan_Row;
    case T::ACTIVITY: return Activity_Row;
    case T::EVENT: return Event_Row;
    case T::NOTE: return Note_Row;
    case T::PERSO_AC: return Perso_Row;
    case T::DEF_CLASS: return Def_Row;
    case T::ACC_LINE: return Acc_Line_Row;
    case T::DEAL: return Deal_Row;
    case T::ENTEP_AC: return Entep_Row;
    case T::CONTACT: return Contact_Row;
    case T::CAR: return Car_Row;
    case T::HOUSE: return House_Row;
    case T::SAVED_AC: return Saved_Row;
  }
  return {};
}

std::vector<Object_Access> Successors(const Object_Access& e, std::ostream& out) {
  // The message goes out before the throw, so it is seen even when a caller handles the error
  // silently.
  if (!e) {
    Put_Status_Line(out, "Successors : E = null");
    throw errors::Spec_Error("Successors : E = null");
  }
  const std::span<const Class_Tag_Type> row = Successor_Classes(e->Tag());
  // An object of no class has nothing after it.
  if (row.empty()) return {};
  Propagate_From_Zero(e);
  std::vector<Object_Access> result;
  result.reserve(row.size());
  // At most one rule is meant for a given source, and both pointers are null for the other
  // classes, whose successors then take over just the name and the children.
  const auto* planning = dynamic_cast<const classe::planning_class::Planning_Class*>(e.get());
  const auto* plan = dynamic_cast<const classe::plans_class::Plan_Class*>(e.get());
  for (const Class_Tag_Type tag : row) {
    Object_Access x = intell::New_Object(tag);
    x->Name = e->Name;
    if (planning != nullptr) Apply_Planning_Rule(*planning, *x);
    if (plan != nullptr) Apply_Plan_Rule(*plan, *x);
    result.push_back(std::move(x));
  }
  // Runs after the fields are set. The child objects are shared by E and every successor, so each
  // pass rewrites the same Low and High values below; a caller must not expect them to keep the
  // figures of an earlier pass.
  for (const Object_Access& x : result) {
    x->Children = e->Children;
    Propagate_From_Zero(x);
  }
  return result;
}

// Dates, descriptions and children are not compared: two plans of one name count as the same even
// when their dates differ, which lets a search recognise a goal by class and name alone.
bool Same_Object(const Abstracted_Class& p, const Abstracted_Class& q) {
  return p.Tag() == q.Tag() && p.Name == q.Name;
}

// The class range seeds the sums. With a range of 1 to 5 and descendants adding 2 and 3, the
// result is 3 and 8. An object tagged NULL_TAG raises Range_Error, unlike a null handle.
Costs Object_Costs(const Object_Access& x) {
  if (!x) return {0.0f, 0.0f};
  const Abstract_Object& range = Range(x->Tag());
  return Sum_Costs(x, range.Low, range.High);
}

// Each of these two walks the whole tree and drops the other bound, so use Object_Costs when both
// are needed.
float Low_Cost(const Object_Access& x) { return Object_Costs(x).Low; }
float High_Cost(const Object_Access& x) { return Object_Costs(x).High; }

// The memo lives for this call only: copying two trees that share an object this way gives two
// separate copies of it.
Object_Access Deep_Copy(const Object_Access& object) {
  Copy_Memo memo;
  return Deep_Copy(object, memo);
}

Object_Access Deep_Copy(const Object_Access& object, Copy_Memo& memo) {
  if (!object) return nullptr;
  if (const auto known = memo.find(object.get()); known != memo.end()) return known->second;
  Object_Access copy = intell::New_Object(object->Tag());
  copy->Assign(*object);
  // Gives the copy an empty list of its own, so that the appends below do not add to children
  // taken over from the source.
  copy->Children = classe::Abstracted_Vectors();
  // Copying the pointer alone would leave both trees writing to one array.
  if (object->Spare_Array) copy->Spare_Array = std::make_shared<classe::Spare_Array_Type>(*object->Spare_Array);
  // Recorded before the children are visited. If B and C both hold D, D is copied under B and
  // found again under C; an object reachable from its own descendants is found too, instead of
  // recursing without end.
  memo.emplace(object.get(), copy);
  for (const Object_Access& child : object->Children) copy->Children.Append(Deep_Copy(child, memo));
  return copy;
}

}  // namespace vx::engine
