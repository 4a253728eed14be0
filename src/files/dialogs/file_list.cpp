#include "files/dialogs/file_list.h"

#include "editor/panels.h"
#include "files/formats/directory_search.h"

namespace pm {

namespace {

constexpr PanelText kFileListPanel{
    "      HELP       ",
    {"Use \x18 & \x19 Keys", "Return to Select ", kBlankPanelLine, kBlankPanelLine, kBlankPanelLine, kBlankPanelLine,
     kBlankPanelLine, kBlankPanelLine, kBlankPanelLine, kBlankPanelLine, "<ESC> to exit   "}};

// The list occupies panel rows 6..12. The highlight moves freely on the
// first three and last three of them; in between it stays on the middle row
// while the list scrolls under it.
constexpr int kFirstListRow = 6;
constexpr int kShownSlots = 7;
constexpr int kMiddleListRow = 9;
constexpr int kRowsAboveMiddle = kMiddleListRow - kFirstListRow;

std::string SlotText(const std::string& name) {
  std::string text = name.substr(0, kFileListNameWidth);
  text.resize(kFileListNameWidth, ' ');
  return text;
}

class FileList {
 public:
  FileList(Editor& editor, int count) : editor_(editor), screen_(editor.pc.screen()), count_(count) {}

  int Selected() const { return selected_; }

  // Slots 1 to 7 whatever they hold: past the names found this time the
  // table still shows what an earlier listing left there.
  void ShowFirstPage() {
    for (int i = 0; i < kShownSlots; ++i) {
      PrintSlot(1 + i, kFirstListRow + i, i == 0 ? kFileListHighlightColour : kFileListColour);
    }
  }

  void Down() {
    if (count_ == 0 || selected_ == count_) return;
    if (row_ == kMiddleListRow && selected_ + kRowsAboveMiddle < count_) {
      ++selected_;
      ShowAroundSelected();
    } else {
      MoveHighlight(+1);
    }
  }

  void Up() {
    if (selected_ == 1) return;
    if (row_ == kMiddleListRow && selected_ - kRowsAboveMiddle > 1) {
      --selected_;
      ShowAroundSelected();
    } else {
      MoveHighlight(-1);
    }
  }

 private:
  void PrintSlot(int slot, int row, int colour) {
    screen_.SetTextColour(colour);
    PrintAt(screen_, row, kPanelColumn, SlotText(editor_.fileNameTable[slot]));
  }

  void MoveHighlight(int step) {
    PrintSlot(selected_, row_, kFileListColour);
    selected_ += step;
    row_ += step;
    PrintSlot(selected_, row_, kFileListHighlightColour);
  }

  // The selected name on the middle row, three names either side of it.
  void ShowAroundSelected() {
    for (int i = 0; i < kShownSlots; ++i) {
      const int row = kFirstListRow + i;
      PrintSlot(selected_ - kRowsAboveMiddle + i, row,
                row == kMiddleListRow ? kFileListHighlightColour : kFileListColour);
    }
  }

  Editor& editor_;
  Screen& screen_;
  int count_;
  int selected_ = 1;
  int row_ = kFirstListRow;
};

}  // namespace

int FindImageFiles(Editor& editor) {
  DirectorySearch search(editor.pc.currentDirectory());
  int status = 0;
  int count = 0;
  search.FindFirstMatch(std::string("*.IMG") + '\0', 0, status);
  while (status == 0 && count < kFileListCapacity) {
    ++count;
    editor.fileNameTable[count] = search.FullMatchName();
    search.FindNextMatch(status);
  }
  return count;
}

std::optional<std::string> ChooseImageFile(Editor& editor) {
  Screen& screen = editor.pc.screen();
  ShowPanel(screen, kFileListPanel, kPanelLineColour);
  const int count = FindImageFiles(editor);
  FileList list(editor, count);
  list.ShowFirstPage();

  for (;;) {
    switch (GetKeyCode(editor.pc)) {
      case key::kDown:
      case key::kDigit2:
        list.Down();
        screen.SetTextColour(kFileListColour);
        break;
      case key::kUp:
      case key::kDigit8:
        list.Up();
        screen.SetTextColour(kFileListColour);
        break;
      case key::kEnter:
        if (count > 0) return editor.fileNameTable[list.Selected()];
        editor.pc.Beep();
        break;
      case key::kEscape:
        return std::nullopt;
      default:
        editor.pc.Beep();
        break;
    }
  }
}

}  // namespace pm
