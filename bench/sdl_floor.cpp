// The least an SDL2 program can do for the window's measurements: a window of
// the editor's size painted through the window's own surface, as the editor
// paints it, asleep in SDL_WaitEvent until an event comes, and one filled box
// sent per key or pointer report. scripts/measure-window.sh measures it in
// the same run as the editor and its peers; the editor's figures are read
// against these.
//   sdl_floor [WIDTH HEIGHT]   (default 1280 960, the editor at scale 2)
#include <SDL.h>

#include <cstdlib>

namespace {

constexpr int kBox = 20;          // a tablet cell at scale 2, about
constexpr int kBoxesInARow = 32;  // keys fill boxes along the top row

void Fill(SDL_Window* window, SDL_Rect box, Uint8 red, Uint8 green, Uint8 blue) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, red, green, blue));
  SDL_UpdateWindowSurfaceRects(window, &box, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[1]) : 1280;
  const int height = argc == 3 ? std::atoi(argv[2]) : 960;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("SDL FLOOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (window == nullptr) return 1;
  Fill(window, {0, 0, width, height}, 0, 0, 170);  // the measurement knows its first frame by this blue
  int keys = 0;
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    if (event.type == SDL_KEYDOWN) {
      // Each pass along the row changes every box's grey, so every key
      // changes the picture.
      const int at = keys % kBoxesInARow;
      const Uint8 grey = (keys / kBoxesInARow) % 2 == 0 ? 255 : 96;
      Fill(window, {at * kBox * 2, 0, kBox, kBox}, grey, grey, grey);
      ++keys;
    } else if (event.type == SDL_MOUSEMOTION) {
      Fill(window, {event.motion.x - kBox / 2, event.motion.y - kBox / 2, kBox, kBox}, 255, 255, 255);
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_UpdateWindowSurface(window);
    }
  }
  SDL_Quit();
  return 0;
}
