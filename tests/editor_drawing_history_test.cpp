// The undo history on its own: which steps it keeps, in what order it hands
// their changes back, and what a step that changed nothing leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "editor/drawing_history.h"

namespace pm::test {
namespace {

// Step k of the long sessions below: k % 3 + 1 changes of distinct pixels.
std::vector<PixelChange> ChangesOfStep(int k) {
  std::vector<PixelChange> changes;
  for (int j = 0; j <= k % 3; ++j) {
    changes.push_back({static_cast<std::uint16_t>((3 * k + j) % 1200), static_cast<std::uint8_t>((k + j) % 16),
                       static_cast<std::uint8_t>((k + j + 1) % 16)});
  }
  return changes;
}

void RecordStep(DrawingHistory& history, int k) {
  history.OpenStep(0);
  for (const PixelChange& change : ChangesOfStep(k)) history.Record(change.pixel, change.before, change.after);
  history.CloseStep(0);
}

bool Same(const PixelChange& a, const PixelChange& b) {
  return a.pixel == b.pixel && a.before == b.before && a.after == b.after;
}

// 1,500 steps of one, two and three changes: the newest 1,000 stay, each
// handed back whole, last change first on undo and in order on redo.
TEST(DrawingHistory, KeepsTheNewestThousandStepsOfAnySize) {
  constexpr int kSteps = 1500;
  DrawingHistory history;
  for (int k = 0; k < kSteps; ++k) RecordStep(history, k);
  ASSERT_EQ(history.UndoCount(), DrawingHistory::kStepsKept);

  for (int k = kSteps - 1; k >= kSteps - 1000; --k) {
    std::vector<PixelChange> handed;
    history.Undo([&](const PixelChange& change) { handed.push_back(change); });
    const std::vector<PixelChange> made = ChangesOfStep(k);
    ASSERT_EQ(handed.size(), made.size()) << "step " << k;
    for (std::size_t i = 0; i < made.size(); ++i) {
      ASSERT_TRUE(Same(handed[i], made[made.size() - 1 - i])) << "step " << k << ", change " << i;
    }
  }
  EXPECT_EQ(history.UndoCount(), 0u);
  EXPECT_EQ(history.RedoCount(), DrawingHistory::kStepsKept);

  for (int k = kSteps - 1000; k < kSteps; ++k) {
    std::vector<PixelChange> handed;
    history.Redo([&](const PixelChange& change) { handed.push_back(change); });
    const std::vector<PixelChange> made = ChangesOfStep(k);
    ASSERT_EQ(handed.size(), made.size()) << "step " << k;
    for (std::size_t i = 0; i < made.size(); ++i) ASSERT_TRUE(Same(handed[i], made[i])) << "step " << k;
  }
  EXPECT_EQ(history.RedoCount(), 0u);
}

// Undo half way back, then new steps: the redo side goes, and the ring keeps
// the right steps after it has wrapped round more than once.
TEST(DrawingHistory, NewStepsAfterUndoReplaceTheRedoSide) {
  DrawingHistory history;
  for (int k = 0; k < 2500; ++k) RecordStep(history, k);
  for (int i = 0; i < 400; ++i) history.Undo([](const PixelChange&) {});
  for (int k = 5000; k < 5100; ++k) RecordStep(history, k);
  EXPECT_EQ(history.RedoCount(), 0u);
  ASSERT_EQ(history.UndoCount(), 700u);
  // Newest first: steps 5099 .. 5000, then 2099 .. 1500.
  std::vector<int> expected;
  for (int k = 5099; k >= 5000; --k) expected.push_back(k);
  for (int k = 2099; k >= 1500; --k) expected.push_back(k);
  for (const int k : expected) {
    std::vector<PixelChange> handed;
    history.Undo([&](const PixelChange& change) { handed.push_back(change); });
    ASSERT_TRUE(Same(handed.back(), ChangesOfStep(k).front())) << "step " << k;
  }
}

TEST(DrawingHistory, AStepThatChangesNothingIsNotKeptAndKeepsTheRedoSide) {
  DrawingHistory history;
  history.Record(5, 0, 3);
  history.Record(6, 0, 3);
  history.Undo([](const PixelChange&) {});
  // A pixel set to its own colour, an empty step, and a step whose
  // background stays: none of them is a change.
  history.Record(7, 2, 2);
  history.OpenStep(4);
  history.CloseStep(4);
  history.OpenStep(4);
  history.Record(8, 1, 1);
  history.CloseStep(4);
  EXPECT_EQ(history.UndoCount(), 1u);
  EXPECT_EQ(history.RedoCount(), 1u);

  // A change of the background alone is a step.
  history.OpenStep(4);
  history.CloseStep(9);
  EXPECT_EQ(history.RedoCount(), 0u);
  int changes = 0;
  const DrawingHistory::Step step = history.Undo([&](const PixelChange&) { ++changes; });
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(step.backgroundBefore, 4);
  EXPECT_EQ(step.backgroundAfter, 9);
}

// A step opened inside another joins it: one step, its changes in order.
TEST(DrawingHistory, NestedStepsAreOne) {
  DrawingHistory history;
  history.OpenStep(0);
  history.Record(1, 0, 1);
  history.OpenStep(0);
  history.Record(2, 0, 2);
  history.CloseStep(0);
  EXPECT_TRUE(history.StepOpen());
  history.Record(3, 0, 3);
  history.CloseStep(0);
  EXPECT_FALSE(history.StepOpen());
  ASSERT_EQ(history.UndoCount(), 1u);
  std::vector<int> pixels;
  history.Undo([&](const PixelChange& change) { pixels.push_back(change.pixel); });
  EXPECT_EQ(pixels, (std::vector<int>{3, 2, 1}));
}

}  // namespace
}  // namespace pm::test
