// The drawing as the user's work sees it, as plain values: the 40 x 30
// image window and the two colours. What the program's own safeguards (the
// window's close question, the recovery copy, the line printed at a signal)
// compare, so they act on any change since the drawing was last saved,
// loaded or cleared, whichever command made it, even one that leaves
// imageSaved alone (a background colour, a character entry).
#pragma once

#include <array>
#include <cstdint>

namespace pm {

struct Editor;

constexpr int kSnapshotWidth = 40, kSnapshotHeight = 30;

struct DrawingSnapshot {
  std::array<std::uint8_t, kSnapshotWidth * kSnapshotHeight> pixels{};  // row by row, colours 0..15
  int currentColour = 0;
  int backgroundColour = 0;
  bool operator==(const DrawingSnapshot&) const = default;
};

// The image window of the editing page (page 0, whichever page is shown)
// and the two colours, now.
DrawingSnapshot TakeDrawingSnapshot(const Editor& editor);

// The drawing as it is now was saved, loaded or cleared: from here on only a
// change to it counts as unsaved work for the safeguards.
void SettleDrawing(Editor& editor);

// True while the safeguards must keep or ask about the drawing: imageSaved
// is 0, or the image window or the background colour differs from what was
// last saved, loaded or cleared. The current colour is a choice of the pen,
// not work, and counts for nothing here (the recovery copy keeps it anyway).
bool HasUnsettledChanges(const Editor& editor);

}  // namespace pm
