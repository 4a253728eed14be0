#include "files/formats/sprite_program.h"

#include <span>

#include "files/formats/basic_words.h"
#include "files/formats/source_program.h"

namespace pm {

namespace {

constexpr int kPutX = 100;
constexpr int kPutY = 100;
constexpr int kFrameGap = 4;
constexpr int kFirstLineNumber = 10;
constexpr int kLineNumberStep = 10;
constexpr int kDataWordsPerLine = 10;
constexpr int kStartsPerCommentLine = 8;
constexpr long kLargestBound = 32767;
constexpr int kLastLineNumber = 65529;

// The program's lines as they are built; GW-BASIC's get their numbers when
// the text is put together.
class ProgramLines {
 public:
  explicit ProgramLines(BasicDialect dialect) : dialect_(dialect) {}
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  void Comment(const std::string& text) { Add("' " + text); }
  // The number the next line will have (GW-BASIC only).
  int NextNumber() const { return kFirstLineNumber + kLineNumberStep * static_cast<int>(lines_.size()); }
  std::string Text() const {
    std::string text;
    int number = kFirstLineNumber;
    for (const std::string& line : lines_) {
      if (dialect_ == BasicDialect::GwBasic) {
        text += std::to_string(number) + " ";
        number += kLineNumberStep;
      }
      text += line;
      text += kBasicLineEnd;
    }
    return text;
  }

 private:
  BasicDialect dialect_;
  std::vector<std::string> lines_;
};

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string DataLine(std::span<const std::int16_t> words) {
  std::string line = "DATA ";
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) line += ",";
    line += std::to_string(words[k]);
  }
  return line;
}

void AddDataLines(ProgramLines& lines, std::span<const std::int16_t> words) {
  for (std::size_t k = 0; k < words.size(); k += kDataWordsPerLine) {
    lines.Add(DataLine(words.subspan(k, std::min<std::size_t>(kDataWordsPerLine, words.size() - k))));
  }
}

std::vector<std::int16_t> FrameStartWords(const SpriteSheet& sheet) {
  return {sheet.frameStarts.begin(), sheet.frameStarts.end()};
}

// What the arrays hold and how a frame is shown, for someone merging the
// program into their own.
void AddDescription(ProgramLines& lines, const SpriteSheet& sheet, const SpriteProgramOptions& options,
                    std::size_t shown) {
  const std::string& name = options.arrayName;
  const std::string mode = std::to_string(options.screenMode);
  const bool masked = !sheet.masks.empty();
  if (options.framed) {
    lines.Comment(name + ": " + std::to_string(sheet.frameCount) +
                  (sheet.frameCount == 1 ? " frame of " : " frames of ") + Size(sheet.frameWidth, sheet.frameHeight) +
                  " pixels for PUT in SCREEN " + mode + ", " + std::to_string(sheet.frameElements) + " words each");
  } else {
    lines.Comment(name + ": " + Size(sheet.frameWidth, sheet.frameHeight) + " pixels for PUT in SCREEN " + mode + ", " +
                  std::to_string(sheet.frameElements) + " words");
  }
  if (masked) {
    lines.Comment(MaskArrayName(name) + ": the AND mask of " + (options.framed ? "every frame" : "the image") +
                  ", at the same places");
  }
  if (options.framed) {
    lines.Comment(FrameArrayName(name) + "(k): the element of " + name + (masked ? " and " + MaskArrayName(name) : "") +
                  " where frame k starts:");
    for (std::size_t k = 0; k < sheet.frameStarts.size(); k += kStartsPerCommentLine) {
      std::string starts = " ";
      for (std::size_t j = k; j < sheet.frameStarts.size() && j < k + kStartsPerCommentLine; ++j) {
        starts += " " + std::to_string(j) + ":" + std::to_string(sheet.frameStarts[j]);
      }
      lines.Comment(starts);
    }
  }
  if (masked) {
    lines.Comment("PUT (x,y)," + MaskArrayName(name) + (options.framed ? "(i)" : "") + ",AND then PUT (x,y)," + name +
                  (options.framed ? "(i)" : "") + ",OR shows it");
    lines.Comment("with the background left as it is where the sprite is transparent.");
  }
  if (options.framed && options.dialect == BasicDialect::GwBasic) {
    lines.Comment("GW-BASIC PUTs whole arrays: a frame is copied into " + BufferArrayName(name) + " to be shown.");
  }
  if (shown < static_cast<std::size_t>(sheet.frameCount)) {
    lines.Comment("Frames " + std::to_string(shown) + " to " + std::to_string(sheet.frameCount - 1) +
                  " do not fit on the screen and are not shown.");
  }
}

// The PUT of one frame at (x, y), given as BASIC expressions.
void AddPut(ProgramLines& lines, const SpriteProgramOptions& options, bool masked, const std::string& x,
            const std::string& y, const std::string& element) {
  const std::string& name = options.arrayName;
  const std::string at = "(" + x + "," + y + "),";
  if (masked) {
    lines.Add("PUT " + at + MaskArrayName(name) + element + ",AND");
    lines.Add("PUT " + at + name + element + ",OR");
  } else {
    lines.Add("PUT " + at + name + element);
  }
}

void AddShow(ProgramLines& lines, const SpriteSheet& sheet, const SpriteProgramOptions& options,
             const std::vector<FramePlace>& places) {
  const bool masked = !sheet.masks.empty();
  lines.Add("SCREEN " + std::to_string(options.screenMode));
  const FramePlace origin = places.front();
  if (!options.framed) {
    AddPut(lines, options, masked, std::to_string(origin.x), std::to_string(origin.y), "");
    return;
  }
  // The same walk as PlaceFrames, so that frame k lands where the comment
  // and the converter's own placement say.
  const ScreenSize screen = ScreenSizeOf(options.screenMode);
  const std::string ox = std::to_string(origin.x);
  const std::string oy = std::to_string(origin.y);
  lines.Add("X=" + ox + ":Y=" + oy);
  lines.Add("FOR K=0 TO " + std::to_string(places.size() - 1));
  lines.Add("IF X+" + std::to_string(sheet.frameWidth - 1) + ">" + std::to_string(screen.width - 1) + " THEN X=" + ox +
            ":Y=Y+" + std::to_string(sheet.frameHeight + kFrameGap));
  if (options.dialect == BasicDialect::QuickBasic) {
    AddPut(lines, options, masked, "X", "Y", "(" + FrameArrayName(options.arrayName) + "(K))");
  } else {
    // GW-BASIC's PUT takes a whole array, never a start element: each
    // frame is copied into a buffer of one frame and PUT from there.
    const std::string buffer = BufferArrayName(options.arrayName);
    const std::string copy = "FOR I=0 TO " + std::to_string(sheet.frameElements - 1) + ":" + buffer + "(I)=";
    lines.Add("S=" + FrameArrayName(options.arrayName) + "(K)");
    if (masked) {
      lines.Add(copy + MaskArrayName(options.arrayName) + "(S+I):NEXT I");
      lines.Add("PUT (X,Y)," + buffer + ",AND");
    }
    lines.Add(copy + options.arrayName + "(S+I):NEXT I");
    lines.Add("PUT (X,Y)," + buffer + (masked ? ",OR" : ""));
  }
  lines.Add("X=X+" + std::to_string(sheet.frameWidth + kFrameGap));
  lines.Add("NEXT K");
}

void AddQuickBasicArray(ProgramLines& lines, const std::string& name, std::span<const std::int16_t> words) {
  lines.Add(QuickBasicDeclaration(name, static_cast<long>(words.size()) - 1));
  std::string assignments = AssignmentLines(name, words);
  // AssignmentLines ends every line itself; ProgramLines adds the ends here.
  std::size_t start = 0;
  while (start < assignments.size()) {
    const std::size_t end = assignments.find(kBasicLineEnd, start);
    lines.Add(assignments.substr(start, end - start));
    start = end + kBasicLineEnd.size();
  }
}

std::string QuickBasicText(const SpriteSheet& sheet, const SpriteProgramOptions& options,
                           const std::vector<FramePlace>& places) {
  ProgramLines lines(BasicDialect::QuickBasic);
  AddDescription(lines, sheet, options, places.size());
  AddQuickBasicArray(lines, options.arrayName, sheet.sprites);
  if (!sheet.masks.empty()) AddQuickBasicArray(lines, MaskArrayName(options.arrayName), sheet.masks);
  if (options.framed) AddQuickBasicArray(lines, FrameArrayName(options.arrayName), FrameStartWords(sheet));
  AddShow(lines, sheet, options, places);
  return lines.Text();
}

// GW-BASIC: DEFINT first, so the arrays (and the loop's counters) are
// integers; the DATA lines are read from a RESTORE of their first line, so
// the program still reads its own words when merged after other DATA.
std::string GwBasicText(const SpriteSheet& sheet, const SpriteProgramOptions& options,
                        const std::vector<FramePlace>& places) {
  const std::string& name = options.arrayName;
  struct Array {
    std::string name;
    std::vector<std::int16_t> words;
  };
  std::vector<Array> arrays = {{name, sheet.sprites}};
  if (!sheet.masks.empty()) arrays.push_back({MaskArrayName(name), sheet.masks});
  if (options.framed) arrays.push_back({FrameArrayName(name), FrameStartWords(sheet)});

  ProgramLines lines(BasicDialect::GwBasic);
  AddDescription(lines, sheet, options, places.size());
  lines.Add("DEFINT A-Z");
  std::string dim = "DIM ";
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    if (a > 0) dim += ",";
    dim += arrays[a].name + "(" + std::to_string(arrays[a].words.size() - 1) + ")";
  }
  if (options.framed) dim += "," + BufferArrayName(name) + "(" + std::to_string(sheet.frameElements - 1) + ")";
  lines.Add(dim);
  // The reading loops come before the DATA; the first of them names the
  // DATA's first line, which follows the loops.
  const int firstData = lines.NextNumber() + kLineNumberStep * static_cast<int>(arrays.size());
  for (std::size_t a = 0; a < arrays.size(); ++a) {
    const std::string loop =
        "FOR I=0 TO " + std::to_string(arrays[a].words.size() - 1) + ":READ " + arrays[a].name + "(I):NEXT I";
    lines.Add(a == 0 ? "RESTORE " + std::to_string(firstData) + ":" + loop : loop);
  }
  for (const Array& array : arrays) AddDataLines(lines, array.words);
  AddShow(lines, sheet, options, places);
  return lines.Text();
}

}  // namespace

std::string MaskArrayName(const std::string& arrayName) { return DerivedBasicName(arrayName, "MASK"); }
std::string FrameArrayName(const std::string& arrayName) { return DerivedBasicName(arrayName, "FRAME"); }
std::string BufferArrayName(const std::string& arrayName) { return DerivedBasicName(arrayName, "BUF"); }

ScreenSize ScreenSizeOf(int screenMode) { return screenMode == 7 ? ScreenSize{320, 200} : ScreenSize{640, 350}; }

std::vector<FramePlace> PlaceFrames(const SpriteSheet& sheet, int screenMode) {
  const ScreenSize screen = ScreenSizeOf(screenMode);
  const auto fits = [&](int x, int y) {
    return x + sheet.frameWidth <= screen.width && y + sheet.frameHeight <= screen.height;
  };
  FramePlace origin{kPutX, kPutY};
  if (!fits(origin.x, origin.y)) origin = {0, 0};
  std::vector<FramePlace> places;
  if (!fits(origin.x, origin.y)) return places;
  int x = origin.x;
  int y = origin.y;
  for (int k = 0; k < sheet.frameCount; ++k) {
    if (x + sheet.frameWidth - 1 > screen.width - 1) {
      x = origin.x;
      y += sheet.frameHeight + kFrameGap;
    }
    if (!fits(x, y)) break;
    places.push_back({x, y});
    x += sheet.frameWidth + kFrameGap;
  }
  return places;
}

std::optional<std::string> SpriteProgramProblem(const SpriteSheet& sheet, const SpriteProgramOptions& options) {
  if (PlaceFrames(sheet, options.screenMode).empty()) {
    const ScreenSize screen = ScreenSizeOf(options.screenMode);
    return "a " + Size(sheet.frameWidth, sheet.frameHeight) + " image does not fit on SCREEN " +
           std::to_string(options.screenMode) + " (" + Size(screen.width, screen.height) + ")";
  }
  // The editor's program declares one word more than the image takes.
  const long bound = static_cast<long>(sheet.sprites.size());
  if (bound > kLargestBound) {
    return "its array would take " + std::to_string(sheet.sprites.size()) + " words, more than a BASIC array's " +
           std::to_string(kLargestBound);
  }
  if (options.dialect == BasicDialect::GwBasic) {
    const std::string text = SpriteProgramText(sheet, options);
    long lines = 0;
    for (std::size_t at = text.find(kBasicLineEnd); at != std::string::npos; at = text.find(kBasicLineEnd, at + 1)) {
      ++lines;
    }
    const long last = kFirstLineNumber + kLineNumberStep * (lines - 1);
    if (last > kLastLineNumber) {
      return "its GW-BASIC program would need line numbers up to " + std::to_string(last) + ", past " +
             std::to_string(kLastLineNumber);
    }
  }
  return std::nullopt;
}

std::string SpriteProgramText(const SpriteSheet& sheet, const SpriteProgramOptions& options) {
  const std::vector<FramePlace> places = PlaceFrames(sheet, options.screenMode);
  const bool plain = !options.framed && sheet.masks.empty();
  if (options.dialect == BasicDialect::QuickBasic && plain && places.front().x == kPutX) {
    // The editor's own program: the image and one zero word after it.
    ImageArray buffer = sheet.sprites;
    buffer.push_back(0);
    return SourceProgramText(options.arrayName, buffer, static_cast<int>(sheet.sprites.size()), options.screenMode);
  }
  if (options.dialect == BasicDialect::QuickBasic) return QuickBasicText(sheet, options, places);
  return GwBasicText(sheet, options, places);
}

}  // namespace pm
