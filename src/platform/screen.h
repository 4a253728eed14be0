// The EGA display of the emulated PC: mode 9 (640 x 350, 16 colours, two
// pages) with its 80 x 25 text grid, and text mode 0 for the start and the
// end of a run. Every drawing operation of the editor goes through here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 350;
constexpr int kPageCount = 2;
constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
constexpr int kColourCount = 16;
constexpr int kTextScreenMode = 0;
constexpr int kGraphicsScreenMode = 9;

// One display page: a colour number 0..15 per pixel, row after row.
struct Page {
  std::array<std::uint8_t, kPageWidth * kPageHeight> pixels{};
  std::uint8_t At(int x, int y) const { return pixels[y * kPageWidth + x]; }
};

// A rectangle of page pixels, corners included.
struct PageRect {
  int x1, y1, x2, y2;
};
constexpr PageRect kWholePage{0, 0, kPageWidth - 1, kPageHeight - 1};

// The numeric codes are those of the screen service.
enum class PutAction { Or = 0, And = 1, Preset = 2, Pset = 3, Xor = 4 };

class Bell;  // see machine.h: the screen rings it for PrintText's code 7

// An image of at most 16 x 16 pixels spread once to a byte a pixel, for an
// image put far more often than it changes (the crosshair, twice for every
// key): a put of it is a load, a combine and a store for every eight pixels
// of a row, where PutImage first gathers each pixel's four plane bits. It
// draws exactly what PutImage draws with the array it was made from.
class SpreadImage {
 public:
  static constexpr int kLargest = 16;  // width and height at most

  // Nothing to put: a put of it is refused.
  SpreadImage() = default;
  // From an array in the packed layout of PutImage. An array PutImage
  // refuses, or one wider or taller than kLargest, is an "Illegal function
  // call".
  explicit SpreadImage(std::span<const std::int16_t> image);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // A group that holds any of the image's pixels, with its offset on a page
  // from the image's top-left pixel. XOR and OR leave the screen as it is
  // under a group of zeros, so they put these alone: the crosshair, a plus
  // nine pixels wide, is ten groups of its eighteen.
  struct InkedGroup {
    std::uint64_t pixels;
    int offset;
  };

 private:
  friend class Screen;
  static constexpr int kGroupsPerRow = 2;
  int width_ = 0, height_ = 0;
  // Pixels 8j..8j+7 of row r at groups_[r][j], a byte each, 0 past the
  // width; masks_[j] is the image's own pixels of group j.
  std::array<std::array<std::uint64_t, kGroupsPerRow>, kLargest> groups_{};
  std::array<std::uint64_t, kGroupsPerRow> masks_{};
  // The groups that hold any of the image's pixels (see InkedGroup).
  std::array<InkedGroup, kLargest * kGroupsPerRow> inked_{};
  int inkedCount_ = 0;
};

class Screen {
 public:
  // Starts in text mode 0, as DOS leaves the display, text colour 7.
  Screen();

  // Mode 9 with pages (activePage, visualPage); switching pages while mode 9
  // is already set keeps both pages' contents. Entering mode 9 from another
  // mode clears both pages, resets the viewport and homes the text cursor.
  // An omitted active page keeps its value in mode 9 (0 when entering it); an
  // omitted visual page is the active page given, else likewise. Mode 0 is
  // the cleared text screen. A mode other than 0 or 9, or a page other than 0
  // or 1, is an "Illegal function call".
  void SetScreen(int mode, std::optional<int> activePage = {}, std::optional<int> visualPage = {});
  // Corners in either order, all of it on the page (else an "Illegal
  // function call"). Entering mode 9 resets it to the whole page.
  void SetViewport(int x1, int y1, int x2, int y2);
  // Mode 9: the viewport of the active page becomes colour 0, pixels outside
  // it are kept. Mode 0: the whole screen. The text cursor goes home.
  void ClearScreen();
  void SetTextColour(int foreground);  // above 15: "Illegal function call"
  int TextColour() const { return textColour_; }

  // Omitted arguments keep their value; Locate({}, {}, 1) changes only the
  // cursor's visibility. Rows 1..24, columns 1..80, cursorVisible 0..1, scan
  // lines 0..31; anything else is an "Illegal function call" and changes
  // nothing. In mode 9 no text cursor is shown.
  void Locate(std::optional<int> row, std::optional<int> column = {}, std::optional<int> cursorVisible = {},
              std::optional<int> startLine = {}, std::optional<int> stopLine = {});
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  bool TextCursorVisible() const { return cursorVisible_ != 0; }
  int CursorStartLine() const { return cursorStartLine_; }
  int CursorStopLine() const { return cursorStopLine_; }

  // Writes `text` (code page 437 bytes) at the text cursor, one 8 x 14 cell
  // per character repainted whole: glyph pixels in the text colour, the rest
  // colour 0. Text is never clipped by the viewport. A text that does not fit
  // between a cursor column other than 1 and column 80 starts at column 1 of
  // the next row; a longer one wraps at column 80. Codes 7 (bell), 9 (next tab
  // stop, every 8 columns), 10 and 13 (next row, column 1), 11 (home), 12
  // (clear, home) and 28..31 (cursor right, left, up, down) act instead of
  // drawing. Moving below row 24 scrolls rows 1..24 up by one text row.
  // endLine then moves the cursor to column 1 of the next row. A character
  // printed in column 80 leaves the cursor there (CursorColumn() is 80) until
  // the next character or line end takes it to the next row, so a panel's
  // right border does not scroll the screen nor cost an extra blank row.
  void PrintText(std::string_view text, bool endLine);

  // End points and corners included, clipped to the viewport. DrawLine
  // without a colour uses the text colour. The graphics operations below are
  // an "Illegal function call" in text mode, as is a colour outside 0..15.
  void DrawLine(int x1, int y1, int x2, int y2, std::optional<int> colour = {});
  void DrawBox(int x1, int y1, int x2, int y2, int colour);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  void SetPixel(int x, int y, int colour);  // outside the viewport: nothing
  int GetPixel(int x, int y) const;         // outside the viewport: -1

  // The packed GET/PUT layout of mode 9 in 16-bit words: width, height, then
  // per row the four plane-rows of ceil(w / 8) bytes, leftmost pixel in the
  // high bit, bytes stored little-endian in the words. Capture writes the
  // rectangle (corners in either order) into `buffer` from `startElement`;
  // a buffer too small for it, or a rectangle outside the viewport, is an
  // "Illegal function call" with nothing written. Put draws `image` with its
  // top-left at (x, y); any part outside the viewport, or an image shorter
  // than its header implies or with a width or height of 0, is an "Illegal
  // function call" with nothing drawn.
  void CaptureImage(int x1, int y1, int x2, int y2, std::span<std::int16_t> buffer, std::size_t startElement = 0) const;
  void PutImage(int x, int y, std::span<const std::int16_t> image, PutAction action);
  // The same for an image spread before, refused in the same cases.
  void PutImage(int x, int y, const SpreadImage& image, PutAction action);

  int Mode() const { return mode_; }
  int ActivePage() const { return activePage_; }
  int VisualPage() const { return visualPage_; }
  const Page& PageAt(int index) const { return Readable(index); }
  // What the display shows now: the visual page in mode 9, the rendered text
  // screen in mode 0 (80 x 25 cells of 8 x 14 cover the same 640 x 350).
  const Page& ShownPage() const;
  // The last graphics page that was shown, kept when the run returns to text
  // mode; the text screen when no graphics page was ever shown.
  const Page& LastShownGraphicsPage() const;
  bool EverShownGraphics() const { return everShownGraphics_; }
  // Grows whenever what the display shows may have changed; hosts compare it
  // to decide whether a new frame is needed.
  std::uint64_t Version() const { return version_; }
  // The parts of the shown picture drawn on since Version() was `version`
  // (a part may be drawn on and still look the same), appended to `rects`,
  // so a host repaints those and nothing else. False, with nothing
  // appended, when that was too many changes ago to know: then all of the
  // picture counts as changed.
  bool ChangesSince(std::uint64_t version, std::vector<PageRect>& rects) const;

  // PrintText's code 7 rings this bell when set.
  void SetBell(Bell* bell) { bell_ = bell; }

 private:
  // Only drawing on the shown page changes the picture; drawing on the hidden
  // page must not cost the host a frame.
  void Changed(PageRect drawn = kWholePage) {
    if (ShowsActivePage()) NoteChange(drawn);
  }
  // The same for a rectangle inside the viewport, which needs no cutting to
  // the page: the crosshair's puts, twice a key, come this way.
  void ChangedInViewport(PageRect drawn) {
    if (ShowsActivePage()) NoteChangeOnPage(drawn);
  }
  bool ShowsActivePage() const { return mode_ != kGraphicsScreenMode || activePage_ == visualPage_; }
  // A new version, and where it may differ from the one before (cut to the
  // page; nothing when nothing of it is on the page).
  void NoteChange(PageRect drawn);
  void NoteChangeOnPage(PageRect onPage) {
    changes_[version_ % kRememberedChanges] = onPage;
    ++version_;
  }
  // Inline, as it runs before every drawing; only the refusal is a call.
  void RequireGraphics(const char* operation) const {
    if (mode_ != kGraphicsScreenMode) RefuseOutsideGraphics(operation);
  }
  [[noreturn]] static void RefuseOutsideGraphics(const char* operation);
  void PlotClipped(Page& page, int x, int y, std::uint8_t colour);
  void DrawGlyph(int row, int column, std::uint8_t code);
  void PutCharacter(std::uint8_t code);
  bool ControlCode(std::uint8_t code);
  void AdvanceLine();
  void ScrollText();
  Page& Active() { return Writable(mode_ == kGraphicsScreenMode ? activePage_ : kTextPage); }
  const Page& Active() const { return Readable(mode_ == kGraphicsScreenMode ? activePage_ : kTextPage); }
  bool InViewport(int x, int y) const { return x >= viewX1_ && x <= viewX2_ && y >= viewY1_ && y <= viewY2_; }

  // The pages are large (224 KB each), so they live on the heap and a
  // Screen, and a Machine or a whole run holding one, fits on the stack. A
  // page is made by the first drawing on it after it was cleared; until then
  // it is blank and holds no memory, so a run that never draws on the second
  // page or the text screen pays for neither.
  static constexpr int kTextPage = kPageCount;  // after the graphics pages
  Page& Writable(int index) {
    std::unique_ptr<Page>& page = pages_[static_cast<std::size_t>(index)];
    if (!page) page = std::make_unique<Page>();
    return *page;
  }
  const Page& Readable(int index) const;
  void Clear(int index) { pages_[static_cast<std::size_t>(index)].reset(); }
  std::array<std::unique_ptr<Page>, kPageCount + 1> pages_;
  // The page shown when graphics mode was last left: nothing draws on a
  // graphics page in text mode, and entering graphics mode again clears
  // them, so it is still that picture.
  int lastGraphicsPage_ = 0;
  int mode_ = 0;
  int activePage_ = 0;
  int visualPage_ = 0;
  int viewX1_ = 0, viewY1_ = 0, viewX2_ = kPageWidth - 1, viewY2_ = kPageHeight - 1;
  int textColour_ = 7;
  int cursorRow_ = 1, cursorColumn_ = 1;
  int cursorVisible_ = 0, cursorStartLine_ = 0, cursorStopLine_ = 0;
  bool wrapPending_ = false;  // a character went into column 80
  bool everShownGraphics_ = false;
  std::uint64_t version_ = 0;
  // The rectangle of each of the last kRememberedChanges versions: that of
  // version v + 1 at changes_[v % kRememberedChanges]. Enough for the
  // drawing between two frames of the editor at work (a panel's text is a
  // change a character); a whole screen drawn anew is one of the page.
  static constexpr std::size_t kRememberedChanges = 256;
  std::array<PageRect, kRememberedChanges> changes_{};
  Bell* bell_ = nullptr;
};

}  // namespace pm
