#include "files/dialogs/save_image.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "editor/panels.h"
#include "editor/settled_drawing.h"
#include "editor/sheet_frames.h"
#include "editor/work_area.h"
#include "files/dialogs/file_failure.h"
#include "files/dialogs/save_exit_menu.h"
#include "files/formats/line_input.h"
#include "files/formats/memory_image_file.h"
#include "files/formats/picture.h"
#include "files/formats/safe_file_write.h"
#include "files/formats/sheet.h"
#include "files/formats/source_program.h"
#include "files/formats/sprite_program.h"
#include "files/formats/sprite_sheet.h"
#include "platform/fatal_error.h"

namespace pm {

namespace {

// It leaves the text colour at 14, so the prompts and messages of the save
// that follow are yellow until the menu's panel is drawn again.
constexpr PanelText kSaveOptionsPanel{"      HELP       ",
                                      {"Save Option?     ", kBlankPanelLine, "A) Bsave to file ", "B) QB Source     ",
                                       "C) Both          ", "D) No Save       ", kBlankPanelLine, "Note: Only files ",
                                       "in Bsave format  ", "can be reloaded. ", kBlankPanelLine}};

constexpr int kFileNameFirstColumn = 51, kFileNameLastColumn = 58;
constexpr int kArrayNameFirstColumn = 49, kArrayNameLastColumn = 56;

std::string ReadNameField(Machine& pc, std::string text, int firstColumn, int lastColumn) {
  int exitKey = 0;
  while (!FieldClosed(exitKey)) {
    EditField(pc, text, firstColumn, lastColumn, kMessageRow, exitKey);
  }
  return text;
}

bool WritesImageFile(SaveOption option) { return option == SaveOption::ImageFile || option == SaveOption::Both; }
bool WritesSourceProgram(SaveOption option) {
  return option == SaveOption::SourceProgram || option == SaveOption::Both;
}

// Captures the crop rectangle into a fresh imageBuffer, asks for the names
// and writes the chosen files. Each file is written completely beside its
// target first; only then are they put in place, both together, so option C
// leaves either both new files or both old ones. A ".img" that cannot be
// written stops the save before the array name is asked for.
// Every frame of a sheet of two or more, cut by the crop rectangle, as the
// frames of one array; nothing for a sheet of one frame, which is saved as
// the single image it has always been.
std::optional<SpriteSheet> CroppedFrames(Editor& editor) {
  const Sheet& sheet = SheetAsItStands(editor);
  if (sheet.FrameCount() == 1) return std::nullopt;
  const EditorState& state = editor.state;
  const int left = std::min(state.cropLeft, state.cropRight) - kImageLeft;
  const int top = std::min(state.cropTop, state.cropBottom) - kImageTop;
  const int width = std::abs(state.cropRight - state.cropLeft) + 1;
  const int height = std::abs(state.cropBottom - state.cropTop) + 1;
  Picture picture;
  picture.width = width * sheet.FrameCount();
  picture.height = height;
  picture.colours.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(height));
  for (int k = 0; k < sheet.FrameCount(); ++k) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        picture.colours[static_cast<std::size_t>(y * picture.width + k * width + x)] =
            sheet.Frame(k).At(left + x, top + y);
      }
    }
  }
  return LayOutSpriteSheet(picture, width, height, false);
}

FileResult CaptureAndWrite(Editor& editor, SaveOption option) {
  Machine& pc = editor.pc;
  Screen& screen = pc.screen();
  EditorState& state = editor.state;
  const WorkingDirectory& directory = pc.currentDirectory();

  const int width = std::abs(state.cropRight - state.cropLeft) + 1;
  const int height = std::abs(state.cropBottom - state.cropTop) + 1;
  const int elementCount = ImageArrayElements(width, height);
  state.imageBuffer = NewImageBuffer();
  screen.CaptureImage(state.cropLeft, state.cropTop, state.cropRight, state.cropBottom, state.imageBuffer, 0);
  const std::optional<SpriteSheet> frames = CroppedFrames(editor);

  ShowMessage(screen, "Enter name of output file (EXT will be appended)?");
  const std::string fileName = ReadNameField(pc, " ", kFileNameFirstColumn, kFileNameLastColumn);
  BlankMessageLine(screen);
  // Checked before anything is written or the array name is asked for: an
  // empty name would make the hidden file ".img", which the load list never
  // shows, and a name with a '/' would reach outside the current directory.
  if (FileResult badName = CheckFileName(fileName + ".img")) return badName;

  std::vector<StagedFile> staged;
  staged.reserve(2);
  if (WritesImageFile(option)) {
    screen.Locate(kMessageRow, 1);
    screen.PrintText("Saving file ", false);
    screen.PrintText(fileName, true);
    // Twice the capture's size: the image and as many zero words after it,
    // which is what the memory image has always held.
    const Result<std::string> bytes =
        frames ? EncodeSheetImage(*frames) : EncodeMemoryImage(state.imageBuffer, 4 * elementCount);
    if (!bytes) return bytes.Failure();
    if (FileResult failure = StagedFile::Stage(directory, fileName + ".img", *bytes, staged.emplace_back())) {
      return failure;
    }
  }
  if (WritesSourceProgram(option)) {
    ShowMessage(screen, "Enter name of image array (Up to 8 Characters)?");
    const std::string arrayName = ReadNameField(pc, "IMAGE", kArrayNameFirstColumn, kArrayNameLastColumn);
    BlankMessageLine(screen);
    screen.Locate(kMessageRow, 1);
    screen.PrintText("Saving file ", false);
    screen.PrintText(fileName + ".BAS", false);
    screen.PrintText("   Array Name ", false);
    screen.PrintText(arrayName, true);
    // A sheet's program keeps where each frame starts and plays them in turn
    // at (100,100) until a key is pressed.
    SpriteProgramOptions options;
    options.arrayName = arrayName;
    options.framed = true;
    options.animated = true;
    if (frames) {
      if (const std::optional<std::string> problem = SpriteProgramProblem(*frames, options)) {
        return FileError{kBadFileMode, fileName + ".bas: " + *problem};
      }
    }
    const std::string text =
        frames ? SpriteProgramText(*frames, options) : SourceProgramText(arrayName, state.imageBuffer, elementCount);
    if (FileResult failure = StagedFile::Stage(directory, fileName + ".bas", text, staged.emplace_back())) {
      return failure;
    }
  }
  return PutFilesInPlace(staged);
}

}  // namespace

void SetCropRectangle(EditorState& state, const CropBox& box) {
  state.cropLeft = kImageLeft + box.left / kTabletCellPitch;
  state.cropRight = kImageLeft + (box.right - kTabletCellPitch) / kTabletCellPitch;
  state.cropTop = kImageTop + box.top / kTabletCellPitch;
  state.cropBottom = kImageTop + (box.bottom - kTabletCellPitch) / kTabletCellPitch;
}

SaveOption ReadSaveOption(Machine& pc) {
  for (;;) {
    const std::string key = pc.PollKey();
    if (key.size() != 1) continue;
    switch (std::toupper(static_cast<unsigned char>(key[0]))) {
      case 'A':
        return SaveOption::ImageFile;
      case 'B':
        return SaveOption::SourceProgram;
      case 'C':
        return SaveOption::Both;
      case 'D':
        return SaveOption::NoSave;
      default:
        break;
    }
  }
}

void SaveImage(Editor& editor) {
  Screen& screen = editor.pc.screen();
  const CropBox box = PlaceCropLines(editor);
  SetCropRectangle(editor.state, box);
  ShowPanel(screen, kSaveOptionsPanel, kPanelLineColour);

  const SaveOption option = ReadSaveOption(editor.pc);
  if (option != SaveOption::NoSave) {
    if (const FileResult failure = CaptureAndWrite(editor, option)) {
      ReportFileFailure(editor, *failure);
    } else {
      BlankMessageLine(screen);
      ShowMessage(screen, "Save Complete");
      // Saved before the pause, so a signal that ends the run during it
      // finds the drawing saved.
      editor.state.imageSaved = 1;
      SettleDrawing(editor);
      editor.pc.Pause(1);
      BlankMessageLine(screen);
    }
  }
  // The grid colour takes the box off the tablet again.
  DrawCropBox(screen, box, kGridColour);
  ShowSaveExitPanel(editor);
}

}  // namespace pm
