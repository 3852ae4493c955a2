#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/langua.hpp"
#include "core/parole.hpp"

namespace vx::test {

// A French lexicon of a few nouns for the life of the object.
class Small_Lexicon {
 public:
  Small_Lexicon(std::initializer_list<const char16_t*> texts = {u"bonjour", u"maison"}) {
    auto words = std::make_shared<parole::Word_Access_Array>(1, static_cast<int>(texts.size()));
    int i = 1;
    for (const char16_t* text : texts) {
      records_.push_back(std::make_unique<parole::Nom_Record>());
      records_.back()->Word = text;
      (*words)[i++] = records_.back().get();
    }
    auto table = std::make_shared<parole::Word_Table>(1, 12);
    (*table)[1] = words;
    langua::Set_Language(langua::Abrv_Enum::FR, table);
  }
  ~Small_Lexicon() { langua::Set_Language(langua::Abrv_Enum::FR, nullptr); }
  Small_Lexicon(const Small_Lexicon&) = delete;
  Small_Lexicon& operator=(const Small_Lexicon&) = delete;

 private:
  std::vector<std::unique_ptr<parole::Nom_Record>> records_;  // the words the table refers to
};

}  // namespace vx::test
