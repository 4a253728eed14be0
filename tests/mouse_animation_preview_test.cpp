// The animation preview: what the second page shows at chosen virtual times
// for each way of putting the frames and each backdrop, its keys, and F6 of
// the main loop leaving the editing screen as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/formats/sheet.h"
#include "mouse/animation_preview.h"
#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "platform/machine.h"
#include "support/page_checks.h"
#include "support/scripted_run.h"

namespace pm {
namespace {

constexpr int kBackground = 1;

// Three frames of every colour, the background colour's pixels among them
// (transparent for the mask), each frame different at every pixel.
Sheet ThreeFrames() {
  std::vector<Drawing> frames(3);
  for (int k = 0; k < 3; ++k) {
    for (int y = 0; y < kDrawingHeight; ++y) {
      for (int x = 0; x < kDrawingWidth; ++x) {
        frames[k].Set(x, y, (x + y + k) % 3 == 0 ? kBackground : (x * 3 + y + 5 * k) % 16);
      }
    }
  }
  return Sheet(frames, kBackground);
}

struct Played {
  Page page;  // page 1 as the preview left it
  int visualPage = -1;
  int beeps = 0;
};

// The preview of ThreeFrames() run by `script` from virtual time 0 until the
// script has ended.
Played Play(const std::string& script) {
  ScriptParse parse = ParseScript(script);
  EXPECT_TRUE(parse.ok) << parse.error;
  std::ostringstream console;
  ScriptedHost host(std::move(parse.script), console);
  Machine pc(host, {});
  pc.screen().SetScreen(kGraphicsScreenMode, 0, 0);
  const Sheet sheet = ThreeFrames();
  Played played;
  try {
    PlayAnimationPreview(pc, sheet);
  } catch (const RunEnded&) {
  }
  played.page = pc.screen().PageAt(1);
  played.visualPage = pc.screen().VisualPage();
  played.beeps = pc.BeepCount();
  return played;
}

int Backdrop(AnimationBackdrop backdrop, int y) {
  switch (backdrop) {
    case AnimationBackdrop::Black:
      return 0;
    case AnimationBackdrop::Background:
      return kBackground;
    case AnimationBackdrop::Stripes:
      return AnimationStripeColour(y);
  }
  return -1;
}

// What a game's PUT leaves at (x, y) of the frame.
int Expected(const Drawing& frame, AnimationPut put, AnimationBackdrop backdrop, int x, int y) {
  const int pixel = frame.At(x, y);
  const int under = Backdrop(backdrop, kAnimationY + y);
  switch (put) {
    case AnimationPut::Pset:
      return pixel;
    case AnimationPut::Xor:
      return under ^ pixel;
    case AnimationPut::Mask:
      return pixel == kBackground ? under : pixel;
  }
  return -1;
}

testing::AssertionResult ShowsFrame(const Page& page, int k, AnimationPut put, AnimationBackdrop backdrop) {
  // The sheet is kept: a frame of a temporary sheet would be gone by its use.
  const Sheet sheet = ThreeFrames();
  const Drawing& frame = sheet.Frame(k);
  for (int y = 0; y < kDrawingHeight; ++y) {
    for (int x = 0; x < kDrawingWidth; ++x) {
      const int expected = Expected(frame, put, backdrop, x, y);
      const int real = page.At(kAnimationX + x, kAnimationY + y);
      if (real != expected) {
        return testing::AssertionFailure() << "real size (" << x << ", " << y << "): " << real << ", not " << expected;
      }
      const int left = kAnimationLargeX + x * kAnimationScale, top = kAnimationLargeY + y * kAnimationScale;
      if (!test::FilledWith(page, left, top, left + kAnimationScale - 1, top + kAnimationScale - 1, expected)) {
        return testing::AssertionFailure() << "enlarged (" << x << ", " << y << ") is not " << expected;
      }
    }
  }
  // The backdrop beside the frame.
  const int y = kAnimationY - 1;
  if (page.At(kAnimationX, y) != Backdrop(backdrop, y)) return testing::AssertionFailure() << "no backdrop above";
  return testing::AssertionSuccess();
}

TEST(AnimationPreview, ShowsFrameKAtItsTimeForEveryPutAndBackdrop) {
  const struct {
    const char* keys;  // typed at the start
    AnimationPut put;
    AnimationBackdrop backdrop;
  } modes[] = {
      {"", AnimationPut::Pset, AnimationBackdrop::Black},
      {"\"b\"", AnimationPut::Pset, AnimationBackdrop::Background},
      {"\"p\"", AnimationPut::Xor, AnimationBackdrop::Black},
      {"\"pbb\"", AnimationPut::Xor, AnimationBackdrop::Stripes},
      {"\"PP\"", AnimationPut::Mask, AnimationBackdrop::Black},
      {"\"ppb\"", AnimationPut::Mask, AnimationBackdrop::Background},
      {"\"PPBB\"", AnimationPut::Mask, AnimationBackdrop::Stripes},
  };
  // 8 frames a second: frame k is up from 125 k ms on, and round again.
  const struct {
    int waitMs;
    int frame;
  } times[] = {{60, 0}, {190, 1}, {320, 2}, {440, 0}, {570, 1}};
  for (const auto& mode : modes) {
    for (const auto& time : times) {
      const Played played = Play(std::string(mode.keys) + " wait:" + std::to_string(time.waitMs));
      EXPECT_EQ(played.visualPage, 1);
      EXPECT_TRUE(ShowsFrame(played.page, time.frame, mode.put, mode.backdrop))
          << "keys " << mode.keys << ", " << time.waitMs << " ms: frame " << time.frame;
      EXPECT_TRUE(test::ShowsText(played.page, 3, 1, "Frame " + std::to_string(time.frame + 1) + " of 3", 7))
          << mode.keys << " " << time.waitMs;
      EXPECT_EQ(played.beeps, 0);
    }
  }
}

TEST(AnimationPreview, SpeedPauseAndStep) {
  // 4 frames a second: frame 1 from 250 ms to 500 ms.
  Played played = Play("\"----\" wait:300");
  EXPECT_TRUE(ShowsFrame(played.page, 1, AnimationPut::Pset, AnimationBackdrop::Black));
  EXPECT_TRUE(test::ShowsText(played.page, 4, 1, "4 frames a second", 7));
  // Down to 1 and a beep below it; up to 30 and a beep above it.
  played = Play("\"--------\" wait:10");
  EXPECT_EQ(played.beeps, 1);
  EXPECT_TRUE(test::ShowsText(played.page, 4, 1, "1 frame a second ", 7));
  played = Play(std::string(23, '+').insert(0, "\"").append("\" wait:10"));
  EXPECT_EQ(played.beeps, 1);
  EXPECT_TRUE(test::ShowsText(played.page, 4, 1, "30 frames a second", 7));
  // Paused at once, the first frame stays; each Space then steps.
  played = Play("Space wait:900");
  EXPECT_TRUE(ShowsFrame(played.page, 0, AnimationPut::Pset, AnimationBackdrop::Black));
  EXPECT_TRUE(test::ShowsText(played.page, 4, 1, "8 frames a second, paused", 7));
  played = Play("Space wait:900 Space Space Space wait:900");
  EXPECT_TRUE(ShowsFrame(played.page, 0, AnimationPut::Pset, AnimationBackdrop::Black));
  played = Play("Space wait:900 Space wait:900");
  EXPECT_TRUE(ShowsFrame(played.page, 1, AnimationPut::Pset, AnimationBackdrop::Black));
  // Enter plays on from the frame shown: frame 2 125 ms later.
  played = Play("Space Space wait:500 Enter wait:190");
  EXPECT_TRUE(ShowsFrame(played.page, 2, AnimationPut::Pset, AnimationBackdrop::Black));
  // Any other key beeps.
  EXPECT_EQ(Play("\"q\" F1 wait:10").beeps, 2);
}

TEST(AnimationPreview, F6PlaysAndEscLeavesTheEditingScreenAsItWas) {
  const std::string drawing = "F2 Right Esc Space Right Space Down Space ";
  const test::ScriptedRun before = test::RunScript(drawing);
  const test::ScriptedRun playing = test::RunScript(drawing + "F6 wait:300");
  EXPECT_EQ(playing.shown.pixels, playing.page1.pixels);
  EXPECT_TRUE(test::ShowsText(playing.page1, 1, 1, "Animation preview", 15));
  EXPECT_TRUE(test::ShowsText(playing.page1, 3, 1, "Frame 1 of 1", 7));
  const test::ScriptedRun back = test::RunScript(drawing + "F6 wait:300 Esc");
  EXPECT_EQ(back.page0.pixels, before.page0.pixels);
  EXPECT_EQ(back.shown.pixels, before.page0.pixels);
  EXPECT_EQ(back.result.beeps, before.result.beeps);
  // Frames made with Ins, each a cell more than the last, play in turn.
  const std::string frames = "F2 Right Esc Space Ins Right Space Ins Down Space ";
  const struct {
    int waitMs;
    int frame;
  } times[] = {{60, 0}, {190, 1}, {320, 2}, {440, 0}};
  for (const auto& time : times) {
    const test::ScriptedRun run = test::RunScript(frames + "F6 wait:" + std::to_string(time.waitMs));
    const int colour = run.result.state.currentColour;
    EXPECT_TRUE(test::ShowsText(run.page1, 3, 1, "Frame " + std::to_string(time.frame + 1) + " of 3", 7));
    EXPECT_EQ(run.page1.At(kAnimationX, kAnimationY), colour);
    EXPECT_EQ(run.page1.At(kAnimationX + 1, kAnimationY), time.frame >= 1 ? colour : 0) << time.waitMs;
    EXPECT_EQ(run.page1.At(kAnimationX + 1, kAnimationY + 1), time.frame >= 2 ? colour : 0) << time.waitMs;
    EXPECT_EQ(run.page1.At(kAnimationLargeX + kAnimationScale + 2, kAnimationLargeY + kAnimationScale + 2),
              time.frame >= 2 ? colour : 0)
        << time.waitMs;
  }
  // Drawing goes on where it was.
  EXPECT_EQ(test::RunScript(drawing + "F6 wait:300 Esc Right Space").page0.pixels,
            test::RunScript(drawing + "Right Space").page0.pixels);
}

}  // namespace
}  // namespace pm
