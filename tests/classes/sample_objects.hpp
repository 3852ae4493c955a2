/*
 * Supplies the class tests with filled objects and with the means to save, reload and compare
 * them. Sample_Objects builds the objects through Make, Save_All writes them into one text, and
 * Load_All reads that text back by taking each tag line itself and leaving the remainder of the
 * record to Load. Same_Saved_Fields then decides whether a reloaded object matches its original,
 * allowing for what a record leaves out. The tests pick samples by position, so the order of the
 * list is part of the contract.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classes/account_lines_class.hpp"
#include "classes/accounting.hpp"
#include "classes/activities_class.hpp"
#include "classes/animals_class.hpp"
#include "classes/cars_class.hpp"
#include "classes/contacts_class.hpp"
#include "classes/contents_class.hpp"
#include "classes/deallines_class.hpp"
#include "classes/define.hpp"
#include "classes/events_class.hpp"
#include "classes/houses_class.hpp"
#include "classes/notes_class.hpp"
#include "classes/planning_class.hpp"
#include "classes/plans_class.hpp"
#include "classes/text_record.hpp"
#include "classes/universe_class.hpp"
#include "core/text.hpp"

// Objects of every class with known values, and the objects-file reading
// that the engine does around Load, for the tests of the classes.
namespace vx::classe::test {

inline Time At(const char* image) { return text_record::Read_Calendar(image); }
// The argument holds one byte per character in Latin-1, so "\xE9" becomes a single e with an acute
// accent.
inline std::u16string W(const char* latin1) { return text::Widen(latin1); }

// A new object of the class of Tag, as the engine's factory makes it.
inline Object_Access Make(Class_Tag_Type tag) {
  using enum Class_Tag_Type;
  // Every case must return the class whose own Tag is that value, because loading picks the class
  // from the tag line alone. Tags without a case give a null pointer.
  switch (tag) {
    case UNIVERSE:
      return std::make_shared<universe_class::Universe_Class>();
    case ANIMAL:
      return std::make_shared<animals_class::Animal_Class>();
    case CONTENT:
      return std::make_shared<contents_class::Content_Class>();
    case PLANNING:
      return std::make_shared<planning_class::Planning_Class>();
    case PLAN:
      return std::make_shared<plans_class::Plan_Class>();
    case ACTIVITY:
      return std::make_shared<activities_class::Activity_Class>();
    case EVENT:
      return std::make_shared<events_class::Event_Class>();
    case NOTE:
      return std::make_shared<notes_class::Note_Class>();
    case PERSO_AC:
      return std::make_shared<accounting::Personal_Account_Class>();
    case DEF_CLASS:
      return std::make_shared<define::Define_Class>();
    case ACC_LINE:
      return std::make_shared<account_lines_class::Acc_Line_Class>();
    case DEAL:
      return std::make_shared<deallines_class::Deal_Class>();
    case ENTEP_AC:
      return std::make_shared<accounting::Enteprise_Account_Class>();
    case CONTACT:
      return std::make_shared<contacts_class::Contact_Class>();
    case CAR:
      return std::make_shared<cars_class::Car_Class>();
    case HOUSE:
      return std::make_shared<houses_class::House_Class>();
    case SAVED_AC:
      return std::make_shared<accounting::Saving_Account_Class>();
    default:
      return nullptr;
  }
}

inline void Add_Attribute(Abstracted_Class& object, const char* name, const char* value) {
  // Items are used from position 1 and Last is the position of the latest one. The slot is filled
  // before Last grows, so a failing conversion leaves the set as it was. The caller must leave
  // room: an object's attribute set has 4 places.
  object.Attributes.Items[object.Attributes.Last + 1] = attrib::To_Attribut(name, value);
  ++object.Attributes.Last;
}

// One object of every class that writes a record, each with whole-second
// times, filled text fields and (where the record has them) attributes.
inline std::vector<Object_Access> Sample_Objects() {
  // Tests index this list directly, for example 10 for the deal and 12 for the contact, so a new
  // sample belongs at the end.
  std::vector<Object_Access> objects;
  auto add = [&](Class_Tag_Type tag, const char* name, const std::function<void(Abstracted_Class&)>& fill) {
    Object_Access object = Make(tag);
    // The size is read before the object is added, so the first gets Index 1 and the deal, at
    // position 10, gets 11. The remainder keeps the result within 1 to 24, the range that Load
    // accepts.
    object->Index = static_cast<std::int32_t>(objects.size() % 24) + 1;
    object->Name = Pad(W(name), Name_Length);
    // Replaces the clock reading from the constructor. A fixed time in whole seconds makes the
    // saved text repeatable and lets it load back as an equal value, since records drop fractions.
    object->Created = At("2024-03-01 17:05:09");
    fill(*object);
    objects.push_back(object);
  };
  using enum Class_Tag_Type;
  add(UNIVERSE, "Universe", [](Abstracted_Class& o) {
    auto& u = dynamic_cast<universe_class::Universe_Class&>(o);
    // 65536 of 131072 units is 0.5. The third coordinate takes the largest value, so both a plain
    // and a limiting position pass through the record.
    u.Origine.Position(1) = Position_Type(65'536);
    u.Origine.Position(3) = Position_Type(Position_Type::Units_Last);
    u.Origine.T = 2.5;
    Add_Attribute(o, "speed", "42");
  });
  add(ANIMAL, "Rex", [](Abstracted_Class& o) {
    dynamic_cast<animals_class::Animal_Class&>(o).Genre = animals_class::Genre_Type::MALE;
  });
  add(CONTENT, "Books", [](Abstracted_Class& o) {
    auto& c = dynamic_cast<contents_class::Content_Class&>(o);
    // A price that needs more than six digits to come back as the same float.
    c.Price = 12'345.67f;
    c.Description = Pad(W("a shelf of books"), contents_class::Description_Length);
    Add_Attribute(o, "ratio", "2.5");
  });
  add(PLANNING, "Week", [](Abstracted_Class& o) {
    auto& p = dynamic_cast<planning_class::Planning_Class&>(o);
    p.From = At("2024-03-04 08:00:00");
    p.To = At("2024-03-08 18:00:00");
    p.Description = Pad(W("the working week of March"), planning_class::Description_Length);
  });
  add(PLAN, "Meeting", [](Abstracted_Class& o) {
    auto& p = dynamic_cast<plans_class::Plan_Class&>(o);
    p.Plan_Date = At("2024-03-05 10:00:00");
    p.Period = std::chrono::hours(1);
    // The record holds the start and the period but not the end, which loading works out again. It
    // is set the same way here, or the reloaded plan would differ.
    p.End_Date = Add(p.Plan_Date, p.Period);
    p.Description = Pad(W("weekly meeting"), plans_class::Description_Length);
  });
  add(ACTIVITY, "Shop", [](Abstracted_Class& o) {
    auto& a = dynamic_cast<activities_class::Activity_Class&>(o);
    a.Raison = Pad(W("Shop SARL"), activities_class::Raison_Length);
    a.Address = Pad(W("1 rue de la Paix"), activities_class::Address_Length);
    a.Ste_Type = Pad(W("SARL"), activities_class::Ste_Type_Length);
    a.Fiscal = Pad(W("reel"), activities_class::Fiscal_Length);
    a.Affilia = Pad(W("none"), activities_class::Affilia_Length);
  });
  add(EVENT, "Party",
      [](Abstracted_Class& o) { dynamic_cast<events_class::Event_Class&>(o).Date = W("2020-02-03 00:00:00"); });
  add(NOTE, "Memo", [](Abstracted_Class& o) {
    auto& n = dynamic_cast<notes_class::Note_Class&>(o);
    // The accented letter takes one unit in memory and two bytes in the file, which tests the
    // encoding. The field must have the length that L() gives for the current terminal width.
    n.Note = Pad(W("buy bread and caf\xE9"), notes_class::L());
    Add_Attribute(o, "done", "FALSE");
  });
  // A personal account's record consists of the tag and the common fields, so there is nothing
  // more to fill in.
  add(PERSO_AC, "My account", [](Abstracted_Class&) {});
  add(ACC_LINE, "Rent", [](Abstracted_Class& o) {
    auto& a = dynamic_cast<account_lines_class::Acc_Line_Class&>(o);
    a.Designation = Pad(W("March rent"), account_lines_class::Designation_Length);
    // Amounts are whole hundredths: this one is written as -12.50.
    a.Sum = -1'250;
    a.Date_Op = At("2024-03-01 00:00:00");
    a.Date_Va = At("2024-03-31 00:00:00");
  });
  add(DEAL, "Sale", [](Abstracted_Class& o) {
    auto& d = dynamic_cast<deallines_class::Deal_Class&>(o);
    d.Line.Tag = Pad(W("chairs"), accoun::Tag_Length);
    d.Line.Acc_Num = 706'000;
    // A unit price of 123.45 with a rate of 20.00, both in hundredths. For a quantity of 1 the
    // totals become 12345 and 14814.
    d.Line.Unit_HT = 12'345;
    d.Line.TVA = 2'000;
    d.Line.Quantity = 1;
    d.Line.Days = -3;
    d.Line.Peer = Pad(W("Dupont and sons"), accoun::Peer_Length);
    // The totals are absent from the record and are computed anew on loading, so the original
    // needs them too if the two are to compare equal. The total without tax comes first.
    deallines_class::Compute_Total_HT(d.Line);
    deallines_class::Compute_Total_TTC(d.Line);
  });
  add(ENTEP_AC, "Firm account", [](Abstracted_Class&) {});
  add(CONTACT, "GARAGE", [](Abstracted_Class& o) {
    dynamic_cast<contacts_class::Contact_Class&>(o).Tel = Pad(W("0601020304"), contacts_class::Tel_Length);
    Add_Attribute(o, "city", "Paris");
  });
  add(CAR, "Family car", [](Abstracted_Class& o) {
    auto& c = dynamic_cast<cars_class::Car_Class&>(o);
    c.Mark = Pad(W("Renault"), cars_class::Field_Length);
    c.Genre = Pad(W("break"), cars_class::Field_Length);
    c.Immat = Pad(W("AB-123-CD"), cars_class::Field_Length);
  });
  add(HOUSE, "Home", [](Abstracted_Class& o) {
    auto& h = dynamic_cast<houses_class::House_Class&>(o);
    h.Surface = Pad(W("120 m2"), houses_class::Surface_Length);
    h.Address = Pad(W("3 place du March\xE9"), houses_class::Address_Length);
    h.Code = Pad(W("75001"), houses_class::Code_Length);
    h.City = Pad(W("Paris"), houses_class::City_Length);
  });
  add(SAVED_AC, "Savings", [](Abstracted_Class&) {});
  return objects;
}

inline std::string Save_All(const std::vector<Object_Access>& objects) {
  text_record::Record_Writer file;
  // Records follow one another with no separator; each starts with its tag line, and that is all a
  // reader has to find the next one.
  for (const auto& object : objects) object->Save(file);
  return file.Bytes();
}

// The objects-file reader's part: the tag line, a new object, its Load.
inline std::vector<Object_Access> Load_All(std::string bytes) {
  text_record::Record_Reader file(std::move(bytes));
  std::vector<Object_Access> objects;
  while (!file.End_Of_File()) {
    // The tag line is consumed here, so Load starts at the line after it. Load must stop exactly
    // at the end of its record, or the next turn would take a data line for a tag.
    Object_Access object = Make(Class_Tag_Value(text::Narrow(file.Get_Line())));
    object->Load(file);
    objects.push_back(object);
  }
  return objects;
}

// Loaded equals Original in every field that the record keeps: the fields
// it does not keep (the spare array, a deal's dates and state) and the
// attributes' heap texts are taken from Loaded, after the attributes have
// been checked to read the same.
inline bool Same_Saved_Fields(const Abstracted_Class& original, const Abstracted_Class& loaded) {
  // The comparison works on a copy, because some fields are about to be overwritten and the
  // original is constant.
  Object_Access expected = Make(original.Tag());
  expected->Assign(original);
  // Equal counts come first, so the loop reads filled slots on both sides. Name, value text and
  // kind are then compared by content.
  if (original.Attributes.Last != loaded.Attributes.Last) return false;
  for (std::int32_t i = 1; i <= original.Attributes.Last; ++i) {
    const auto& a = original.Attributes.Items[i];
    const auto& b = loaded.Attributes.Items[i];
    if (a.Get_Name() != b.Get_Name() || a.Value_Image() != b.Value_Image() || a.Kind != b.Kind) return false;
  }
  expected->Attributes = loaded.Attributes;
  expected->Spare_Array = loaded.Spare_Array;
  // The pointer cast gives null for other classes, which skips this step. For a deal, the dates
  // depend on the moment of loading and the state isn't in the record, so neither can be expected
  // to match.
  if (auto* deal = dynamic_cast<deallines_class::Deal_Class*>(expected.get())) {
    const auto& other = dynamic_cast<const deallines_class::Deal_Class&>(loaded);
    deal->Line.Date_Opp = other.Line.Date_Opp;
    deal->Line.Date_Val = other.Line.Date_Val;
    deal->State = other.State;
  }
  // The class's own equality covers all that remains, so a field newly added to it is checked here
  // without further work.
  return *expected == loaded;
}

}  // namespace vx::classe::test
