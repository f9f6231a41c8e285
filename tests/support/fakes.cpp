#include "fakes.h"

namespace quillet::testing {

int FakeListView::rowCount() const { return static_cast<int>(rows.size()); }

void FakeListView::deleteAllRows()
{
    rows.clear();
    selected = -1;
    ++deleteAllCount;
}

int FakeListView::insertRow(int position, const Text& caption)
{
    std::vector<Text> row(5);
    row[0] = caption;
    // Any position outside the present rows appends: with three rows, both -1 and 3 give the new
    // row index 3. The returned index is where the row really went, so use it for setCellText.
    if (position < 0 || position >= rowCount()) {
        rows.push_back(std::move(row));
        return rowCount() - 1;
    }
    rows.insert(rows.begin() + position, std::move(row));
    return position;
}

void FakeListView::setCellText(int row, int column, const Text& text)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < 5)
        rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
}

Text FakeListView::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= 5)
        return {};
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::string FakeListView::dump() const
{
    std::string out;
    for (const auto& row : rows) {
        for (const auto& cell : row)
            out += "[" + cell + "]";
        out += "\n";
    }
    return out;
}

int ScriptedDesktop::showMessageBox(const Text& text, unsigned flags, const Text& caption)
{
    shownBoxes.push_back({text, flags, caption});
    if (boxAnswers.empty())
        return 0;
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

Text ScriptedDesktop::browseForFolder(const Text& instruction)
{
    browserInstructions.push_back(instruction);
    if (folders.empty())
        return {};
    Text folder = folders.front();
    folders.pop_front();
    return folder;
}

bool ScriptedDesktop::openFileDialog(CommonDialog& dialog)
{
    // The copy has to be taken before fileName is filled in, or the record would show the answer
    // instead of the settings the dialog opened with.
    dialogsShown.push_back(dialog);
    if (chosenFiles.empty())
        return false;
    dialog.fileName = chosenFiles.front();
    chosenFiles.pop_front();
    return true;
}

void ScriptedDesktop::processPendingEvents()
{
    ++pumpCount;
    if (onPump)
        onPump(pumpCount);
}

}  // namespace quillet::testing
