// libpng loaded at the first PNG: the table it resolves, and a library that
// is not there or is not libpng as one failed operation with the dynamic
// linker's reason, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "platform/fatal_error.h"
#include "platform/libpng_loader.h"

namespace pm {
namespace {

TEST(LibpngLoader, ResolvesEveryFunctionOnceForTheProcess) {
  const Result<Libpng>& libpng = LoadLibpng();
  ASSERT_TRUE(libpng) << libpng.Error().detail;
  EXPECT_EQ(&LoadLibpng(), &libpng);
#define PM_EXPECT_RESOLVED(member, function) EXPECT_NE(libpng->member, nullptr) << #function;
  PM_LIBPNG_FUNCTIONS(PM_EXPECT_RESOLVED)
#undef PM_EXPECT_RESOLVED
  // The loaded library is the version the header describes: libpng refuses
  // a struct for any other.
  png_structp png = libpng->createReadStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  ASSERT_NE(png, nullptr);
  libpng->destroyReadStruct(&png, nullptr, nullptr);
}

TEST(LibpngLoader, ALibraryThatIsMissingOrNotLibpngIsAFileError) {
  struct Case {
    const char* library;
    std::string detailStart;
    std::string reason;  // in the dynamic linker's words
  } cases[] = {
      {"libpng-not-there.so.16", "cannot load libpng-not-there.so.16: ", "cannot open shared object file"},
      // zlib is there wherever libpng is, and has none of its functions.
      {"libz.so.1", "cannot load libz.so.1: ", "undefined symbol: png_create_info_struct"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    const Result<Libpng> libpng = LoadLibpngFrom(c.library);
    ASSERT_FALSE(libpng);
    EXPECT_EQ(libpng.Error().message, kBadFileMode);
    EXPECT_EQ(libpng.Error().detail.rfind(c.detailStart, 0), 0u) << libpng.Error().detail;
    EXPECT_NE(libpng.Error().detail.find(c.reason), std::string::npos) << libpng.Error().detail;
  }
  // Nothing of a failed load stays behind for the next one.
  EXPECT_TRUE(LoadLibpngFrom(kLibpngName));
}

}  // namespace
}  // namespace pm
