// Measures the web page in headless Chromium, in one run: how soon after
// loading it shows its first frame (a fresh browser each time, so nothing is
// cached), the size of the program it loads (.wasm and .js), and what a key
// held down costs: keydown events 25 times a second, as a key's repeat
// gives them (headless Chromium repeats no key of its own), against the
// page at rest, as processor time of all of Chromium's processes, in
// rounds, with the same keys at an empty page for the floor under it. Each
// load is told step by step (the browser's resource timing and the page's
// own marks) and the machine's load average is printed with the figures.
//
//   web_page_measure [--loads N] [--seconds S] [--rounds R] [--site FOLDER]
//                    (FOLDER: another build of the page, to compare)
//   web_page_measure --screenshot FILE SCRIPT   the README's picture: SCRIPT
//                                               typed into the page, then
//                                               what the browser shows
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/browser_page.h"

namespace {

namespace fs = std::filesystem;
using pm::test::BrowserPage;
using pm::test::StaticServer;

// Processor time (user and system) of `processes`, in seconds.
double ProcessorSeconds(const std::vector<pid_t>& processes) {
  double ticks = 0;
  for (const pid_t pid : processes) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields 3.. of stat: utime and stime are the 14th and 15th.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
      if (index >= 14) ticks += std::stod(field);
    }
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The share of one core that the browser used over `seconds`, with a key
// repeated every 40 ms or at rest.
double CoreShare(BrowserPage& page, double seconds, bool pressKeys) {
  const std::vector<pid_t> processes = page.Processes();
  const double before = ProcessorSeconds(processes);
  const auto start = std::chrono::steady_clock::now();
  auto next = start;
  bool right = true;
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
    if (pressKeys) {
      // The crosshair goes right and back, so it never meets the tablet's edge.
      const std::string key = right ? "ArrowRight" : "ArrowLeft";
      right = !right;
      page.Call("Input.dispatchKeyEvent", "{\"type\":\"rawKeyDown\",\"key\":\"" + key + "\",\"code\":\"" + key +
                                              "\",\"windowsVirtualKeyCode\":" + (key == "ArrowRight" ? "39" : "37") +
                                              ",\"autoRepeat\":true}");
    }
    next += std::chrono::milliseconds(40);
    std::this_thread::sleep_until(next);
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return (ProcessorSeconds(processes) - before) / elapsed * 100;
}

std::string Home(const std::string& name) {
  const fs::path home = fs::temp_directory_path() / ("pixmason_web_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(home);
  return home.string();
}

// The machine's load average (1, 5 and 15 minutes), as /proc/loadavg says it.
std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Where a load spends its time, in ms from the start of the navigation:
// each step's end, as the browser's resource timing and the page's own
// marks tell it. The last one is the first frame.
constexpr const char* kSteps[] = {"index.html",    "page.js",      "pixmason-web.js", "pixmason-web.wasm",
                                  "runtime ready", "storage read", "tab chosen",      "first frame"};
constexpr std::size_t kStepCount = std::size(kSteps);
struct LoadTimeline {
  std::vector<double> at;
};

LoadTimeline ReadTimeline(BrowserPage& page) {
  const std::string text = page.Evaluate(
      "(() => { const end = (name) => { const e = performance.getEntriesByType('resource')"
      ".find((r) => r.name.endsWith('/' + name)); return e ? e.responseEnd : -1; };"
      " const mark = (name) => { const e = performance.getEntriesByName(name)[0]; return e ? e.startTime : -1; };"
      " return [performance.getEntriesByType('navigation')[0].responseEnd, end('page.js'), end('pixmason-web.js'),"
      " end('pixmason-web.wasm'), mark('pm-runtime'), mark('pm-storage'), mark('pm-tab'),"
      " pixmason.firstFrameMs()].join(' '); })()");
  LoadTimeline timeline;
  std::istringstream fields(text);
  for (double value = 0; timeline.at.size() < kStepCount && fields >> value;) timeline.at.push_back(value);
  timeline.at.resize(kStepCount, -1);
  return timeline;
}

// Each step's median over the loads, and the slowest load step by step.
void PrintTimelines(const std::vector<LoadTimeline>& timelines) {
  const auto slowest = std::max_element(timelines.begin(), timelines.end(),
                                        [](const auto& a, const auto& b) { return a.at.back() < b.at.back(); });
  std::printf("%-20s %8s %8s %8s\n", "step done at (ms)", "median", "worst", "slowest");
  for (std::size_t step = 0; step < kStepCount; ++step) {
    std::vector<double> values;
    for (const LoadTimeline& timeline : timelines) values.push_back(timeline.at[step]);
    std::sort(values.begin(), values.end());
    std::printf("%-20s %8.0f %8.0f %8.0f\n", kSteps[step], values[values.size() / 2], values.back(), slowest->at[step]);
  }
}

// Rounds of rest then keys; each round printed, then the median of what the
// keys cost above rest.
void KeyCostRounds(BrowserPage& page, double seconds, int rounds, const char* what) {
  std::vector<double> above;
  for (int round = 0; round < rounds; ++round) {
    // What the keys of the round before left the browser doing is over.
    if (round > 0) std::this_thread::sleep_for(std::chrono::seconds(2));
    const double rest = CoreShare(page, seconds, false);
    const double keys = CoreShare(page, seconds, true);
    above.push_back(keys - rest);
    std::printf(
        "%s, round %d: Chromium's processes: %.2f %% of a core at rest, %.2f %% with a key repeated 25 times a "
        "second: %.2f %% above rest (%.0f s each; load average %s)\n",
        what, round + 1, rest, keys, keys - rest, seconds, LoadAverage().c_str());
  }
  std::sort(above.begin(), above.end());
  std::printf(
      "%s: a key repeated 25 times a second costs %.2f %% of a core above rest, the median of %d rounds "
      "(%.2f to %.2f)\n",
      what, above[above.size() / 2], rounds, above.front(), above.back());
}

int Screenshot(const std::string& site, const std::string& file, const std::string& scriptPath) {
  std::ifstream script(scriptPath);
  const std::string text((std::istreambuf_iterator<char>(script)), {});
  StaticServer server(site);
  const std::string home = Home("screenshot");
  int status = 1;
  {
    BrowserPage page(home, "http://127.0.0.1:" + std::to_string(server.Port()) + "/", 1000, 500);
    if (page.WaitIdle()) {
      page.Type(text);
      std::ofstream(file, std::ios::binary) << page.Screenshot();
      status = 0;
    }
  }
  fs::remove_all(home);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  auto site = pm::test::WebSiteFolder();
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--site") site = argv[i + 1];
  }
  if (!site) {
    std::cerr << "web_page_measure: this build was given no web page (-DPM_WEB_SITE)\n";
    return 2;
  }
  int loads = 5;
  double seconds = 10;
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--screenshot" && i + 2 < argc) return Screenshot(*site, argv[i + 1], argv[i + 2]);
    if (option == "--loads" && i + 1 < argc) loads = std::stoi(argv[++i]);
    if (option == "--seconds" && i + 1 < argc) seconds = std::stod(argv[++i]);
    if (option == "--rounds" && i + 1 < argc) rounds = std::max(1, std::stoi(argv[++i]));
    if (option == "--site") ++i;
  }

  const auto size = [&](const char* name) { return fs::file_size(fs::path(*site) / name); };
  const auto wasm = size("pixmason-web.wasm"), js = size("pixmason-web.js");
  std::printf("program: %.0f KiB (.wasm %.0f KiB, .js %.0f KiB)\n", (wasm + js) / 1024.0, wasm / 1024.0, js / 1024.0);

  StaticServer server(*site);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  std::printf("load average before: %s\n", LoadAverage().c_str());
  std::vector<LoadTimeline> timelines;
  for (int load = 0; load < loads; ++load) {
    const std::string home = Home("load");
    {
      BrowserPage page(home, url);
      timelines.push_back(ReadTimeline(page));
    }
    fs::remove_all(home);
  }
  std::vector<double> firstFrames;
  for (const LoadTimeline& timeline : timelines) firstFrames.push_back(timeline.at.back());
  std::sort(firstFrames.begin(), firstFrames.end());
  std::printf("first frame after loading: %.0f ms median, %.0f ms to %.0f ms over %d fresh browsers\n",
              firstFrames[firstFrames.size() / 2], firstFrames.front(), firstFrames.back(), loads);
  PrintTimelines(timelines);
  std::printf("load average after the loads: %s\n", LoadAverage().c_str());

  const std::string home = Home("keys");
  {
    BrowserPage page(home, url);
    page.WaitIdle();
    // The browser's own work after a load (its caches, its first layouts)
    // is over by then.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    KeyCostRounds(page, seconds, rounds, "the page");
    // The floor under it: the same keys at an empty page, which has no
    // listener and draws nothing, cost the browser this much on their own
    // (the protocol's dispatch, the browser's and the renderer's routing).
    page.Call("Page.navigate", "{\"url\":\"about:blank\"}");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    KeyCostRounds(page, seconds, rounds, "an empty page (about:blank)");
  }
  fs::remove_all(home);
  return 0;
}
