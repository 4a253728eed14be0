// A long random session: scripted runs of the whole program fed seeded random
// events of every kind. Whenever the editor is back in its main loop the
// cursor, the colours, the crop fields, the tablet and its grid must be as
// they should; every file the session leaves must be a valid image or
// program; and from every screen some keys must lead back to the main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "app/program.h"
#include "app/scripted_session.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/sprite_program.h"
#include "platform/hosts/script_parser.h"
#include "platform/hosts/scripted_host.h"
#include "support/editor_invariants.h"
#include "support/random_script.h"
#include "support/scratch_directory.h"
#include "support/screen_reader.h"
#include "support/watchdog.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

struct Session {
  std::uint64_t seed;
  bool mouse;  // a mouse driver installed
};
// The last seed runs without a mouse driver, where F4 does nothing.
constexpr Session kSessions[] = {{1, true}, {2, true}, {3, true}, {4, true},
                                 {5, true}, {6, true}, {7, true}, {8, false}};
// A million events in all over the seeds. The sanitizer build runs a tenth,
// which still reaches every screen; PM_SESSION_EVENTS sets the count per
// seed for a longer (or shorter) session by hand.
constexpr long kEventsPerSeed = 125'000;
constexpr int kEventsPerRun = 5'000;
constexpr auto kLongestRun = std::chrono::seconds(120);

// GCC says so with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderSanitizer = false;
#endif
constexpr long kDefaultEventsPerSeed = kUnderSanitizer ? kEventsPerSeed / 10 : kEventsPerSeed;

long EventsPerSeed() {
  const char* set = std::getenv("PM_SESSION_EVENTS");
  return set != nullptr ? std::atol(set) : kDefaultEventsPerSeed;
}

const char* const kMouseScreens[] = {"mouse mode", "mouse colour choice"};
const char* const kEveryScreen[] = {
    "main loop",       "help",      "chooser",    "mouse mode",   "mouse colour choice", "utilities", "preview",
    "character entry", "Save/Exit", "crop lines", "save options", "name fields",         "load list", "positioning"};

// A save of a drawing writes one image; a save with frames a marked sheet of
// them, which its reader must take whole.
std::string CheckSavedImageOrSheet(const std::string& bytes) {
  const Result<std::optional<SpriteSheet>> sheet = DecodeSheetImage(bytes, kLoadSheetLimits);
  if (!sheet) return "a marked sheet its reader refuses: " + sheet.Error().detail;
  if (!sheet->has_value()) return CheckImageFile(bytes);
  return (*sheet)->frameCount >= 2 ? "" : "a sheet of fewer than two frames";
}

// A save of one drawing writes the editor's program; with frames the
// animated program of the sheet: its comments, the array's words numbered
// from 0 without a gap, and the playing loop to its last WEND, all in CR LF
// lines, so a half-written program shows.
std::string CheckSavedProgram(const std::string& bytes) {
  const std::string single = CheckSourceProgram(bytes);
  if (single.empty()) return "";
  // An export (F9) writes the converter's programs, which its reader takes back.
  if (bytes.find(" frames of ") == std::string::npos) return DecodeSpriteProgram(bytes) ? "" : single;
  if (bytes.rfind("'", 0) != 0) return "a sheet's program without its comments";
  if (!bytes.ends_with("WEND\r\n")) return "a sheet's program that does not end its loop";
  const std::string dim = "\r\nDIM ";
  const std::size_t dimAt = bytes.find(dim);
  if (dimAt == std::string::npos) return "a sheet's program without its DIM";
  const std::string name = bytes.substr(dimAt + dim.size(), bytes.find("( ", dimAt) - dimAt - dim.size());
  long expected = 0;
  const std::string item = name + "( ";
  for (std::size_t at = bytes.find(item, dimAt + dim.size() + 1); at != std::string::npos;
       at = bytes.find(item, at + 1)) {
    if (bytes[at - 1] != '\n' && bytes[at - 1] != ':') continue;
    if (std::atol(bytes.c_str() + at + item.size()) != expected) return "a sheet's words not numbered in turn";
    ++expected;
  }
  return expected > 2 ? "" : "a sheet's program without its words";
}

// Every entry of the directory must be an image or a program a save or an
// export wrote:
// no temporary file left behind, nothing half written.
void CheckSavedFiles(const std::string& directory, long& filesChecked) {
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    std::string fault;
    if (!entry.is_regular_file()) {
      fault = "not a regular file";
    } else if (name.front() == '.') {
      fault = "a temporary file left behind";
    } else if (name.ends_with(".img")) {
      fault = CheckSavedImageOrSheet(ReadWholeFile(entry.path()));
    } else if (name.ends_with(".bas")) {
      fault = CheckSavedProgram(ReadWholeFile(entry.path()));
    } else if (name.ends_with(".png")) {
      // An export's picture: a whole PNG, its last chunk written.
      const std::string png = ReadWholeFile(entry.path());
      if (!png.starts_with("\x89PNG\r\n\x1a\n") || png.find("IEND") != png.size() - 8) fault = "a PNG cut short";
    } else {
      fault = "a file no save writes";
    }
    ++filesChecked;
    EXPECT_EQ(fault, "") << "file \"" << name << "\"";
  }
}

// The script's lines up to and just after `line`, for a failure message.
std::string ScriptAround(const std::string& script, int line) {
  std::istringstream lines(script);
  std::string text, each;
  for (int number = 1; std::getline(lines, each) && number <= line + 2; ++number) {
    if (number >= line - 30) text += (number == line ? "> " : "  ") + each + "\n";
  }
  return text;
}

class RandomSession : public testing::TestWithParam<Session> {};

TEST_P(RandomSession, KeepsEveryInvariant) {
  const std::uint64_t seed = GetParam().seed;
  MachineOptions machine;
  machine.mouseInstalled = GetParam().mouse;
  ScratchDirectory scratch("random_session_" + std::to_string(seed));
  machine.directory = scratch.Path();
  RandomScript generator(seed);
  const std::size_t homeEvents = ParseScript(RandomScript::WayHome()).script.events.size();
  const long wanted = EventsPerSeed();
  long events = 0, checks = 0, filesChecked = 0;
  std::map<std::string, long> screens;

  for (int run = 1; events < wanted; ++run) {
    const std::string script = generator.Next(kEventsPerRun) + RandomScript::WayHome();
    ScriptParse parse = ParseScript(script);
    ASSERT_TRUE(parse.ok) << parse.error;
    std::vector<int> eventLines;
    for (const ScriptEvent& event : parse.script.events) eventLines.push_back(event.line);
    const std::size_t total = parse.script.events.size();

    const ScriptedHost* scripted = nullptr;
    const TallyingHost* host = nullptr;
    std::size_t leftAtLastCheck = total;
    std::string fault;
    std::size_t leftAtFault = 0;
    // Failed saves and loads tell the console why; the session keeps those
    // lines, so thousands of them do not bury the figures.
    ScriptedSession session(std::move(parse.script), {.machine = machine,
                                                      .onMainLoopPass =
                                                          [&](const Editor& editor) {
                                                            ++checks;
                                                            leftAtLastCheck = scripted->EventsLeft();
                                                            if (!fault.empty()) return;
                                                            fault = CheckEditingScreen(editor);
                                                            leftAtFault = leftAtLastCheck;
                                                          },
                                                      .wrapHost =
                                                          [&](ScriptedHost& inner) {
                                                            scripted = &inner;
                                                            auto tallying = std::make_unique<TallyingHost>(inner);
                                                            host = tallying.get();
                                                            return tallying;
                                                          }});
    ProgramResult result;
    {
      const Watchdog watchdog("random session seed " + std::to_string(seed) + " run " + std::to_string(run),
                              kLongestRun);
      result = session.Run().result;
    }
    events += static_cast<long>(total - scripted->EventsLeft());
    for (const auto& [screen, count] : host->Tally()) screens[screen] += count;

    // The last event delivered when `left` were still to come. The whole
    // script is left beside the files (the directory stays after a failure),
    // to replay with pixmason --headless --script.
    const auto where = [&](std::size_t left) {
      const std::size_t delivered = total - left;
      const int line = delivered == 0 ? 1 : eventLines[delivered - 1];
      const std::string replay = scratch.Path() + "/failed_run.script";
      std::ofstream(replay) << script;
      return "seed " + std::to_string(seed) + " run " + std::to_string(run) + " (" + replay +
             "), after the event of line " + std::to_string(line) + ":\n" + ScriptAround(script, line);
    };
    ASSERT_EQ(fault, "") << where(leftAtFault);
    ASSERT_TRUE(result.exit == ProgramExit::Quit || result.exit == ProgramExit::ScriptEnd)
        << "the run ended with \"" << result.fatalMessage << "\" at " << where(scripted->EventsLeft());
    if (result.exit == ProgramExit::ScriptEnd) {
      ASSERT_LE(leftAtLastCheck, homeEvents)
          << "the keys that lead home never reached the main loop; the last event went to the " << host->LastScreen()
          << "; " << where(scripted->EventsLeft());
    }
    CheckSavedFiles(scratch.Path(), filesChecked);
    if (testing::Test::HasFailure()) return;
  }

  const auto filesLeft = std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator());
  std::printf("random session, seed %llu%s: %ld events, %ld main-loop checks, %ld checks of the %ld files saved\n",
              static_cast<unsigned long long>(seed), machine.mouseInstalled ? "" : " (no mouse)", events, checks,
              filesChecked, static_cast<long>(filesLeft));
  for (const auto& [screen, count] : screens) std::printf("  %-20s %ld events\n", screen.c_str(), count);
  EXPECT_GE(events, wanted);
  for (const char* screen : kEveryScreen) {
    const bool needsMouse =
        std::find(std::begin(kMouseScreens), std::end(kMouseScreens), std::string(screen)) != std::end(kMouseScreens);
    if (needsMouse && !machine.mouseInstalled) {
      EXPECT_EQ(screens[screen], 0) << "without a mouse the " << screen << " was reached";
    } else {
      EXPECT_GT(screens[screen], 0) << "no event reached the " << screen;
    }
  }
}

void PrintTo(const Session& session, std::ostream* out) {
  *out << "seed " << session.seed << (session.mouse ? "" : " without a mouse");
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSession, testing::ValuesIn(kSessions),
                         [](const testing::TestParamInfo<Session>& session) {
                           return "Seed" + std::to_string(session.param.seed) + (session.param.mouse ? "" : "NoMouse");
                         });

}  // namespace
}  // namespace pm::test
