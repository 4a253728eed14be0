// Any bytes as an ".img" file, read the way a load reads one: the memory
// image into a fresh imageBuffer, then the check that the image fits the
// image window, then (only for what both accepted) the put into the image
// window. Nothing may crash, throw or touch memory outside the buffer, and
// what the reader accepts the screen must be able to draw.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/formats/drawing.h"
#include "files/formats/image_array.h"
#include "files/formats/memory_image_file.h"
#include "platform/screen.h"
#include "platform/working_directory.h"

namespace {

// Where the editor puts a loaded image: the image window's top-left pixel,
// inside the editor's graphics viewport.
constexpr int kImageLeft = 426, kImageTop = 21;
constexpr int kViewportRight = 599, kViewportBottom = 340;
constexpr const char* kFileName = "FUZZ.img";
// Whatever the reader leaves alone keeps this value, so a write it should not
// have made shows.
constexpr std::int16_t kUntouched = 0x5A5A;
constexpr std::uint8_t kUntouchedByte = 0x5A;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "image_file_fuzz: %s\n", what);
  std::abort();
}

void WriteScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("cannot create the scratch file");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) Fail("cannot write the scratch file");
  if (std::fclose(file) != 0) Fail("cannot close the scratch file");
}

std::uint8_t BufferByte(const std::vector<std::int16_t>& buffer, std::size_t index) {
  const auto word = static_cast<std::uint16_t>(buffer[index / 2]);
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

pm::Screen& EditorScreen() {
  static pm::Screen* screen = [] {
    auto* made = new pm::Screen();
    made->SetScreen(pm::kGraphicsScreenMode, 0, 0);
    made->SetViewport(0, 0, kViewportRight, kViewportBottom);
    // A drawing under the put, so XOR mixes colours as it does in the editor.
    made->FillBox(kImageLeft, kImageTop, kImageLeft + 19, kImageTop + 29, 9);
    return made;
  }();
  return *screen;
}

// Whether two pages agree everywhere but the width x height rectangle at the
// image window's corner. Rows are compared as runs of bytes, to keep the
// fuzzer fast.
bool SameOutside(const pm::Page& a, const pm::Page& b, int width, int height) {
  const auto same = [&](int y, int x0, int x1) {
    const std::size_t from = static_cast<std::size_t>(y) * pm::kPageWidth + x0;
    return std::memcmp(&a.pixels[from], &b.pixels[from], static_cast<std::size_t>(x1 - x0)) == 0;
  };
  for (int y = 0; y < pm::kPageHeight; ++y) {
    if (y < kImageTop || y >= kImageTop + height) {
      if (!same(y, 0, pm::kPageWidth)) return false;
    } else if (!same(y, 0, kImageLeft) || !same(y, kImageLeft + width, pm::kPageWidth)) {
      return false;
    }
  }
  return true;
}

// The reader takes bare names in the editor's working directory only, so
// each input is written to and read from a private scratch directory given
// to it as that directory; the fuzzer's own corpus and crash files stay
// relative to the directory it was started in.
class ScratchDirectory {
 public:
  static const ScratchDirectory& Get() {
    static const ScratchDirectory scratch;
    return scratch;
  }
  const pm::WorkingDirectory& Directory() const { return *directory_; }
  const std::string& FilePath() const { return filePath_; }

 private:
  ScratchDirectory() {
    // A plain array, not a std::string, so that it outlives the exit handler
    // that removes the directory.
    static char scratch[] = "/tmp/pm_image_fuzz.XXXXXX";
    if (mkdtemp(scratch) == nullptr) Fail("cannot make a scratch directory");
    std::atexit([] {
      std::remove((std::string(scratch) + "/" + kFileName).c_str());
      rmdir(scratch);
    });
    directory_ = std::make_unique<pm::WorkingDirectory>(scratch);
    filePath_ = std::string(scratch) + "/" + kFileName;
  }
  std::unique_ptr<pm::WorkingDirectory> directory_;
  std::string filePath_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory& scratch = ScratchDirectory::Get();
  WriteScratchFile(scratch.FilePath(), data, size);

  // Exactly imageBuffer's size on the heap, so the sanitizer sees any write
  // past its end.
  std::vector<std::int16_t> buffer(pm::kImageBufferElements, kUntouched);
  int dataBytes = -1;
  const pm::FileResult loadFailure = pm::LoadMemoryImage(scratch.Directory(), kFileName, buffer, dataBytes);
  if (loadFailure) {
    if (loadFailure->message.empty()) Fail("a refused file without a message");
    if (std::any_of(buffer.begin(), buffer.end(), [](std::int16_t word) { return word != kUntouched; })) {
      Fail("a refused file changed the buffer");
    }
    return 0;
  }

  // Accepted: the header was whole and its length word fits the buffer and
  // the file; the buffer holds exactly those data bytes and nothing more.
  if (size < static_cast<std::size_t>(pm::kMemoryImageHeaderBytes)) Fail("accepted a file without a whole header");
  const int length = data[5] | data[6] << 8;
  if (dataBytes != length) Fail("the data length is not the header's");
  if (length > pm::kImageBufferBytes || static_cast<std::size_t>(pm::kMemoryImageHeaderBytes + length) > size) {
    Fail("accepted a length the buffer or the file cannot hold");
  }
  for (int i = 0; i < pm::kImageBufferBytes; ++i) {
    const std::uint8_t expected = i < length ? data[pm::kMemoryImageHeaderBytes + i] : kUntouchedByte;
    if (BufferByte(buffer, static_cast<std::size_t>(i)) != expected) Fail("the buffer does not hold the file's data");
  }

  if (pm::CheckImageFits(buffer, dataBytes)) return 0;
  const int width = pm::ImageWidth(buffer);
  const int height = pm::ImageHeight(buffer);
  if (!pm::FitsDrawing(width, height)) {
    Fail("accepted an image that does not fit the image window");
  }
  if (pm::ImageArrayBytes(width, height) > dataBytes) Fail("accepted an image whose rows lie beyond the file's data");

  // The put gets only the words the file gave, so the screen cannot lean on
  // the rest of the buffer. XOR twice must leave the page exactly as it was,
  // and nothing outside the image's rectangle may change in between.
  const std::vector<std::int16_t> image(buffer.begin(), buffer.begin() + (dataBytes + 1) / 2);
  pm::Screen& screen = EditorScreen();
  // Every earlier input left the page as it was made, or the run stopped.
  static const pm::Page before = screen.PageAt(0);
  screen.PutImage(kImageLeft, kImageTop, image, pm::PutAction::Xor);
  if (!SameOutside(before, screen.PageAt(0), width, height)) Fail("the put drew outside the image's rectangle");
  screen.PutImage(kImageLeft, kImageTop, image, pm::PutAction::Xor);
  if (screen.PageAt(0).pixels != before.pixels) Fail("a second XOR put did not restore the page");
  return 0;
}
