#pragma once

#include <iostream>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "classes/classe.hpp"
#include "core/vx.hpp"
#include "engine/engine.hpp"

// The space the goal-path search walks: from an object, new objects of the
// classes that may follow it, with the costs and the equivalence the search
// reads. Everything here runs on the search's own copies of the objects.
namespace vx::engine {

// The classes that follow Tag, in the order their objects are made and
// examined; none for NULL_TAG.
std::span<const Class_Tag_Type> Successor_Classes(Class_Tag_Type tag);

// One new object per class of E's row, each named as E and sharing E's
// children, with the field rules of the planning and plan classes. Rewrites
// the Low and High of E and of its descendants. A text too long for its
// target field is cut to the field. Null E: "Successors : E = null" on Out
// and Spec_Error.
std::vector<classe::Object_Access> Successors(const classe::Object_Access& e, std::ostream& out = std::cout);

// Same class and the same 16 characters of name. Both must be objects.
bool Same_Object(const classe::Abstracted_Class& p, const classe::Abstracted_Class& q);

// The class range of X plus the sums over X's descendants, X excluded;
// 0.0 for null.
float Low_Cost(const classe::Object_Access& x);
float High_Cost(const classe::Object_Access& x);
// Both in one walk.
Costs Object_Costs(const classe::Object_Access& x);

// An object tree copied object by object: the copy shares nothing that a
// later change of either tree could reach.
classe::Object_Access Deep_Copy(const classe::Object_Access& object);
// The same, remembering every object copied: an object met again (in a
// second tree that shares it) gets the copy made the first time.
using Copy_Memo = std::unordered_map<const classe::Abstracted_Class*, classe::Object_Access>;
classe::Object_Access Deep_Copy(const classe::Object_Access& object, Copy_Memo& memo);

}  // namespace vx::engine
