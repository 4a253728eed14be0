// Pixel transfer speed: the image window's 40 x 30 capture and puts, and the
// 9 x 9 cursor sprite the main loop XORs twice for every key, from its array
// and spread beforehand.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "files/formats/image_array.h"
#include "platform/screen.h"

namespace {

constexpr int kWindowLeft = 426, kWindowTop = 21, kWindowRight = 465, kWindowBottom = 50;

// A page in mode 9 with the editor's viewport and a busy picture in the
// image window, so every plane carries bits.
pm::Screen& PreparedScreen() {
  static pm::Screen* screen = [] {
    auto* s = new pm::Screen();
    s->SetScreen(pm::kGraphicsScreenMode, 0, 0);
    s->SetViewport(0, 0, 599, 340);
    for (int y = kWindowTop; y <= kWindowBottom; ++y) {
      for (int x = kWindowLeft; x <= kWindowRight; ++x) s->SetPixel(x, y, (x * 7 + y * 3) % pm::kColourCount);
    }
    return s;
  }();
  return *screen;
}

pm::ImageArray WindowCapture() {
  pm::ImageArray buffer = pm::NewImageBuffer();
  PreparedScreen().CaptureImage(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, buffer);
  return buffer;
}

void BM_CaptureImageWindow(benchmark::State& state) {
  pm::Screen& screen = PreparedScreen();
  pm::ImageArray buffer = pm::NewImageBuffer();
  for (auto _ : state) {
    screen.CaptureImage(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_CaptureImageWindow);

void PutWindow(benchmark::State& state, pm::PutAction action) {
  pm::Screen& screen = PreparedScreen();
  const pm::ImageArray image = WindowCapture();
  for (auto _ : state) {
    // An odd x makes every byte of the image straddle two groups of pixels.
    screen.PutImage(201, 200, image, action);
    benchmark::ClobberMemory();
  }
}
void BM_PutImageWindowXor(benchmark::State& state) { PutWindow(state, pm::PutAction::Xor); }
void BM_PutImageWindowPset(benchmark::State& state) { PutWindow(state, pm::PutAction::Pset); }
BENCHMARK(BM_PutImageWindowXor);
BENCHMARK(BM_PutImageWindowPset);

pm::ImageArray Crosshair() {
  std::vector<std::uint8_t> crosshair(9 * 9, 0);
  for (int i = 0; i < 9; ++i) crosshair[4 * 9 + i] = crosshair[i * 9 + 4] = 7;
  return pm::PackImage(9, 9, crosshair);
}

// The crosshair drawn and erased from its array, as any small image is put.
void BM_CursorToggleTwice(benchmark::State& state) {
  pm::Screen& screen = PreparedScreen();
  const pm::ImageArray cursor = Crosshair();
  for (auto _ : state) {
    screen.PutImage(11, 11, cursor, pm::PutAction::Xor);
    screen.PutImage(11, 11, cursor, pm::PutAction::Xor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CursorToggleTwice);

// The same spread once beforehand, as the main loop moves it for every
// key: erased in one cell and drawn in the next, to the right and back.
void BM_CursorToggleTwiceSpread(benchmark::State& state) {
  pm::Screen& screen = PreparedScreen();
  const pm::SpreadImage cursor(Crosshair());
  screen.PutImage(11, 11, cursor, pm::PutAction::Xor);
  int x = 11;
  for (auto _ : state) {
    screen.PutImage(x, 11, cursor, pm::PutAction::Xor);
    x = x == 11 ? 21 : 11;
    screen.PutImage(x, 11, cursor, pm::PutAction::Xor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CursorToggleTwiceSpread);

}  // namespace
