#include "files/formats/sprite_program.h"

#include <span>
#include <string_view>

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
  if (options.animated) {
    lines.Comment("The frames play in turn at (" + std::to_string(kPutX) + "," + std::to_string(kPutY) + "), " +
                  std::to_string(kAnimationFramesPerSecond) + " a second, until a key is pressed.");
  }
  if (options.framed && options.dialect == BasicDialect::GwBasic) {
    lines.Comment("GW-BASIC PUTs whole arrays: a frame is copied into " + BufferArrayName(name) + " to be shown.");
  }
  if (!options.animated && shown < static_cast<std::size_t>(sheet.frameCount)) {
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

// The scalars of the frames' demonstration. QuickBASIC's program keeps the
// short names; GW-BASIC's fragment derives them from the array's name, with
// '%', so that merged into a game it neither changes the game's variables
// nor collides with a second sprite's.
struct Counters {
  std::string x = "X", y = "Y", frame = "K", start = "S", word = "I";
  // The animation's: when the frame was shown (single precision, as TIMER
  // is) and the key that ends it (QuickBASIC only).
  std::string time = "T", key = "A$";
};

Counters GwCounters(const std::string& gwName) {
  // The time needs TIMER's fractions, so it is single precision: '!' in
  // place of the array name's '%'.
  const std::string time = DerivedBasicName(gwName, "T");
  return {DerivedBasicName(gwName, "X"),
          DerivedBasicName(gwName, "Y"),
          DerivedBasicName(gwName, "K"),
          DerivedBasicName(gwName, "S"),
          DerivedBasicName(gwName, "I"),
          time.substr(0, time.size() - 1) + "!",
          ""};
}

// The wait between two frames, with TIMER's midnight wrap ending it early.
std::string FrameWaitCondition(const Counters& c) {
  return "TIMER-" + c.time + "<1/" + std::to_string(kAnimationFramesPerSecond) + " AND TIMER>=" + c.time;
}

// The frames in turn at the first frame's place until a key is pressed,
// each PUT with PSET over the one before.
void AddAnimation(ProgramLines& lines, const SpriteSheet& sheet, const SpriteProgramOptions& options,
                  const FramePlace& place, const Counters& c) {
  const std::string& name = options.arrayName;
  const std::string at = "(" + std::to_string(place.x) + "," + std::to_string(place.y) + "),";
  const std::string next = c.frame + "=(" + c.frame + "+1) MOD " + std::to_string(sheet.frameCount);
  lines.Add("SCREEN " + std::to_string(options.screenMode));
  if (options.dialect == BasicDialect::QuickBasic) {
    lines.Add(c.frame + "=0:" + c.key + "=\"\"");
    lines.Add("WHILE " + c.key + "=\"\"");
    lines.Add("PUT " + at + name + "(" + FrameArrayName(name) + "(" + c.frame + ")),PSET");
    lines.Add(c.time + "=TIMER");
    lines.Add("WHILE " + c.key + "=\"\" AND " + FrameWaitCondition(c));
    lines.Add(c.key + "=INKEY$");
    lines.Add("WEND");
    lines.Add(next);
    lines.Add("WEND");
    return;
  }
  // GW-BASIC's fragment keeps no string of its own: the key is looked at
  // and left, and the lines jump by number.
  const std::string buffer = BufferArrayName(name);
  lines.Add(c.frame + "=0");
  const int show = lines.NextNumber();
  lines.Add(c.start + "=" + FrameArrayName(name) + "(" + c.frame + "):FOR " + c.word + "=0 TO " +
            std::to_string(sheet.frameElements - 1) + ":" + buffer + "(" + c.word + ")=" + name + "(" + c.start + "+" +
            c.word + "):NEXT " + c.word);
  lines.Add("PUT " + at + buffer + ",PSET");
  lines.Add(c.time + "=TIMER");
  const int look = lines.NextNumber();
  const int end = look + 3 * kLineNumberStep;
  lines.Add("IF INKEY$<>\"\" THEN " + std::to_string(end));
  lines.Add("IF " + FrameWaitCondition(c) + " THEN " + std::to_string(look));
  lines.Add(next + ":GOTO " + std::to_string(show));
  lines.Comment("The animation ends here.");
}

void AddShow(ProgramLines& lines, const SpriteSheet& sheet, const SpriteProgramOptions& options,
             const std::vector<FramePlace>& places, const Counters& c) {
  const bool masked = !sheet.masks.empty();
  if (options.animated) {
    AddAnimation(lines, sheet, options, places.front(), c);
    return;
  }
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
  lines.Add(c.x + "=" + ox + ":" + c.y + "=" + oy);
  lines.Add("FOR " + c.frame + "=0 TO " + std::to_string(places.size() - 1));
  lines.Add("IF " + c.x + "+" + std::to_string(sheet.frameWidth - 1) + ">" + std::to_string(screen.width - 1) +
            " THEN " + c.x + "=" + ox + ":" + c.y + "=" + c.y + "+" + std::to_string(sheet.frameHeight + kFrameGap));
  if (options.dialect == BasicDialect::QuickBasic) {
    AddPut(lines, options, masked, c.x, c.y, "(" + FrameArrayName(options.arrayName) + "(" + c.frame + "))");
  } else {
    // GW-BASIC's PUT takes a whole array, never a start element: each
    // frame is copied into a buffer of one frame and PUT from there.
    const std::string buffer = BufferArrayName(options.arrayName);
    const std::string copy =
        "FOR " + c.word + "=0 TO " + std::to_string(sheet.frameElements - 1) + ":" + buffer + "(" + c.word + ")=";
    const std::string from = "(" + c.start + "+" + c.word + "):NEXT " + c.word;
    const std::string at = "(" + c.x + "," + c.y + "),";
    lines.Add(c.start + "=" + FrameArrayName(options.arrayName) + "(" + c.frame + ")");
    if (masked) {
      lines.Add(copy + MaskArrayName(options.arrayName) + from);
      lines.Add("PUT " + at + buffer + ",AND");
    }
    lines.Add(copy + options.arrayName + from);
    lines.Add("PUT " + at + buffer + (masked ? ",OR" : ""));
  }
  lines.Add(c.x + "=" + c.x + "+" + std::to_string(sheet.frameWidth + kFrameGap));
  lines.Add("NEXT " + c.frame);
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
  AddShow(lines, sheet, options, places, Counters{});
  return lines.Text();
}

// GW-BASIC: a fragment to MERGE into a game, so it declares nothing for the
// whole program (a DEFINT would turn the game's own variables into
// integers): every array and counter carries '%' and a name derived from the
// array's. The DATA lines are read from a RESTORE of their first line, so the
// program still reads its own words when merged after other DATA.
std::string GwBasicText(const SpriteSheet& sheet, const SpriteProgramOptions& given,
                        const std::vector<FramePlace>& places) {
  SpriteProgramOptions options = given;
  options.arrayName = GwArrayName(given.arrayName);
  const std::string& name = options.arrayName;
  const Counters counters = GwCounters(name);
  struct Array {
    std::string name;
    std::vector<std::int16_t> words;
  };
  std::vector<Array> arrays = {{name, sheet.sprites}};
  if (!sheet.masks.empty()) arrays.push_back({MaskArrayName(name), sheet.masks});
  if (options.framed) arrays.push_back({FrameArrayName(name), FrameStartWords(sheet)});

  ProgramLines lines(BasicDialect::GwBasic);
  AddDescription(lines, sheet, options, places.size());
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
    const std::string& i = counters.word;
    const std::string loop = "FOR " + i + "=0 TO " + std::to_string(arrays[a].words.size() - 1) + ":READ " +
                             arrays[a].name + "(" + i + "):NEXT " + i;
    lines.Add(a == 0 ? "RESTORE " + std::to_string(firstData) + ":" + loop : loop);
  }
  for (const Array& array : arrays) AddDataLines(lines, array.words);
  AddShow(lines, sheet, options, places, counters);
  return lines.Text();
}

}  // namespace

std::string GwArrayName(const std::string& arrayName) {
  return !arrayName.empty() && arrayName.back() == '%' ? arrayName : arrayName + "%";
}

std::vector<std::string> SpriteProgramNames(const SpriteProgramOptions& options, bool masked) {
  const bool gw = options.dialect == BasicDialect::GwBasic;
  const std::string name = gw ? GwArrayName(options.arrayName) : options.arrayName;
  std::vector<std::string> names = {name};
  if (masked) names.push_back(MaskArrayName(name));
  if (options.framed) names.push_back(FrameArrayName(name));
  if (options.framed && gw) names.push_back(BufferArrayName(name));
  if (gw) {
    const Counters c = GwCounters(name);
    names.push_back(c.word);
    if (options.framed) names.insert(names.end(), {c.x, c.y, c.frame, c.start});
    if (options.animated) names.push_back(DerivedBasicName(name, "T"));  // its body; the name ends in '!'
  }
  return names;
}

std::string MaskArrayName(const std::string& arrayName) { return DerivedBasicName(arrayName, "MASK"); }
std::string FrameArrayName(const std::string& arrayName) { return DerivedBasicName(arrayName, "FRAME"); }
std::string BufferArrayName(const std::string& arrayName) { return DerivedBasicName(arrayName, "BUF"); }

ScreenSize ScreenSizeOf(int screenMode) {
  if (screenMode == 7) return {320, 200};
  if (screenMode == 8) return {640, 200};
  return {640, 350};
}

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
  if (options.animated && (!options.framed || !sheet.masks.empty())) {
    return "an animation is written for a sheet of frames without a mask";
  }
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

long GwBasicBytesNeeded(const SpriteSheet& sheet, const SpriteProgramOptions& options) {
  // A line's link, number and end byte; the array's header, its name aside.
  constexpr long kLineBytes = 5;
  constexpr long kArrayHeaderBytes = 7;
  constexpr std::string_view kData = "DATA ";
  SpriteProgramOptions gw = options;
  gw.dialect = BasicDialect::GwBasic;
  const std::string text = SpriteProgramText(sheet, gw);
  long bytes = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(kBasicLineEnd, start);
    const std::string_view line = std::string_view(text).substr(start, end - start);
    const std::string_view body = line.substr(line.find(' ') + 1);
    bytes += static_cast<long>(body.size()) + kLineBytes;
    // The keyword is one byte; the space after it stays.
    if (body.starts_with(kData)) bytes -= static_cast<long>(kData.size()) - 2;
    start = end + kBasicLineEnd.size();
  }
  const std::string name = GwArrayName(options.arrayName);
  const auto array = [&](const std::string& arrayName, std::size_t words) {
    bytes += kArrayHeaderBytes + static_cast<long>(arrayName.size()) + 2 * static_cast<long>(words);
  };
  array(name, sheet.sprites.size());
  if (!sheet.masks.empty()) array(MaskArrayName(name), sheet.masks.size());
  if (options.framed) {
    array(FrameArrayName(name), sheet.frameStarts.size());
    array(BufferArrayName(name), static_cast<std::size_t>(sheet.frameElements));
  }
  return bytes;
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
