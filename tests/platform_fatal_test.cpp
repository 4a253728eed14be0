// The fatal run-time error and the report that ends the run with it.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "platform/fatal_error.h"
#include "platform/fatal_report.h"
#include "platform/machine.h"
#include "support/fake_host.h"
#include "support/page_text.h"

namespace pm {
namespace {

using test::FakeHost;
using test::ReadCells;

TEST(FatalError, ReportLineNamesTheModuleAndAFixedAddress) {
  const std::regex format("(.*) in module PIXMASON at address ([0-9A-F]{4}):([0-9A-F]{4})");
  for (const char* message : {kIllegalFunctionCall, kBadFileMode, kDiskFull, kFileNotFound, kPathNotFound}) {
    const FatalError error(message, "SaveMemoryImage");
    std::smatch parts;
    const std::string line = error.ReportLine();
    ASSERT_TRUE(std::regex_match(line, parts, format)) << line;
    EXPECT_EQ(parts[1], message);
    EXPECT_EQ(std::stoi(parts[2], nullptr, 16), error.Segment());
    EXPECT_EQ(std::stoi(parts[3], nullptr, 16), error.Offset());
    EXPECT_GE(error.Segment(), 0x1000);
    EXPECT_LE(error.Segment(), 0x7FFF);
  }
}

TEST(FatalError, TheSamePlaceAlwaysGivesTheSameAddress) {
  const FatalError first(kIllegalFunctionCall, "Locate");
  const FatalError again(kIllegalFunctionCall, "Locate");
  const FatalError other(kIllegalFunctionCall, "PutImage");
  EXPECT_EQ(first.ReportLine(), again.ReportLine());
  EXPECT_NE(first.ReportLine(), other.ReportLine());
  EXPECT_EQ(FatalError(kDiskFull, "Locate").Segment(), first.Segment())
      << "the address is the place's, not the message's";
}

struct Pc {
  Pc() : machine(host, MachineOptions{}) {
    machine.screen().SetScreen(kGraphicsScreenMode, 0, 0);
    machine.screen().SetViewport(0, 0, 599, 340);
  }
  FakeHost host;
  Machine machine;
};

TEST(FatalErrorReport, PrintsTwoLinesWaitsForAFreshKeyAndReturnsToTextMode) {
  Pc pc;
  Screen& screen = pc.machine.screen();
  screen.Locate(23, 1);
  screen.PrintText("Enter file name: ", false);
  pc.machine.PressKey(OrdinaryKey('x'));      // typed before the failure: thrown away
  pc.host.PressKeyAt(100, OrdinaryKey('y'));  // during the delay: thrown away too
  pc.host.PressKeyAt(5000, OrdinaryKey('z'));
  const FatalError error(kFileNotFound, "LoadMemoryImage");

  ShowFatalErrorReport(pc.machine, error);

  const std::string line = error.ReportLine();
  EXPECT_EQ(pc.host.Console(), line + "\nHit any key to return to system\n");
  const Page& shown = screen.LastShownGraphicsPage();
  // Each line end at row 24 scrolls the text rows up: the report's lines
  // follow the prompt's row and each other.
  EXPECT_EQ(ReadCells(shown, 21, 1, 17, 7), "Enter file name: ");
  EXPECT_EQ(ReadCells(shown, 22, 1, static_cast<int>(line.size()), 7), line);
  EXPECT_EQ(ReadCells(shown, 23, 1, 31, 7), "Hit any key to return to system");
  EXPECT_GE(pc.machine.NowMs(), 5000u) << "only the key pressed after the delay ends the wait";
  EXPECT_EQ(pc.machine.PollKey(), "");
  EXPECT_EQ(screen.Mode(), kTextScreenMode);
}

TEST(FatalErrorReport, TheRunEndingWhileItWaitsCountsAsTheKey) {
  Pc pc;
  pc.host.EndRunWhenIdle(true);
  ShowFatalErrorReport(pc.machine, FatalError(kIllegalFunctionCall, "Locate"));
  EXPECT_EQ(pc.machine.screen().Mode(), kTextScreenMode);
  EXPECT_EQ(ReadCells(pc.machine.screen().LastShownGraphicsPage(), 2, 1, 31, 7), "Hit any key to return to system");
}

}  // namespace
}  // namespace pm
