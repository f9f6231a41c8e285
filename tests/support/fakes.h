#pragma once

#include "platform/desktop.h"
#include "renamer/randomNames.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quillet::testing {

/// A list view that keeps its rows in memory and counts what was done to it.
class FakeListView : public ListView {
public:
    int rowCount() const override;
    void deleteAllRows() override;
    int insertRow(int position, const Text& caption) override;
    void setCellText(int row, int column, const Text& text) override;
    Text cellText(int row, int column) const override;
    int selectedRow() const override { return selected; }

    /// The rows, five texts each.
    std::vector<std::vector<Text>> rows;
    int selected = -1;
    int deleteAllCount = 0;
    /// Every row as one line, for failure messages.
    std::string dump() const;
};

/// A desktop whose boxes and dialogs answer from scripts, recording every box shown.
class ScriptedDesktop : public Desktop {
public:
    struct ShownBox {
        Text text;
        unsigned flags;
        Text caption;
    };

    int showMessageBox(const Text& text, unsigned flags, const Text& caption) override;
    Text browseForFolder(const Text& instruction) override;
    bool openFileDialog(CommonDialog& dialog) override;
    void processPendingEvents() override;
    bool isEnding() const override { return ending; }

    /// Answers for the next boxes, in order; 0 (OK) when the script is empty.
    std::deque<int> boxAnswers;
    /// Folders the browser returns, in order; "" (cancel) when empty.
    std::deque<Text> folders;
    /// Paths the open-file dialog confirms, in order; an empty script cancels.
    std::deque<Text> chosenFiles;
    /// Runs at every pump, with the pump's count so far (from 1).
    std::function<void(int)> onPump;

    std::vector<ShownBox> shownBoxes;
    std::vector<Text> browserInstructions;
    std::vector<CommonDialog> dialogsShown;  ///< the settings as each dialog opened
    int pumpCount = 0;
    bool ending = false;
};

/// Length boxes holding fixed texts.
class FixedLengthBoxes : public LengthBoxes {
public:
    FixedLengthBoxes(Text minimum = "10", Text maximum = "10") : minimum(std::move(minimum)), maximum(std::move(maximum)) {}
    Text minimumLengthText() const override { return minimum; }
    Text maximumLengthText() const override { return maximum; }
    Text minimum;
    Text maximum;
};

}  // namespace quillet::testing
