/*
 * Pins the exact text of the devel help and of the header put at the top of a new document. Each
 * test lets the function fill a Wide_String_Set, whose items count from 1, and compares the items
 * or their number with golden values. Both texts carry the same licence block, held once in
 * Notice. The header tests pass the constant time Fixed, so the dates in the expected lines can be
 * written out literally.
 */
#include "modes/devel/devel_header.hpp"
#include "modes/devel/devel_help.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/windows_console.hpp"
#include "core/errors.hpp"
#include "core/text.hpp"

namespace vx::center {
namespace {

using namespace std::chrono;

// Item i lands at index i - 1, so lines[17] is item 18. An unset item becomes "<null>", which
// keeps it apart from an empty line and avoids dereferencing a null pointer.
std::vector<std::u16string> Lines_Of(const strings::Wide_String_Set& set) {
  std::vector<std::u16string> lines;
  for (int i = 1; i <= set.Last(); ++i) lines.push_back(set.Items[i] ? *set.Items[i] : u"<null>");
  return lines;
}

// Thirteen entries, of which the fifth is a bare "--" and the tenth is wholly empty, without the
// comment dashes. The item numbers and lengths checked below depend on this layout.
const std::vector<std::u16string> Notice = {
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

TEST(Devel_Help, Twenty_Seven_Golden_Lines) {
  strings::Wide_String_Set set(64);
  // Forty old items are more than the help writes, so leftovers past its last line would show up.
  for (int i = 1; i <= 40; ++i) set.Items[i] = strings::New_Wide_Text(u"old");
  set.Set_Last(40);
  Document_Help("tester", set);
  std::vector<std::u16string> expected = {
      u"Hello \x1b[01;36mtester\x1b[00m and welcome to Devel mode of Vexmor program.",
      u"For to create an new document, you must try Crtl+N.",
      u"For to open an existing document, you must try Ctrl+O.",
      u"For to save an openned document, you must try Ctrl+A.",
      u"For to change state in Command or in Document, you must try F8.",
      u"",
      u"When you create a new document, you must to give :",
      u"  - A name of file with 65 characters maximum.",
      u"  - If you want to initialize you document with an Gnu Public license,",
      u"    you must to give the description for your document.",
      u"The Gnu Public license is in Ada programming language commented text: ",
      u"",
      std::u16string(77, u'-'),
  };
  // 13 lines of introduction, 13 of notice and the closing rule make the 27. The notice thus
  // starts at item 14, which puts its bare "--" at item 18 and its empty line at item 23.
  expected.insert(expected.end(), Notice.begin(), Notice.end());
  expected.push_back(std::u16string(77, u'-'));
  EXPECT_EQ(Lines_Of(set), expected);
  EXPECT_FALSE(set.Items[28]) << "what the set held before is gone";
  EXPECT_EQ(set.Items[18]->size(), 2u);
  EXPECT_TRUE(set.Items[23]->empty());
}

TEST(Devel_Help, Greeting_Length_Follows_The_Logname) {
  for (const std::string logname : {"", "a", "somebody"}) {
    strings::Wide_String_Set set(27);
    Document_Help(logname, set);
    const std::u16string& first = *set.Items[1];
    // The two lengths differ by 13, the 8 characters of the colour sequence before the name and
    // the 5 of the reset after it, which take no column on the screen. For "a" that is 65 stored
    // and 52 visible.
    EXPECT_EQ(first.size(), logname.size() + 64) << logname;
    EXPECT_EQ(windows_console::Visible_Length(first), static_cast<int>(logname.size()) + 51) << logname;
  }
  // One item short of the 27 lines: the help throws instead of cutting its text, while a capacity
  // of 27 above is just enough.
  strings::Wide_String_Set small(26);
  EXPECT_THROW(Document_Help("x", small), errors::Capacity_Error);
}

// Month and day have two digits but hour, minute and second just one, so a missing zero in the
// padding would show.
const docume::Calendar_Time Fixed = sys_days{2026y / 12 / 17} + 4h + 5min + 6s;

TEST(Devel_Header, Golden_Lines_And_Lengths_With_The_Licence) {
  strings::Wide_String_Set set(100);
  const auto document = Write_New_File_Header("tester", set, u"hello.txt", u"1.0", true, u"Greeting", Fixed);
  const std::vector<std::u16string> lines = Lines_Of(set);
  // Four lines of title block, the 13 of the notice, a rule and the two constants.
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[0], u"--" + std::u16string(53, u' ') + u"2026-12-17 04:05:06");
  EXPECT_EQ(lines[1], u"-- hello Greeting " + std::u16string(57, u' ') + u"--");
  EXPECT_EQ(lines[2], u"-- hello Copyright (C) 2026 tester");
  EXPECT_EQ(lines[3], std::u16string(77, u'-'));
  EXPECT_EQ(std::vector<std::u16string>(lines.begin() + 4, lines.begin() + 17), Notice);
  EXPECT_EQ(lines[17], std::u16string(77, u'-'));
  EXPECT_EQ(lines[18], u"-- Date    := \"2026-12-17 04:05:06\"");
  EXPECT_EQ(lines[19], u"-- Version := \"1.0\"");
  const std::vector<std::size_t> lengths = {74, 77, 34, 77, 71, 71, 68, 38, 2,  66,
                                            65, 64, 47, 0,  68, 62, 76, 77, 35, 19};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), lengths[i]) << "line " << i + 1;

  ASSERT_TRUE(document);
  EXPECT_EQ(*document->Title, "hello");
  EXPECT_EQ(*document->Name, "hello.txt");
  EXPECT_EQ(*document->Unit, "txt");
  EXPECT_EQ(document->Created, Fixed);
  EXPECT_EQ(document->Modified, Fixed);
  EXPECT_TRUE(document->Opened);
  EXPECT_EQ(document->Size, 0);
  EXPECT_FALSE(document->Owner);
}

TEST(Devel_Header, Names_Titles_And_Units) {
  struct Case {
    std::u16string name;
    std::string title, unit;
  };
  // Directories are dropped first, so the dot in "dir.d" does not count. The title then ends
  // before the last dot and the unit starts after the first: "a.b.c" gives "a.b" and "b.c",
  // overlapping in "b". Without a dot the whole name is the title and the unit is empty.
  const std::vector<Case> cases = {
      {u"src/a.b.c", "a.b", "b.c"},
      {u"notes.txt", "notes", "txt"},
      {u"Makefile", "Makefile", ""},
      {u"./dir.d/x.adb", "x", "adb"},
  };
  for (const Case& c : cases) {
    strings::Wide_String_Set set(30);
    const auto document = Write_New_File_Header("u", set, c.name, u"", false, u"", Fixed);
    EXPECT_EQ(*document->Title, c.title) << text::To_Utf8(c.name);
    EXPECT_EQ(*document->Unit, c.unit) << text::To_Utf8(c.name);
    EXPECT_EQ(set.Last(), 0) << "no header without the licence";
  }
}

TEST(Devel_Header, Long_Title_And_Description_Leave_No_Blanks) {
  strings::Wide_String_Set set(30);
  const std::u16string title(40, u't');
  const std::u16string description(30, u'd');
  Write_New_File_Header("u", set, title + u".adb", u"2", true, description, Fixed);
  // 3 + 40 + 1 + 30 characters, a blank and the closing "--" fill the 77 columns exactly. The two
  // extra letters below make 79: the text is kept whole, with one blank, and the line runs over
  // the width.
  EXPECT_EQ(*set.Items[2], u"-- " + title + u" " + description + u" --");
  Write_New_File_Header("u", set, title + u".adb", u"2", true, description + u"dd", Fixed);
  EXPECT_EQ(*set.Items[2], u"-- " + title + u" " + description + u"dd --");
}

TEST(Devel_Header, Time_Image_Is_Utc_And_Zero_Padded) {
  EXPECT_EQ(Time_Image(docume::Calendar_Time{}), "1970-01-01 00:00:00");
  // Milliseconds are cut off, not rounded: 6.999 seconds stay 06.
  EXPECT_EQ(Time_Image(sys_days{2001y / 2 / 3} + 4h + 5min + 6s + 999ms), "2001-02-03 04:05:06");
}

}  // namespace
}  // namespace vx::center
