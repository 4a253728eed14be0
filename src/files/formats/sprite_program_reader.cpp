/*
 * Rebuilds a picture from the text of a BASIC program. One pass over the lines sets up the arrays
 * from the DIMs, applies assignments at once, and only collects the DATA words and the names the
 * READs fill. After the pass the DATA are dealt out in READ order, so a READ may stand before its
 * DATA, whereas an assignment needs its DIM above it. The first array declared is the sprite; a
 * mask and a list of frame starts are looked up by names made from its name. The frames are then
 * unpacked and tiled into one picture.
 */
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/formats/basic_words.h"
#include "files/formats/sprite_program.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

constexpr std::string_view kExpected =
    "expected a program written by pixmason: the DIM of the image's array and its words, in assignments "
    "(QuickBASIC) or DATA lines (GW-BASIC)";

FileError Refused(const std::string& why) { return {kBadFileMode, "not a program this program writes: " + why}; }

FileError RefusedAt(int line, const std::string& why) { return Refused("line " + std::to_string(line) + ": " + why); }

// Strips spaces only, so a tab stays and makes a number unreadable. The result points into the
// caller's text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<long> WholeNumber(std::string_view text) {
  text = Trim(text);
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text: " -5 " gives -5, while "5x" stops before the end and is
  // refused, as are "+5" and a value too big for a long.
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

struct Array {
  std::string name;
  std::vector<std::int16_t> words;
};

// The arrays of a program in the order of their DIMs, filled as the program
// fills them.
class ProgramArrays {
 public:
  std::vector<Array> arrays;

  Array* Find(std::string_view name) {
    const auto found = std::find_if(arrays.begin(), arrays.end(), [&](const Array& a) { return a.name == name; });
    return found == arrays.end() ? nullptr : &*found;
  }
};

// "NAME( n )", "NAME( n ) AS INTEGER" or "NAME%(n)": the name and the bound.
std::optional<std::pair<std::string, long>> Declaration(std::string_view text) {
  text = Trim(text);
  constexpr std::string_view kAsInteger = " AS INTEGER";
  if (text.ends_with(kAsInteger)) text.remove_suffix(kAsInteger.size());
  const std::size_t open = text.find('(');
  // The test for '(' comes first, so back() is not reached with an empty text.
  if (open == std::string_view::npos || text.back() != ')') return std::nullopt;
  // In "A%(9)" the '(' is at 2 and the size is 5, so one character, "9", is taken from position 3.
  const auto bound = WholeNumber(text.substr(open + 1, text.size() - open - 2));
  if (!bound || *bound < 0 || *bound > 32767) return std::nullopt;
  return std::pair{std::string(Trim(text.substr(0, open))), *bound};
}

// One "NAME( k ) = value" of the assignment lines.
std::optional<FileError> Assign(ProgramArrays& program, std::string_view item, int line) {
  // Each search starts where the last one ended, so the three marks are found in order: "A( 3 ) =
  // 7" has them at 1, 5 and 7, giving index " 3 " and value " 7".
  const std::size_t open = item.find('(');
  const std::size_t close = item.find(')', open == std::string_view::npos ? 0 : open);
  const std::size_t equals = item.find('=', close == std::string_view::npos ? 0 : close);
  if (open == std::string_view::npos || close == std::string_view::npos || equals == std::string_view::npos) {
    return RefusedAt(line, "expected NAME( k ) = value");
  }
  const auto index = WholeNumber(item.substr(open + 1, close - open - 1));
  const auto value = WholeNumber(item.substr(equals + 1));
  // Only spaces may stand between the ')' and the '='.
  if (!index || !value || !Trim(item.substr(close + 1, equals - close - 1)).empty()) {
    return RefusedAt(line, "expected NAME( k ) = value");
  }
  Array* array = program.Find(Trim(item.substr(0, open)));
  if (array == nullptr) return RefusedAt(line, "an assignment to an array no DIM declares");
  if (*index < 0 || *index >= static_cast<long>(array->words.size())) {
    return RefusedAt(line, "an index past the array's DIM");
  }
  if (*value < -32768 || *value > 32767) return RefusedAt(line, "a value that is no 16-bit word");
  // Elements may come in any order; one assigned twice keeps the later value, and one left out
  // keeps the 0 it got at its DIM.
  array->words[static_cast<std::size_t>(*index)] = static_cast<std::int16_t>(*value);
  return std::nullopt;
}

// The image whose header is at `first`, if the array holds all of it.
std::optional<Picture> ImageAt(const std::vector<std::int16_t>& words, long first) {
  // Both header words must lie inside the array before they are read.
  if (first < 0 || first + 2 > static_cast<long>(words.size())) return std::nullopt;
  // The size words are taken as unsigned, so a stored -1 means 65535 and not a negative width.
  const int width = static_cast<std::uint16_t>(words[static_cast<std::size_t>(first)]);
  const int height = static_cast<std::uint16_t>(words[static_cast<std::size_t>(first) + 1]);
  // Refusing a zero width here also keeps the division by the frame width in DecodeSpriteProgram
  // from dividing by zero.
  if (width == 0 || height == 0 || first + ImageArrayElements(width, height) > static_cast<long>(words.size())) {
    return std::nullopt;
  }
  return UnpackImage(ImageArray(words.begin(), words.end()), static_cast<int>(first));
}

}  // namespace

Result<Picture> DecodeSpriteProgram(std::string_view text) {
  ProgramArrays program;
  std::vector<std::string> readOrder;  // GW-BASIC: the arrays its loops READ, in order
  std::vector<std::int16_t> data;
  // Counts lines of the text from 1 for the error messages; it is not GW-BASIC's own line number.
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line feed runs to the end of the text; start then lands past the end
    // and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // GW-BASIC's line number.
    if (!line.empty() && line.front() >= '0' && line.front() <= '9') {
      const std::size_t space = line.find(' ');
      if (space == std::string_view::npos) return RefusedAt(number, "a line number and nothing after it");
      // "100 DIM A%(9)" goes on as "DIM A%(9)", so both dialects share the tests below.
      line.remove_prefix(space + 1);
    }
    if (line.empty() || line.front() == '\'') continue;
    if (line.starts_with("DIM ")) {
      // "DIM A%(n),B%(m)" holds no comma inside a declaration.
      std::string_view list = line.substr(4);
      while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const auto declared = Declaration(list.substr(0, comma));
        if (!declared) return RefusedAt(number, "expected DIM NAME( bound )");
        if (program.Find(declared->first) != nullptr) return RefusedAt(number, "an array declared twice");
        // BASIC counts elements from 0, so a bound of 9 makes ten words.
        program.arrays.push_back({declared->first, std::vector<std::int16_t>(declared->second + 1, 0)});
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
      continue;
    }
    if (line.starts_with("DATA ")) {
      std::string_view values = line.substr(5);
      while (!values.empty()) {
        const std::size_t comma = values.find(',');
        const auto value = WholeNumber(values.substr(0, comma));
        if (!value || *value < -32768 || *value > 32767) return RefusedAt(number, "expected DATA of 16-bit words");
        data.push_back(static_cast<std::int16_t>(*value));
        values = comma == std::string_view::npos ? std::string_view() : values.substr(comma + 1);
      }
      continue;
    }
    // READ is looked for anywhere in the line because it sits inside a loop statement. In "READ
    // A%(I%)" the name is what lies between "READ " and the '(', here "A%". Only the first READ of
    // a line is noted.
    if (const std::size_t read = line.find("READ "); read != std::string_view::npos) {
      const std::size_t open = line.find('(', read);
      if (open == std::string_view::npos) return RefusedAt(number, "expected READ NAME(counter)");
      readOrder.emplace_back(line.substr(read + 5, open - read - 5));
      continue;
    }
    // QuickBASIC's assignment lines: items of "NAME( k ) = value" joined by
    // " :". Every other statement (SCREEN, PUT and the frames' loop) shows
    // the picture and holds nothing of it.
    if (line.find(") = ") != std::string_view::npos) {
      while (!line.empty()) {
        const std::size_t colon = line.find(':');
        if (auto refused = Assign(program, line.substr(0, colon), number)) return *refused;
        line = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
      }
    }
  }
  // Past this point there is at least one array, which front() below relies on.
  if (program.arrays.empty()) return Refused(std::string(kExpected));

  // GW-BASIC: the DATA fill the arrays its loops READ, one after another.
  std::size_t next = 0;
  for (const std::string& name : readOrder) {
    Array* array = program.Find(name);
    if (array == nullptr) return Refused("a READ into " + name + ", which no DIM declares");
    // next never exceeds data.size(), so the unsigned subtraction cannot wrap. With arrays of 10
    // and 4 words and 14 DATA words, next goes from 0 to 10 to 14.
    if (data.size() - next < array->words.size()) return Refused("fewer DATA words than the arrays' DIMs take");
    std::copy_n(data.begin() + static_cast<long>(next), array->words.size(), array->words.begin());
    next += array->words.size();
  }
  // Without any READ next is still 0, so a program with DATA but no READ is refused here too.
  if (next != data.size()) return Refused("more DATA words than the arrays' DIMs take");

  const Array& sprite = program.arrays.front();
  const Array* mask = program.Find(MaskArrayName(sprite.name));
  const Array* frames = program.Find(FrameArrayName(sprite.name));
  // Without a frame array there is one image, at element 0. With one, each of its words is a
  // start, and since a DIM makes at least one word, the list is not empty and images[0] exists
  // below.
  std::vector<long> starts = {0};
  if (frames != nullptr) starts.assign(frames->words.begin(), frames->words.end());

  // The frames side by side, as many to a row as a mode 9 screen is wide.
  std::vector<Picture> images;
  std::vector<Picture> masks;
  for (const long first : starts) {
    auto image = ImageAt(sprite.words, first);
    if (!image)
      return Refused("the array " + sprite.name + " holds no whole image at element " + std::to_string(first));
    if (!images.empty() && (image->width != images[0].width || image->height != images[0].height)) {
      return Refused("frames of different sizes");
    }
    if (mask != nullptr) {
      // The mask is read at the same element as the image, so both arrays must be laid out alike.
      // One mask is stored for each image, which keeps masks[k] paired with images[k].
      auto masked = ImageAt(mask->words, first);
      if (!masked || masked->width != image->width || masked->height != image->height) {
        return Refused("the mask " + mask->name + " does not match the image at element " + std::to_string(first));
      }
      masks.push_back(std::move(*masked));
    }
    images.push_back(std::move(*image));
  }
  const int frameWidth = images[0].width;
  const int frameHeight = images[0].height;
  // On a screen 640 wide, 24 frames of width 32 go 20 to a row, and the rounding up below gives
  // (24 + 19) / 20 = 2 rows. The lower limit of 1 serves frames wider than the screen, where the
  // quotient is 0 and would become a divisor.
  const int perRow = std::max(1, std::min(static_cast<int>(images.size()), ScreenSizeOf(9).width / frameWidth));
  const int rows = (static_cast<int>(images.size()) + perRow - 1) / perRow;
  Picture picture;
  picture.width = frameWidth * perRow;
  picture.height = frameHeight * rows;
  // Places in the last row that no frame fills stay colour 0 and, with a mask, count as opaque.
  picture.colours.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  // A program with a mask says itself which pixels are transparent, as a
  // PNG with alpha does.
  picture.ownTransparency = mask != nullptr;
  if (mask != nullptr) picture.transparent.assign(picture.colours.size(), false);
  for (std::size_t k = 0; k < images.size(); ++k) {
    // With 20 frames to a row, frame 21 is in column 1 of row 1: one frame width from the left and
    // one frame height down.
    const int left = static_cast<int>(k) % perRow * frameWidth;
    const int top = static_cast<int>(k) / perRow * frameHeight;
    for (int y = 0; y < frameHeight; ++y) {
      for (int x = 0; x < frameWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>(top + y) * picture.width + left + x;
        picture.colours[at] = images[k].At(x, y);
        // The AND mask keeps the background (15) where the sprite is clear.
        if (mask != nullptr) picture.transparent[at] = masks[k].At(x, y) == 15;
      }
    }
  }
  return picture;
}

}  // namespace pm
