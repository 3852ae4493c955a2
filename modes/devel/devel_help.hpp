#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/strings.hpp"

// The fixed help text of the devel editor's text window and the licence
// notice that both the help text and a new source file's header carry.
namespace vx::center {

// The notice the GNU General Public License version 2 gives for the head of
// a source file, as comment lines: "-- " before each line of the notice, "--"
// between its first two paragraphs and an empty line before the third.
inline constexpr std::array<std::u16string_view, 13> Licence_Notice_Lines = {
    u"-- This program is free software; you can redistribute it and/or modify",
    u"-- it under the terms of the GNU General Public License as published by",
    u"-- the Free Software Foundation; either version 2 of the License, or",
    u"-- (at your option) any later version.",
    u"--",
    u"-- This program is distributed in the hope that it will be useful,",
    u"-- but WITHOUT ANY WARRANTY; without even the implied warranty of",
    u"-- MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the",
    u"-- GNU General Public License for more details.",
    u"",
    u"-- You should have received a copy of the GNU General Public License",
    u"-- along with this program; if not, write to the Free Software",
    u"-- Foundation, Inc., 59 Temple Place, Suite 330, Boston, MA  02111-1307, USA",
};

// The rule above and below the notice.
inline const std::u16string Licence_Rule(77, u'-');

inline constexpr int Document_Help_Lines = 27;

// Replaces the content of Lines by the 27 help lines; the first greets
// Logname (8-bit) in bold cyan. Capacity_Error, with Lines unchanged, when
// the set cannot hold them.
void Document_Help(std::string_view logname, strings::Wide_String_Set& lines);

}  // namespace vx::center
