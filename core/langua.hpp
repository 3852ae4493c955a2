#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/enum_array.hpp"
#include "core/parole.hpp"

// The loaded languages and the one question asked of them: is this a word?
namespace vx::langua {

enum class Abrv_Enum : std::uint8_t { NULL_ABRV, EN, FR };
std::string_view Image(Abrv_Enum abrv);

using Word_Table_Access = std::shared_ptr<const parole::Word_Table>;
using Language_Array = enum_array::Enum_Array<Abrv_Enum, Word_Table_Access, 3>;

// The table of every language, all absent at start. The center
// initialisation sets FR once; the command interpreter reads it from another
// thread, so the table is copied in and out under a lock. The word tables
// themselves never change once set.
Language_Array Languages();
void Set_Language(Abrv_Enum abrv, Word_Table_Access table);

// True when a word of some loaded language equals Word exactly (letter case
// and blanks count; the empty word is a word when some record holds it). A
// table with the loader's index of its words answers in constant time; any
// other is read word by word. A word that no record holds, when some record
// lacks its text, is a Reference_Error.
bool Exist_Word(std::u16string_view word);

}  // namespace vx::langua
