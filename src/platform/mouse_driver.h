// The resident mouse driver, reached through MouseCall as software interrupt
// 0x33 would be. Functions 0, 1, 2, 3, 5, 6, 7, 8 and 15 are served; others
// leave the registers as they are. Hosts feed it the pointer and buttons.
#pragma once

#include <array>
#include <cstdint>

namespace pm {

enum class MouseButton { Left = 0, Right = 1 };

// The driver's function numbers, passed in AX.
namespace mouse_function {
constexpr std::int16_t kReset = 0;
constexpr std::int16_t kShowCursor = 1;
constexpr std::int16_t kHideCursor = 2;
constexpr std::int16_t kPositionAndButtons = 3;
constexpr std::int16_t kPressData = 5;
constexpr std::int16_t kReleaseData = 6;
constexpr std::int16_t kHorizontalRange = 7;
constexpr std::int16_t kVerticalRange = 8;
constexpr std::int16_t kMickeyRatio = 15;
}  // namespace mouse_function

class MouseDriver {
 public:
  // installed = false is a PC without a driver: function 0 answers AX = 0 and
  // nothing else happens.
  explicit MouseDriver(bool installed);

  // Registers in and out, as signed 16-bit values.
  void Call(std::int16_t& ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx);

  // --- the host side ---
  // The pointer moves to page pixel (x, y); the driver clamps it to its ranges.
  void MoveTo(int x, int y);
  // A press counts for function 5 even when released before anyone asks.
  void SetButton(MouseButton button, bool down);

  bool Installed() const { return installed_; }
  // Show and hide nest: the pointer is shown while the internal counter is 0
  // (it starts at -1, each show raises it up to 0, each hide lowers it).
  bool PointerShown() const { return installed_ && showCounter_ == 0; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int ShowCounter() const { return showCounter_; }
  int MinX() const { return minX_; }
  int MaxX() const { return maxX_; }
  int MinY() const { return minY_; }
  int MaxY() const { return maxY_; }
  int MickeysX() const { return mickeysX_; }
  int MickeysY() const { return mickeysY_; }
  bool Held(MouseButton button) const { return held_[static_cast<int>(button)]; }
  // Presses of the button that no function 5 request has reported yet.
  int UnreadPresses(MouseButton button) const { return presses_[static_cast<int>(button)]; }

 private:
  void Reset();
  bool installed_;
  int showCounter_ = -1;
  int x_ = 320, y_ = 175;
  int minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 349;
  int mickeysX_ = 8, mickeysY_ = 16;
  struct Point {
    int x = 0, y = 0;
  };
  int HeldMask() const;
  void Clamp();

  std::array<bool, 2> held_{};
  std::array<int, 2> presses_{};
  std::array<int, 2> releases_{};
  std::array<Point, 2> lastPress_{};
  std::array<Point, 2> lastRelease_{};
};

}  // namespace pm
