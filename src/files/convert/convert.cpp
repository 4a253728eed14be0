#include "files/convert/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "files/convert/png_picture.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/safe_file_write.h"
#include "files/formats/sprite_sheet.h"
#include "platform/screen.h"
#include "platform/working_directory.h"

namespace pm {

namespace {

// A PNG of a whole screen is far smaller than this even uncompressed; a
// memory image is at most its header and 65,535 bytes.
constexpr std::size_t kLargestInputBytes = 16 << 20;
constexpr int kLengthOffset = 5;  // the length word of a memory image header
constexpr int kLargestMemoryImageLength = 65535;
// A memory image holds twice the array's bytes (Save writes 4 N bytes for N
// words), so an array of more words does not fit its length word.
constexpr int kLargestMemoryImageElements = kLargestMemoryImageLength / 4;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

ConvertFailure BadRequest(std::string message) { return {true, std::move(message)}; }
ConvertFailure BadFile(const std::string& path, const std::string& problem) { return {false, path + ": " + problem}; }

// The whole file, or why it cannot be read.
std::optional<std::string> ReadInput(const std::string& path, std::string& bytes) {
  // O_NONBLOCK: a named pipe in the input's place must not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  // Checked on the opened file, as a load checks it: a pipe or a device in
  // the input's place is refused before anything is read from it.
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return std::string("is not a regular file");
  }
  bytes.clear();
  char chunk[1 << 16];
  std::optional<std::string> problem;
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      problem = std::string("cannot be read: ") + std::strerror(errno);
      break;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (bytes.size() > kLargestInputBytes) {
      problem = "is larger than any picture of up to " + Size(kLargestPictureWidth, kLargestPictureHeight) + " pixels";
      break;
    }
  }
  close(fd);
  return problem;
}

// A memory image as the editor's Load reads it: the header's length, that
// many data bytes, and an ImageArray at their start. The type byte, segment
// and offset are not looked at.
std::optional<std::string> DecodeMemoryImage(std::string_view bytes, Picture& picture) {
  if (bytes.size() < static_cast<std::size_t>(kMemoryImageHeaderBytes)) {
    return "not a memory image: " + std::to_string(bytes.size()) + " bytes, shorter than its 7-byte header";
  }
  const int length =
      static_cast<std::uint8_t>(bytes[kLengthOffset]) | static_cast<std::uint8_t>(bytes[kLengthOffset + 1]) << 8;
  const std::size_t held = bytes.size() - kMemoryImageHeaderBytes;
  if (held < static_cast<std::size_t>(length)) {
    return "its header says " + std::to_string(length) + " data bytes, the file holds " + std::to_string(held);
  }
  ImageArray image(static_cast<std::size_t>(length + 1) / 2, 0);
  for (int i = 0; i < length; ++i)
    SetImageByte(image, i, static_cast<std::uint8_t>(bytes[kMemoryImageHeaderBytes + i]));
  if (image.size() < 2) return "its " + std::to_string(length) + " data bytes hold no image header";
  const int width = ImageWidth(image);
  const int height = ImageHeight(image);
  if (width == 0 || height == 0 || width > kLargestPictureWidth || height > kLargestPictureHeight) {
    return "an image of " + Size(width, height) + " pixels; a picture is 1 x 1 to " +
           Size(kLargestPictureWidth, kLargestPictureHeight);
  }
  if (ImageArrayBytes(width, height) > length) {
    return "an image of " + Size(width, height) + " needs " + std::to_string(ImageArrayBytes(width, height)) +
           " bytes, the file holds " + std::to_string(length);
  }
  picture = UnpackImage(image);
  return std::nullopt;
}

std::optional<ConvertFailure> CheckRequest(const ConvertRequest& request, PictureFormat in, PictureFormat out) {
  if (request.scale && out != PictureFormat::Png) return BadRequest("--scale is for a .png output");
  if (request.scale && (*request.scale < 1 || *request.scale > kLargestConvertScale)) {
    return BadRequest("--scale takes a whole number from 1 to 16");
  }
  if (request.nearest && in != PictureFormat::Png) return BadRequest("--nearest is for a .png input");
  if (request.programOptionsGiven && out != PictureFormat::BasicProgram) {
    return BadRequest("--dialect, --name and --screen are for a .bas output");
  }
  if (request.frames && out == PictureFormat::Png) return BadRequest("--frames is for a .img or .bas output");
  if (request.maskColour && (*request.maskColour < 0 || *request.maskColour >= kColourCount)) {
    return BadRequest("--mask takes a colour number from 0 to 15");
  }
  if (out == PictureFormat::BasicProgram) {
    const SpriteProgramOptions& program = request.program;
    if (program.screenMode != 7 && program.screenMode != 9) return BadRequest("--screen takes 7 or 9");
    std::vector<std::string> names = {program.arrayName};
    if (request.maskColour) names.push_back(MaskArrayName(program.arrayName));
    if (request.frames) names.push_back(FrameArrayName(program.arrayName));
    if (request.frames && program.dialect == BasicDialect::GwBasic) names.push_back(BufferArrayName(program.arrayName));
    const char* dialect = program.dialect == BasicDialect::GwBasic ? "GW-BASIC" : "QuickBASIC";
    for (const std::string& name : names) {
      if (auto problem = BasicNameProblem(name, program.dialect)) {
        return BadRequest("the array name " + name + " cannot be used in " + dialect + ": " + *problem);
      }
    }
  }
  return std::nullopt;
}

std::string FailureDetail(const FileError& failed) { return failed.detail.empty() ? failed.message : failed.detail; }

// The directory part of a path ("." for a bare name) and the name in it.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Writes every file whole, or none of them: all are staged beside their
// targets first and put in place together. They share one directory.
std::optional<ConvertFailure> WriteAll(const std::vector<std::pair<std::string, std::string>>& files) {
  const WorkingDirectory directory(SplitPath(files.front().first).first);
  std::vector<StagedFile> staged(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i].first;
    if (FileResult failed = StagedFile::Stage(directory, SplitPath(path).second, files[i].second, staged[i])) {
      return BadFile(path, "cannot be written: " + FailureDetail(*failed));
    }
  }
  if (FileResult failed = PutFilesInPlace(staged)) {
    return BadFile(files.front().first, "cannot be written: " + FailureDetail(*failed));
  }
  return std::nullopt;
}

// A memory image as the editor writes it: the array and as many zero bytes
// again.
std::string MemoryImageOf(const ImageArray& array) {
  ImageArray buffer = array;
  buffer.resize(array.size() * 2, 0);
  std::string bytes;
  // The caller has kept the array within what a length word can count.
  MemoryImageBytes(buffer, static_cast<int>(array.size()) * 4, bytes);
  return bytes;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  const std::string extension = Lower(path.substr(dot));
  if (extension == ".img") return PictureFormat::MemoryImage;
  if (extension == ".png") return PictureFormat::Png;
  if (extension == ".bas") return PictureFormat::BasicProgram;
  return std::nullopt;
}

std::optional<std::string> WriteOutputFile(const std::string& path, std::string_view bytes) {
  if (auto failure = WriteAll({{path, std::string(bytes)}})) return failure->message;
  return std::nullopt;
}

std::optional<std::string> ReadPictureFile(const std::string& path, bool nearest, Picture& picture) {
  const std::optional<PictureFormat> format = PictureFormatOf(path);
  if (format != PictureFormat::Png && format != PictureFormat::MemoryImage) return "not a .img or .png file";
  std::string bytes;
  if (auto problem = ReadInput(path, bytes)) return problem;
  return format == PictureFormat::Png ? DecodePng(bytes, nearest, picture) : DecodeMemoryImage(bytes, picture);
}

std::string MaskImagePath(const std::string& output) {
  const std::size_t dot = output.rfind('.');
  return output.substr(0, dot) + "M" + output.substr(dot);
}

std::optional<ConvertFailure> Convert(const ConvertRequest& request) {
  const std::optional<PictureFormat> in = PictureFormatOf(request.input);
  const std::optional<PictureFormat> out = PictureFormatOf(request.output);
  if (!in || *in == PictureFormat::BasicProgram) {
    return BadRequest(request.input + ": the input must be a .img or .png file");
  }
  if (!out) return BadRequest(request.output + ": the output must be a .img, .png or .bas file");
  if (auto bad = CheckRequest(request, *in, *out)) return bad;

  Picture picture;
  if (auto problem = ReadPictureFile(request.input, request.nearest, picture)) return BadFile(request.input, *problem);

  if (request.maskColour) {
    if (picture.transparent.empty()) picture.transparent.assign(picture.colours.size(), false);
    for (std::size_t i = 0; i < picture.colours.size(); ++i) {
      if (picture.colours[i] == *request.maskColour) picture.transparent[i] = true;
    }
  } else {
    // Without a mask a transparent pixel is simply its colour, 0.
    picture.transparent.clear();
  }

  if (*out == PictureFormat::Png) {
    std::string png;
    if (auto failed = EncodePng(picture, request.scale.value_or(1), request.maskColour, png)) {
      return BadFile(request.output, "cannot be made: " + *failed);
    }
    return WriteAll({{request.output, png}});
  }

  const FrameSize frame = request.frames.value_or(FrameSize{picture.width, picture.height});
  if (frame.width <= 0 || frame.height <= 0 || picture.width % frame.width != 0 || picture.height % frame.height != 0) {
    return BadFile(request.input, "a picture of " + Size(picture.width, picture.height) +
                                      " pixels cannot be cut into frames of " + Size(frame.width, frame.height));
  }
  const SpriteSheet sheet = LayOutSpriteSheet(picture, frame.width, frame.height, request.maskColour.has_value());

  if (*out == PictureFormat::MemoryImage) {
    if (sheet.sprites.size() > static_cast<std::size_t>(kLargestMemoryImageElements)) {
      return BadFile(request.output, "an array of " + std::to_string(sheet.sprites.size()) +
                                         " words does not fit a memory image (at most " +
                                         std::to_string(kLargestMemoryImageElements) + ", 64 KB written twice over)");
    }
    std::vector<std::pair<std::string, std::string>> files = {{request.output, MemoryImageOf(sheet.sprites)}};
    if (request.maskColour) files.push_back({MaskImagePath(request.output), MemoryImageOf(sheet.masks)});
    return WriteAll(files);
  }

  SpriteProgramOptions options = request.program;
  options.framed = request.frames.has_value();
  if (auto refused = SpriteProgramProblem(sheet, options)) return BadFile(request.output, *refused);
  return WriteAll({{request.output, SpriteProgramText(sheet, options)}});
}

}  // namespace pm
