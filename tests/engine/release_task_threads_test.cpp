#include "engine/release_task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/objects_file.hpp"
#include "tests/engine/tree_fixture.hpp"
#include "tests/support/temp_home.hpp"

namespace {

using vx::Class_Tag_Type;
using vx::classe::Object_Access;
using vx::task::Call_Status;
using T = Class_Tag_Type;
namespace engine = vx::engine;
using engine::test::Link;
using engine::test::Named;

// A root with Width children, each with Width children of its own.
Object_Access Wide_Tree(const std::u16string& name, int width) {
  const Object_Access root = Named(T::UNIVERSE, name);
  for (int i = 0; i < width; ++i) {
    const Object_Access child = Link(root, Named(T::CONTACT, name + u" child"));
    for (int j = 0; j < width; ++j) Link(child, Named(T::NOTE, name + u" leaf"));
  }
  return root;
}

// Every name below Object, read while the release thread works: a race or a
// read of freed memory shows under the sanitizers.
std::size_t Names_Below(const Object_Access& object) {
  std::size_t letters = vx::classe::Trimmed(object->Name).size();
  for (const Object_Access& child : object->Children) letters += Names_Below(child);
  return letters;
}

TEST(Release_Task, ReleasesWhatNobodyElseHoldsAndLeavesTheRest) {
  Object_Access root = Wide_Tree(u"Old", 24);
  const std::weak_ptr<vx::classe::Abstracted_Class> root_watch = root;
  const std::weak_ptr<vx::classe::Abstracted_Class> leaf_watch = root->Children.Element(3)->Children.Element(5);
  // Held elsewhere too, as a terminal's Saved object may be.
  const Object_Access kept = root->Children.Element(24);
  const std::size_t kept_letters = Names_Below(kept);

  engine::Release_Task release;
  std::vector<Object_Access> handed{std::move(root)};
  ASSERT_EQ(release.Take(handed), Call_Status::SERVED);
  EXPECT_TRUE(handed.empty());
  EXPECT_EQ(Names_Below(kept), kept_letters);
  ASSERT_EQ(release.Drain(), Call_Status::SERVED);
  EXPECT_TRUE(root_watch.expired());
  EXPECT_TRUE(leaf_watch.expired());
  EXPECT_EQ(Names_Below(kept), kept_letters);
  EXPECT_EQ(kept->Children.Length(), 24);
  EXPECT_EQ(release.Halt(), Call_Status::SERVED);
}

TEST(Release_Task, AfterTheHaltTheCallerKeepsItsObjects) {
  engine::Release_Task release;
  ASSERT_EQ(release.Halt(), Call_Status::SERVED);
  std::vector<Object_Access> handed{Wide_Tree(u"Mine", 2)};
  EXPECT_EQ(release.Take(handed), Call_Status::TERMINATED);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(Names_Below(handed.front()), 4u + 2 * 10 + 4 * 9);
}

// A load over a tree: the terminal holds the file's tree at once, the one
// it held is released after the call, and the objects still held elsewhere
// stay whole.
TEST(Release_Task, ALoadHandsTheReplacedTreeOverAndGoesOn) {
  const vx::test::Temp_Home home;
  engine::Save_Objects(Wide_Tree(u"New", 12), "objects.txt");
  Object_Access old_root = Wide_Tree(u"Old", 24);
  Object_Access old_child = old_root->Children.Element(2);
  engine::Terminal_Record terminal;
  terminal.Root = old_root;
  terminal.Path.Append(old_root);
  terminal.Path.Append(old_child);
  terminal.Current = old_child->Children.Element(7);
  terminal.Saved = old_root->Children.Element(9);
  const std::weak_ptr<vx::classe::Abstracted_Class> root_watch = old_root;
  const std::weak_ptr<vx::classe::Abstracted_Class> path_watch = old_child;
  const std::weak_ptr<vx::classe::Abstracted_Class> current_watch = terminal.Current;
  const std::size_t saved_letters = Names_Below(terminal.Saved);
  // The test's own references go; the terminal holds the old tree alone.
  old_root.reset();
  old_child.reset();

  const engine::Load_Result result = engine::Load_Objects(terminal, "objects.txt");
  ASSERT_EQ(result.Status, engine::Load_Status::LOADED) << result.Message;
  EXPECT_EQ(vx::classe::Trimmed(terminal.Root->Name), u"New");
  EXPECT_EQ(Names_Below(terminal.Root), 3u + 12 * 9 + 144 * 8);
  EXPECT_EQ(Names_Below(terminal.Saved), saved_letters);
  ASSERT_EQ(engine::Replaced_Trees().Drain(), Call_Status::SERVED);
  EXPECT_TRUE(root_watch.expired());
  EXPECT_TRUE(path_watch.expired());
  EXPECT_TRUE(current_watch.expired());
  EXPECT_EQ(Names_Below(terminal.Saved), saved_letters);
  EXPECT_EQ(terminal.Current, terminal.Root);
  ASSERT_EQ(terminal.Path.Length(), 1);
  EXPECT_EQ(terminal.Path.Element(1), terminal.Root);
}

}  // namespace
