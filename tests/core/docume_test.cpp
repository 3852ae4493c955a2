/*
 * Checks how a document record gives up its texts and how two records compare. The texts are
 * shared handles, so a copied record holds the same texts; Docume_Free clears the handles in the
 * record it is given and leaves other holders alone. Equality compares texts by handle, and the
 * cases use it to show that nothing else has moved.
 */
#include "core/docume.hpp"

#include <gtest/gtest.h>

namespace {

using namespace vx::docume;
using vx::strings::New_Text;

TEST(Docume, FreeOnAbsentOrEmptyDescriptorChangesNothing) {
  const Docume_Access absent;
  EXPECT_EQ(Docume_Free(absent), nullptr);
  const auto empty = std::make_shared<Docume_Record>();
  const Docume_Record before = *empty;
  EXPECT_EQ(Docume_Free(empty).get(), empty.get());
  EXPECT_EQ(*empty, before);
}

TEST(Docume, FreeDropsOnlyTheTexts) {
  const auto document = std::make_shared<Docume_Record>();
  document->Title = New_Text("hello");
  document->Name = New_Text("hello.adb");
  document->Path = New_Text("./hello.adb");
  document->Unit = New_Text("adb");
  document->Owner = New_Text("ada");
  document->Created = Calendar_Time{std::chrono::seconds{86400}};
  document->Modified = Calendar_Time{std::chrono::seconds{90000}};
  document->Opened = true;
  document->Size = 42;
  const Docume_Record copy = *document;  // shares the texts
  EXPECT_EQ(copy, *document);

  Docume_Free(document);
  for (const auto* text : {&document->Title, &document->Name, &document->Path, &document->Unit, &document->Owner})
    EXPECT_FALSE(*text);
  EXPECT_EQ(document->Created, copy.Created);
  EXPECT_EQ(document->Modified, copy.Modified);
  EXPECT_TRUE(document->Opened);
  EXPECT_EQ(document->Size, 42);
  // The copy keeps its hold on the texts.
  ASSERT_TRUE(copy.Name);
  EXPECT_EQ(*copy.Name, "hello.adb");

  // A second free finds the texts already absent and must leave the record as the first one left
  // it.
  const Docume_Record freed = *document;
  Docume_Free(document);
  EXPECT_EQ(*document, freed);
}

TEST(Docume, EqualityComparesTextsByIdentity) {
  Docume_Record a;
  Docume_Record b;
  // Two calls with the same characters make two texts, so the names differ until one handle is
  // assigned to the other.
  a.Name = New_Text("same");
  b.Name = New_Text("same");
  EXPECT_FALSE(a == b);
  b.Name = a.Name;
  EXPECT_EQ(a, b);
}

}  // namespace
