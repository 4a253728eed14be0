// The directory search: which names match, in what order, and what
// GetMatchName hands over.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/formats/directory_search.h"
#include "gtest/gtest.h"
#include "support/scratch_directory.h"

namespace pm {
namespace {

namespace fs = std::filesystem;

// Every name the search yields, by FullMatchName, and the final status.
struct Listing {
  std::vector<std::string> names;
  int firstStatus = 0;
  // The nonzero status that ended the listing. It equals firstStatus when the first call already
  // failed, so a test that expects matches checks both.
  int lastStatus = 0;
};

// Runs one search to its end. The pattern is given only to FindFirstMatch; the search object keeps
// the state that FindNextMatch continues from, so it has to live through the whole loop.
Listing Search(const WorkingDirectory& directory, const std::string& pattern, int attributes = 0) {
  DirectorySearch search(directory);
  Listing listing;
  int status = 0;
  search.FindFirstMatch(pattern, attributes, status);
  listing.firstStatus = status;
  // Any nonzero status stops the loop, an error as well as kSearchNoMoreFiles, so a full list of
  // names alone does not prove a normal end.
  while (status == 0) {
    listing.names.push_back(search.FullMatchName());
    search.FindNextMatch(status);
  }
  listing.lastStatus = status;
  return listing;
}

class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Near misses are mixed in: "img" has no dot, so "*.img" must not match it, and "x.imgx" needs
    // a star after the extension.
    for (const char* name : {"b.img", "A.IMG", "a.img", "c.Img", "d.bas", "img", "x.imgx", ".hidden.img",
                             "picture-of-a-cat.img", "Z.IMG"}) {
      std::ofstream(scratch_.File(name)) << "x";
    }
    fs::create_directory(scratch_.File("sub.img"));
    // A fatal failure here ends SetUp, and GoogleTest then skips the test body.
    ASSERT_EQ(mkfifo(scratch_.File("pipe.img").c_str(), 0644), 0);
    // The relative target is resolved from the link's own directory, so it reaches the b.img made
    // above.
    fs::create_symlink("b.img", scratch_.File("link.img"));
    fs::create_symlink("nowhere", scratch_.File("dangling.img"));
  }
  test::ScratchDirectory scratch_{"directory_search"};
};

TEST_F(DirectorySearchTest, ImageFilesInNameOrderWhateverTheirCase) {
  const Listing listing = Search(scratch_.Directory(), std::string("*.IMG") + '\0');
  EXPECT_EQ(listing.firstStatus, 0);
  // Ordinary files only: not the directory, the pipe, the hidden file or the
  // dangling link; a link to a file is a file. Names keep their own case.
  EXPECT_EQ(listing.names, (std::vector<std::string>{"A.IMG", "a.img", "b.img", "c.Img", "link.img",
                                                     "picture-of-a-cat.img", "Z.IMG"}));
  EXPECT_EQ(listing.lastStatus, kSearchNoMoreFiles);
}

TEST_F(DirectorySearchTest, Patterns) {
  struct Case {
    std::string pattern;
    int attributes;
    std::vector<std::string> names;
    int firstStatus;
  };
  // Attributes add to the ordinary files instead of selecting: kAttributeDirectory brings in
  // sub.img beside the seven images. "?" stands for exactly one character, so "?.img" takes a.img
  // but not link.img.
  const Case cases[] = {
      {"?.img", 0, {"A.IMG", "a.img", "b.img", "c.Img", "Z.IMG"}, 0},
      {"*.bas", 0, {"d.bas"}, 0},
      {"*A*", 0, {"A.IMG", "a.img", "d.bas", "picture-of-a-cat.img"}, 0},
      {"IMG", 0, {"img"}, 0},
      {"*.img*", 0, {"A.IMG", "a.img", "b.img", "c.Img", "link.img", "picture-of-a-cat.img", "x.imgx", "Z.IMG"}, 0},
      {"*.IMG",
       kAttributeDirectory,
       {"A.IMG", "a.img", "b.img", "c.Img", "link.img", "picture-of-a-cat.img", "sub.img", "Z.IMG"},
       0},
      {"*.img",
       kAttributeHidden,
       {".hidden.img", "A.IMG", "a.img", "b.img", "c.Img", "link.img", "picture-of-a-cat.img", "Z.IMG"},
       0},
      {"*.PNG", 0, {}, kSearchNoMoreFiles},
      {"", 0, {}, kSearchEmptyPattern},
      {std::string(1, '\0'), 0, {}, kSearchEmptyPattern},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\"");
    const Listing listing = Search(scratch_.Directory(), c.pattern, c.attributes);
    EXPECT_EQ(listing.firstStatus, c.firstStatus);
    EXPECT_EQ(listing.names, c.names);
  }
}

TEST_F(DirectorySearchTest, GetMatchNameCopiesTwelveCharactersAtMost) {
  DirectorySearch search(scratch_.Directory());
  // The -99 values cannot be mistaken for a real result, so a call that leaves its output unset
  // shows up.
  int status = -99;
  std::string name(17, ' ');
  int length = -99;
  search.GetMatchName(name, length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(name, std::string(17, ' '));

  search.FindFirstMatch("pic*", 0, status);
  ASSERT_EQ(status, 0);
  search.GetMatchName(name, length);
  EXPECT_EQ(length, 12);
  // The 20-character name is cut to its first 12, and the other five of the 17 places stay blank.
  EXPECT_EQ(name, "picture-of-a     ");
  EXPECT_EQ(search.FullMatchName(), "picture-of-a-cat.img");

  search.FindFirstMatch("b.IMG", 0, status);
  ASSERT_EQ(status, 0);
  // Stars show which places are written: five for the name, with the remaining seven left as they
  // were.
  std::string exact(12, '*');
  search.GetMatchName(exact, length);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(exact, "b.img*******");

  // One place short of 12 is refused with -1, although the five characters of "b.img" would fit.
  std::string tooShort(11, '*');
  search.GetMatchName(tooShort, length);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(tooShort, std::string(11, '*'));

  // The name found last stays after the search runs out.
  search.FindNextMatch(status);
  EXPECT_EQ(status, kSearchNoMoreFiles);
  EXPECT_EQ(search.FullMatchName(), "b.img");
}

TEST_F(DirectorySearchTest, CurrentDirectoryGone) {
  fs::create_directory(scratch_.File("gone"));
  // Built while the directory still exists; the removal comes afterwards, so the search itself
  // meets the loss.
  const WorkingDirectory gone(scratch_.File("gone"));
  ASSERT_EQ(rmdir(scratch_.File("gone").c_str()), 0);
  const Listing listing = Search(gone, "*.IMG");
  EXPECT_NE(listing.firstStatus, 0);
  EXPECT_TRUE(listing.names.empty());
}

}  // namespace
}  // namespace pm
