// Measures the web page in headless Chromium, in one run: how soon after
// loading it shows its first frame (a fresh browser each time, so nothing is
// cached), the size of the program it loads (.wasm and .js), and what a key
// held down costs: keydown events 25 times a second, as a key's repeat
// gives them (headless Chromium repeats no key of its own), against the
// page at rest, as processor time of all of Chromium's processes.
//
//   web_page_measure [--loads N] [--seconds S]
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
  const auto site = pm::test::WebSiteFolder();
  if (!site) {
    std::cerr << "web_page_measure: this build was given no web page (-DPM_WEB_SITE)\n";
    return 2;
  }
  int loads = 5;
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--screenshot" && i + 2 < argc) return Screenshot(*site, argv[i + 1], argv[i + 2]);
    if (option == "--loads" && i + 1 < argc) loads = std::stoi(argv[++i]);
    if (option == "--seconds" && i + 1 < argc) seconds = std::stod(argv[++i]);
  }

  const auto size = [&](const char* name) { return fs::file_size(fs::path(*site) / name); };
  const auto wasm = size("pixmason-web.wasm"), js = size("pixmason-web.js");
  std::printf("program: %.0f KiB (.wasm %.0f KiB, .js %.0f KiB)\n", (wasm + js) / 1024.0, wasm / 1024.0, js / 1024.0);

  StaticServer server(*site);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
  std::vector<double> firstFrames;
  for (int load = 0; load < loads; ++load) {
    const std::string home = Home("load");
    {
      BrowserPage page(home, url);
      firstFrames.push_back(std::stod(page.Evaluate("String(pixmason.firstFrameMs())")));
    }
    fs::remove_all(home);
  }
  std::sort(firstFrames.begin(), firstFrames.end());
  std::printf("first frame after loading: %.0f ms median, %.0f ms to %.0f ms over %d fresh browsers\n",
              firstFrames[firstFrames.size() / 2], firstFrames.front(), firstFrames.back(), loads);

  const std::string home = Home("keys");
  {
    BrowserPage page(home, url);
    page.WaitIdle();
    // The browser's own work after a load (its caches, its first layouts)
    // is over by then.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double rest = CoreShare(page, seconds, false);
    const double keys = CoreShare(page, seconds, true);
    std::printf(
        "Chromium's processes: %.2f %% of a core at rest, %.2f %% with a key repeated 25 times a second: "
        "%.2f %% above rest (%.0f s each)\n",
        rest, keys, keys - rest, seconds);
  }
  fs::remove_all(home);
  return 0;
}
