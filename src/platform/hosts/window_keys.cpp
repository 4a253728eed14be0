/*
 * Turns an SDL key press into the character and scan code a PC would buffer. Cases are tried in a
 * fixed order and the first match wins: the four character keys, Ctrl with an arrow, the extended
 * keys, the keypad, then letters. No state is kept between presses.
 */
#include "platform/hosts/window_keys.h"

#include "platform/hosts/pc_keyboard_layout.h"

namespace pm {
namespace {

struct ExtendedMapping {
  SDL_Keycode sym;
  std::uint8_t scan;
};

constexpr ExtendedMapping kExtendedKeys[] = {
    {SDLK_UP, scan::kUp},      {SDLK_DOWN, scan::kDown},  {SDLK_LEFT, scan::kLeft},   {SDLK_RIGHT, scan::kRight},
    {SDLK_HOME, scan::kHome},  {SDLK_END, scan::kEnd},    {SDLK_PAGEUP, scan::kPgUp}, {SDLK_PAGEDOWN, scan::kPgDn},
    {SDLK_INSERT, scan::kIns}, {SDLK_DELETE, scan::kDel}, {SDLK_F1, scan::kF1},       {SDLK_F2, scan::kF2},
    {SDLK_F3, scan::kF3},      {SDLK_F4, scan::kF4},      {SDLK_F5, scan::kF5},       {SDLK_F6, scan::kF6},
    {SDLK_F7, scan::kF7},      {SDLK_F8, scan::kF8},      {SDLK_F9, scan::kF9},       {SDLK_F10, scan::kF10},
    {SDLK_F11, scan::kF11},    {SDLK_F12, scan::kF12},
};

// With Ctrl held the arrows give the PC's own codes for Ctrl and an arrow.
constexpr ExtendedMapping kCtrlArrows[] = {{SDLK_LEFT, 115}, {SDLK_RIGHT, 116}, {SDLK_UP, 141}, {SDLK_DOWN, 145}};

// The keypad with Num Lock off is a second set of cursor keys. With it on,
// its digits arrive as text input like any other character.
struct KeypadMapping {
  SDL_Scancode key;
  std::uint8_t scan;
};

constexpr KeypadMapping kKeypadCursorKeys[] = {
    {SDL_SCANCODE_KP_8, scan::kUp},       {SDL_SCANCODE_KP_2, scan::kDown}, {SDL_SCANCODE_KP_4, scan::kLeft},
    {SDL_SCANCODE_KP_6, scan::kRight},    {SDL_SCANCODE_KP_7, scan::kHome}, {SDL_SCANCODE_KP_1, scan::kEnd},
    {SDL_SCANCODE_KP_9, scan::kPgUp},     {SDL_SCANCODE_KP_3, scan::kPgDn}, {SDL_SCANCODE_KP_0, scan::kIns},
    {SDL_SCANCODE_KP_PERIOD, scan::kDel},
};

// AltGr (KMOD_MODE) cancels Alt here, so a letter pressed with it is not taken for an Alt
// combination.
bool AltHeld(Uint16 mod) { return (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0; }
bool CtrlHeld(Uint16 mod) { return (mod & KMOD_CTRL) != 0; }

}  // namespace

// KeyStrokeOfKeyDown ignores modifiers on Enter and would return a plain Enter for this press, so
// a caller has to ask here first.
bool IsFullScreenToggle(const SDL_KeyboardEvent& key) {
  return AltHeld(key.keysym.mod) && (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER);
}

std::optional<KeyStroke> KeyStrokeOfKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return TypedKey(character::kEnter);
    case SDLK_ESCAPE:
      return TypedKey(character::kEscape);
    case SDLK_BACKSPACE:
      return TypedKey(character::kBackspace);
    case SDLK_TAB:
      return TypedKey(character::kTab);
    default:
      break;
  }
  // Has to precede kExtendedKeys, which lists the same arrows: Ctrl+Left gives 115 here but would
  // give 75 there. With Alt held as well, the plain code is used.
  if (CtrlHeld(mod) && !AltHeld(mod)) {
    for (const ExtendedMapping& mapping : kCtrlArrows) {
      if (sym == mapping.sym) return ExtendedKey(mapping.scan);
    }
  }
  for (const ExtendedMapping& mapping : kExtendedKeys) {
    if (sym == mapping.sym) return ExtendedKey(mapping.scan);
  }
  // Matched by physical key, not by keycode. With Num Lock on, the digit keys fall through to
  // nullopt.
  if ((mod & KMOD_NUM) == 0) {
    for (const KeypadMapping& mapping : kKeypadCursorKeys) {
      if (key.keysym.scancode == mapping.key) return ExtendedKey(mapping.scan);
    }
  }
  // SDL's letter keycodes are lowercase ASCII even with Shift held. Ctrl and Alt together match
  // neither line and give nothing.
  if (sym >= SDLK_a && sym <= SDLK_z) {
    const char letter = static_cast<char>(sym);
    if (CtrlHeld(mod) && !AltHeld(mod)) return ControlLetter(letter);
    if (AltHeld(mod) && !CtrlHeld(mod)) return AltLetter(letter);
  }
  return std::nullopt;
}

}  // namespace pm
