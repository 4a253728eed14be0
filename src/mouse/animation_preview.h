// The animation preview (F6 of the main loop): the sheet's frames played in
// a loop on the second display page, at their real size and enlarged, the
// way a game shows them with PUT.
#pragma once

#include "files/formats/sheet.h"
#include "platform/machine.h"

namespace pm {

// What the frames are shown over, B cycling through them in this order.
enum class AnimationBackdrop { Black, Background, Stripes };
// How each frame is PUT, P cycling through them in this order: PSET over the
// last; XOR, the last frame erased by a second XOR first, as games do; and
// the mask, the backdrop put back, then PUT AND with the frame's mask and
// OR with the frame, the sheet's background colour being transparent.
enum class AnimationPut { Pset, Xor, Mask };

// Where the preview shows a frame: at its real size with its top-left pixel
// at (kAnimationX, kAnimationY), and enlarged kAnimationScale times with its
// top-left at (kAnimationLargeX, kAnimationLargeY). The enlarged view shows
// exactly what the real-size one does, pixel for pixel.
inline constexpr int kAnimationX = 100, kAnimationY = 140;
inline constexpr int kAnimationScale = 6;
inline constexpr int kAnimationLargeX = 240, kAnimationLargeY = 110;
// The stripes backdrop: row y of the page is colour y mod 16.
constexpr int AnimationStripeColour(int y) { return y % 16; }

inline constexpr int kAnimationStartSpeed = 8;  // frames a second
inline constexpr int kAnimationSlowest = 1, kAnimationFastest = 30;

// Plays `sheet` until Esc. Frame k is up from start + k periods on (the
// period 1/speed of a second, counted on the machine's clock), so at 8 frames
// a second frame 1 is shown from 125 ms on. + and - change the speed by one
// frame a second (a beep past 1 or 30), Space pauses and, while paused,
// shows the next frame; Enter plays on from the frame shown. B and P change
// the backdrop and the put mode and start the frame shown afresh on them.
// Other keys beep. Between frames the machine waits on its host with the next
// frame's time as the deadline, so nothing spins. Page 0 is never drawn on:
// Esc shows it again exactly as it was, with the text colour and cursor as
// they were.
void PlayAnimationPreview(Machine& pc, const Sheet& sheet);

}  // namespace pm
