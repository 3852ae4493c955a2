#pragma once

#include <initializer_list>
#include <memory>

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
      auto word = std::make_shared<parole::Nom_Record>();
      word->Word = text;
      (*words)[i++] = word;
    }
    auto table = std::make_shared<parole::Word_Table>(1, 12);
    (*table)[1] = words;
    langua::Set_Language(langua::Abrv_Enum::FR, table);
  }
  ~Small_Lexicon() { langua::Set_Language(langua::Abrv_Enum::FR, nullptr); }
  Small_Lexicon(const Small_Lexicon&) = delete;
  Small_Lexicon& operator=(const Small_Lexicon&) = delete;
};

}  // namespace vx::test
