/*
 * Plays a sheet's frames on a page of their own until Esc. Each frame is packed once, up front,
 * for all the ways of putting it; the loop then takes the waiting keys, shows the next frame if it
 * is due, and waits on the host. Every frame goes through Show, which puts it at real size and
 * then copies the pixels found on the page into the enlarged view. What is on the page is
 * remembered between frames, so whatever paints over it must go through Restart. The caller's text
 * colour and cursor are saved before and put back after.
 */
#include "mouse/animation_preview.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "files/formats/image_array.h"

namespace pm {

namespace {

constexpr int kEditorPage = 0;
constexpr int kPreviewPage = 1;
constexpr std::uint64_t kMillisecondsPerSecond = 1000;
// The longest a paused preview waits on its host before it looks again.
constexpr std::uint64_t kPausedWaitMs = 1000;

// Around the real-size frame, so that its edges show against the backdrop.
constexpr int kBackdropMargin = 20;
constexpr int kBackdropLeft = kAnimationX - kBackdropMargin, kBackdropTop = kAnimationY - kBackdropMargin;
constexpr int kBackdropRight = kAnimationX + kDrawingWidth - 1 + kBackdropMargin;
constexpr int kBackdropBottom = kAnimationY + kDrawingHeight - 1 + kBackdropMargin;
constexpr int kLargeRight = kAnimationLargeX + kDrawingWidth * kAnimationScale - 1;
constexpr int kLargeBottom = kAnimationLargeY + kDrawingHeight * kAnimationScale - 1;
constexpr int kFrameBoxColour = 8;
static_assert(kBackdropRight < kAnimationLargeX - 1, "the two views stand apart");

constexpr int kTitleColour = 15, kTextColour = 7;
constexpr int kTitleRow = 1, kFrameRow = 3, kSpeedRow = 4, kBackdropRow = 5, kPutRow = 6, kKeysRow = 22;
constexpr int kStatusWidth = 40;

constexpr KeyCode kPlus = '+', kMinus = '-';

// A frame as the three ways of putting it need it: the frame itself, and for
// the mask the AND mask (the background colour's pixels 15, the others 0)
// and the frame with those pixels 0.
struct FrameImages {
  ImageArray sprite;
  ImageArray mask;
  ImageArray opaque;
};

FrameImages ImagesOf(const Drawing& frame, int background) {
  std::vector<std::uint8_t> pixels(frame.pixels.begin(), frame.pixels.end());
  std::vector<std::uint8_t> mask(pixels.size());
  std::vector<std::uint8_t> opaque(pixels.size());
  // With background 2, a pixel of 2 gets mask 15 and opaque 0, so AND then OR leave what is below
  // it; a pixel of 5 gets mask 0 and opaque 5, so the place is cleared and becomes 5.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const bool clear = pixels[i] == background;
    mask[i] = clear ? 15 : 0;
    opaque[i] = clear ? 0 : pixels[i];
  }
  return {PackImage(kDrawingWidth, kDrawingHeight, pixels), PackImage(kDrawingWidth, kDrawingHeight, mask),
          PackImage(kDrawingWidth, kDrawingHeight, opaque)};
}

const char* BackdropName(AnimationBackdrop backdrop) {
  switch (backdrop) {
    case AnimationBackdrop::Black:
      return "black";
    case AnimationBackdrop::Background:
      return "the background colour";
    case AnimationBackdrop::Stripes:
      return "stripes of all 16 colours";
  }
  return "";
}

const char* PutName(AnimationPut put) {
  switch (put) {
    case AnimationPut::Pset:
      return "PSET";
    case AnimationPut::Xor:
      return "XOR, erased by XOR";
    case AnimationPut::Mask:
      return "mask: AND, then OR";
  }
  return "";
}

// Keeps references to the machine and the sheet, so both must outlive it. images_ is built once
// and indexed by frame number, so the sheet must not change while the preview runs.
class AnimationPreview {
 public:
  AnimationPreview(Machine& pc, const Sheet& sheet) : pc_(pc), screen_(pc.screen()), sheet_(sheet) {
    for (const Drawing& frame : sheet.Frames()) images_.push_back(ImagesOf(frame, sheet.Background()));
  }

  void Run() {
    screen_.SetScreen(kGraphicsScreenMode, kPreviewPage, kPreviewPage);
    screen_.ClearScreen();
    Print(kTitleRow, "Animation preview", kTitleColour);
    Print(kKeysRow, "+ - speed   Space pause, step   Enter play   B backdrop   P put   Esc return", kTextColour);
    screen_.DrawBox(kAnimationLargeX - 1, kAnimationLargeY - 1, kLargeRight + 1, kLargeBottom + 1, kFrameBoxColour);
    Restart();
    ShowStatus();
    nextDueMs_ = pc_.NowMs() + Period();
    for (;;) {
      // All waiting keys are handled before the clock is looked at, so a pause or a new speed
      // already counts for the frame that is due.
      for (std::string key = pc_.PollKey(); !key.empty(); key = pc_.PollKey()) {
        if (!HandleKey(KeyCodeOf(key))) return;
      }
      if (playing_ && pc_.NowMs() >= nextDueMs_) {
        Show((frame_ + 1) % sheet_.FrameCount());
        // Counted from the old deadline and not from now, so small delays do not add up: a frame
        // due at 1000 ms and shown at 1010 is still followed by one at 1125.
        nextDueMs_ += Period();
        // A host that fell behind skips frames rather than racing through
        // them.
        if (nextDueMs_ <= pc_.NowMs()) nextDueMs_ = pc_.NowMs() + Period();
      }
      pc_.host().Wait(pc_, playing_ ? nextDueMs_ : pc_.NowMs() + kPausedWaitMs);
    }
  }

 private:
  // Whole milliseconds, rounded down: 125 at 8 frames a second, 33 at 30. HandleKey keeps speed_
  // at 1 or more, so this does not divide by zero.
  std::uint64_t Period() const { return kMillisecondsPerSecond / static_cast<std::uint64_t>(speed_); }

  // False for Esc.
  bool HandleKey(KeyCode pressed) {
    switch (pressed) {
      case key::kEscape:
        return false;
      case kPlus:
      case kMinus: {
        const int speed = speed_ + (pressed == kPlus ? 1 : -1);
        // A refused speed leaves the running deadline alone.
        if (speed < kAnimationSlowest || speed > kAnimationFastest) {
          pc_.Beep();
          break;
        }
        speed_ = speed;
        // The new period starts now, so the frame on show gets a full period at the new speed.
        nextDueMs_ = pc_.NowMs() + Period();
        ShowStatus();
        break;
      }
      case key::kSpace:
        // The first Space only stops on the current frame; later ones step, going from the last
        // frame back to the first.
        if (playing_) {
          playing_ = false;
        } else {
          Show((frame_ + 1) % sheet_.FrameCount());
        }
        ShowStatus();
        break;
      case key::kEnter:
        if (!playing_) {
          playing_ = true;
          // The old deadline may have passed during the pause and would bring the next frame at
          // once. Enter while playing changes nothing and does not beep.
          nextDueMs_ = pc_.NowMs() + Period();
          ShowStatus();
        }
        break;
      case 'b':
      case 'B':
        // The 3 is the number of backdrops, so the last wraps to the first. It must grow with the
        // enum, as must the one for the put modes below.
        backdrop_ = static_cast<AnimationBackdrop>((static_cast<int>(backdrop_) + 1) % 3);
        Restart();
        ShowStatus();
        break;
      case 'p':
      case 'P':
        put_ = static_cast<AnimationPut>((static_cast<int>(put_) + 1) % 3);
        Restart();
        ShowStatus();
        break;
      default:
        pc_.Beep();
        break;
    }
    return true;
  }

  void PaintBackdrop(int x1, int y1, int x2, int y2) {
    switch (backdrop_) {
      case AnimationBackdrop::Black:
        screen_.FillBox(x1, y1, x2, y2, 0);
        break;
      case AnimationBackdrop::Background:
        screen_.FillBox(x1, y1, x2, y2, sheet_.Background());
        break;
      case AnimationBackdrop::Stripes:
        // The colour follows the page's own y and not the top of the box, so a repaint of the
        // frame's place alone lines up with the stripes around it.
        for (int y = y1; y <= y2; ++y) screen_.FillBox(x1, y, x2, y, AnimationStripeColour(y));
        break;
    }
  }

  // The backdrop anew and the current frame on it, as if it were the first.
  void Restart() {
    PaintBackdrop(kBackdropLeft, kBackdropTop, kBackdropRight, kBackdropBottom);
    // The old frame is gone under the fresh backdrop; if it were still remembered, the XOR meant
    // to erase it would draw it again.
    onScreen_.reset();
    // No cell's colour is -1, so Enlarge repaints every cell after this.
    enlarged_.fill(-1);
    Show(frame_);
  }

  void Show(int frame) {
    const FrameImages& next = images_[static_cast<std::size_t>(frame)];
    switch (put_) {
      case AnimationPut::Pset:
        screen_.PutImage(kAnimationX, kAnimationY, next.sprite, PutAction::Pset);
        break;
      case AnimationPut::Xor:
        // XOR with the same image twice gives back the old pixels, so this uncovers the backdrop.
        // The first frame after a restart has nothing to erase.
        if (onScreen_) {
          screen_.PutImage(kAnimationX, kAnimationY, images_[static_cast<std::size_t>(*onScreen_)].sprite,
                           PutAction::Xor);
        }
        screen_.PutImage(kAnimationX, kAnimationY, next.sprite, PutAction::Xor);
        break;
      case AnimationPut::Mask:
        // The last frame's pixels would show through the transparent places of this one, so the
        // backdrop is put back first, under the frame only.
        PaintBackdrop(kAnimationX, kAnimationY, kAnimationX + kDrawingWidth - 1, kAnimationY + kDrawingHeight - 1);
        screen_.PutImage(kAnimationX, kAnimationY, next.mask, PutAction::And);
        screen_.PutImage(kAnimationX, kAnimationY, next.opaque, PutAction::Or);
        break;
    }
    // Set after the put, because the XOR case still needs the number of the frame before.
    onScreen_ = frame;
    frame_ = frame;
    // Must follow the put, as it reads the real-size pixels back from the page.
    Enlarge();
    ShowFrameNumber();
  }

  // The enlarged view copies the real-size one, repainting only the cells
  // whose pixel changed.
  void Enlarge() {
    for (int y = 0; y < kDrawingHeight; ++y) {
      for (int x = 0; x < kDrawingWidth; ++x) {
        const int colour = screen_.GetPixel(kAnimationX + x, kAnimationY + y);
        int& shown = enlarged_[static_cast<std::size_t>(Drawing::IndexOf(x, y))];
        if (shown == colour) continue;
        shown = colour;
        // Pixel (2, 1) fills x 252 to 257 and y 116 to 121.
        const int left = kAnimationLargeX + x * kAnimationScale;
        const int top = kAnimationLargeY + y * kAnimationScale;
        screen_.FillBox(left, top, left + kAnimationScale - 1, top + kAnimationScale - 1, colour);
      }
    }
  }

  void Print(int row, const std::string& text, int colour) {
    screen_.SetTextColour(colour);
    screen_.Locate(row, 1);
    screen_.PrintText(text, false);
  }
  void PrintStatus(int row, const std::string& text) {
    // The padding wipes what is left of a longer text, such as ", paused". A text may have at most
    // kStatusWidth characters, since the unsigned count of spaces would wrap below zero.
    Print(row, text + std::string(kStatusWidth - text.size(), ' '), kTextColour);
  }

  void ShowFrameNumber() {
    PrintStatus(kFrameRow, "Frame " + std::to_string(frame_ + 1) + " of " + std::to_string(sheet_.FrameCount()));
  }

  void ShowStatus() {
    ShowFrameNumber();
    PrintStatus(kSpeedRow, std::to_string(speed_) + (speed_ == 1 ? " frame a second" : " frames a second") +
                               (playing_ ? "" : ", paused"));
    PrintStatus(kBackdropRow, std::string("Backdrop: ") + BackdropName(backdrop_));
    PrintStatus(kPutRow, std::string("PUT: ") + PutName(put_));
  }

  Machine& pc_;
  Screen& screen_;
  const Sheet& sheet_;
  std::vector<FrameImages> images_;
  int frame_ = 0;
  std::optional<int> onScreen_;  // the frame the XOR put must erase
  // The colour each cell of the enlarged view was last painted in, or -1 when that is unknown.
  std::array<int, kDrawingPixels> enlarged_{};
  int speed_ = kAnimationStartSpeed;
  bool playing_ = true;
  AnimationBackdrop backdrop_ = AnimationBackdrop::Black;
  AnimationPut put_ = AnimationPut::Pset;
  // On the machine's clock; it has no meaning while paused and is set anew when play goes on.
  std::uint64_t nextDueMs_ = 0;
};

}  // namespace

void PlayAnimationPreview(Machine& pc, const Sheet& sheet) {
  Screen& screen = pc.screen();
  // Read before the preview runs, because its Print changes both the colour and the cursor.
  const int textColour = screen.TextColour();
  const int row = screen.CursorRow();
  const int column = screen.CursorColumn();
  AnimationPreview(pc, sheet).Run();
  screen.SetScreen(kGraphicsScreenMode, kEditorPage, kEditorPage);
  screen.SetTextColour(textColour);
  screen.Locate(row, column);
}

}  // namespace pm
