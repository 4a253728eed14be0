#include "app/export_screen.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "editor/panels.h"
#include "editor/work_area.h"
#include "files/convert/convert.h"
#include "files/dialogs/crop_lines.h"
#include "files/dialogs/file_failure.h"
#include "files/dialogs/save_image.h"
#include "files/formats/image_array.h"
#include "files/formats/line_input.h"
#include "files/formats/picture.h"
#include "files/formats/safe_file_write.h"

namespace pm {

namespace {

enum class ExportFormat { Png, GwBasic, QuickBasic, MaskedImage, None };

// Drawn like the save's options, leaving the text colour at 14 for the
// prompts and messages that follow.
constexpr PanelText kExportFormatPanel{"      HELP       ",
                                       {"Export Format?   ", kBlankPanelLine, "A) PNG picture   ", "B) GW-BASIC prog ",
                                        "C) QB program    ", "D) Masked .img   ", "E) No Export     ", kBlankPanelLine,
                                        "Same files as    ", "pixmason convert ", kBlankPanelLine}};

// The fields sit after their prompts on the message line, as the save's do.
constexpr int kFileNameFirstColumn = 51, kFileNameLastColumn = 58;
constexpr int kArrayNameFirstColumn = 49, kArrayNameLastColumn = 56;
// A number's field of three columns, one column after its prompt.
constexpr int kNumberWidth = 3;

ExportFormat ReadExportFormat(Machine& pc) {
  for (;;) {
    const std::string key = pc.PollKey();
    if (key.size() != 1) continue;
    switch (std::toupper(static_cast<unsigned char>(key[0]))) {
      case 'A':
        return ExportFormat::Png;
      case 'B':
        return ExportFormat::GwBasic;
      case 'C':
        return ExportFormat::QuickBasic;
      case 'D':
        return ExportFormat::MaskedImage;
      case 'E':
        return ExportFormat::None;
      default:
        break;
    }
  }
}

// Asks with `prompt` on the message line and returns what was typed in the
// field, its spaces taken off.
std::string Ask(Machine& pc, std::string_view prompt, std::string text, int firstColumn, int lastColumn) {
  Screen& screen = pc.screen();
  ShowMessage(screen, prompt);
  int exitKey = 0;
  while (!FieldClosed(exitKey)) {
    EditField(pc, text, firstColumn, lastColumn, kMessageRow, exitKey);
  }
  BlankMessageLine(screen);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string AskNumber(Machine& pc, std::string_view prompt, std::string text) {
  const int firstColumn = static_cast<int>(prompt.size()) + 2;
  return Ask(pc, prompt, std::move(text), firstColumn, firstColumn + kNumberWidth - 1);
}

// A whole number typed in a field, or -1 for anything else, which the
// converter's checks then refuse as it refuses the same on its command line.
int NumberOf(const std::string& text) {
  if (text.empty() || text.size() > 3) return -1;
  for (const char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::stoi(text);
}

const char* ExtensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Png:
      return ".png";
    case ExportFormat::GwBasic:
    case ExportFormat::QuickBasic:
      return ".bas";
    default:
      return ".img";
  }
}

// Asks what the format needs, then the names, and writes the files.
FileResult AskAndWrite(Editor& editor, ExportFormat format, Picture picture, std::vector<std::string>& warnings) {
  Machine& pc = editor.pc;
  ConvertRequest request;
  if (format == ExportFormat::Png) {
    request.scale = NumberOf(AskNumber(pc, "Scale of the PNG (1 to 16)?", "1"));
  }
  if (format == ExportFormat::MaskedImage) {
    request.maskColour = NumberOf(AskNumber(pc, "Colour of the mask (0 to 15)?", "0"));
    request.maskColourGiven = true;
  } else {
    const std::string colour = AskNumber(pc, "Mask colour (0-15, none: blank)?", " ");
    if (!colour.empty()) {
      request.maskColour = NumberOf(colour);
      request.maskColourGiven = true;
    }
  }

  const std::string fileName =
      Ask(pc, "Enter name of output file (EXT will be appended)?", " ", kFileNameFirstColumn, kFileNameLastColumn);
  const std::string name = fileName + ExtensionOf(format);
  // An empty name or one reaching outside the current directory is refused
  // as the save refuses it.
  if (FileResult badName = CheckFileName(name)) return badName;
  request.output = pc.currentDirectory().Path() + "/" + name;
  // The name is given here as in Save, which replaces a file of its name;
  // the mask's name comes from it, so its file is replaced too.
  request.force = true;

  if (format == ExportFormat::GwBasic || format == ExportFormat::QuickBasic) {
    request.program.dialect = format == ExportFormat::GwBasic ? BasicDialect::GwBasic : BasicDialect::QuickBasic;
    request.program.arrayName = Ask(pc, "Enter name of image array (Up to 8 Characters)?", "IMAGE",
                                    kArrayNameFirstColumn, kArrayNameLastColumn);
    request.programOptionsGiven = true;
  }

  Screen& screen = pc.screen();
  screen.Locate(kMessageRow, 1);
  screen.PrintText("Exporting file ", false);
  screen.PrintText(name, true);
  return ConvertPicture(std::move(picture), request, warnings);
}

}  // namespace

void ExportScreen(Editor& editor) {
  Machine& pc = editor.pc;
  Screen& screen = pc.screen();
  EditorState& state = editor.state;
  const CropBox box = PlaceCropLines(editor);
  SetCropRectangle(state, box);
  ShowPanel(screen, kExportFormatPanel, kPanelLineColour);

  const ExportFormat format = ReadExportFormat(pc);
  if (format != ExportFormat::None) {
    // The picture in the crop box as a save of it would hold it.
    ImageArray captured = NewImageBuffer();
    screen.CaptureImage(state.cropLeft, state.cropTop, state.cropRight, state.cropBottom, captured, 0);
    std::vector<std::string> warnings;
    if (const FileResult failure = AskAndWrite(editor, format, UnpackImage(captured), warnings)) {
      ReportFileFailure(editor, *failure);
    } else {
      for (const std::string& warning : warnings) pc.WriteConsole("pixmason: " + warning + "\n");
      BlankMessageLine(screen);
      ShowMessage(screen, "Export Complete");
      pc.Pause(1);
      BlankMessageLine(screen);
    }
  }
  DrawCropBox(screen, box, kGridColour);
}

}  // namespace pm
