#include "commands.h"

#include "platform/encoding.h"
#include "renamer/collecting.h"
#include "renamer/randomNames.h"
#include "renamer/renaming.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

// The toolbar's six buttons; the two separators sit at 2 and 5.
constexpr std::array<int, 6> commandButtons = {0, 1, 3, 4, 6, 7};

constexpr int pathColumn = 3;

bool isCommandButton(int itemIndex)
{
    return std::find(commandButtons.begin(), commandButtons.end(), itemIndex) != commandButtons.end();
}

// A scan pumps messages, so the main window may be gone when the command returns; its toolbar must
// not be touched then.
bool mainWindowGone(const MainWindowContext& window)
{
    if (window.command.desktop.isEnding())
        return true;
    return window.mainWindowExists && !window.mainWindowExists();
}

void disableCommandButtons(ToolBar& toolBar)
{
    for (const int item : commandButtons)
        toolBarAddButtonState(toolBar, item, toolBarDisabledState);
}

void enableCommandButtons(ToolBar& toolBar)
{
    for (const int item : commandButtons)
        toolBarRemoveButtonState(toolBar, item, toolBarDisabledState);
}

// Enables the buttons again however the command ends, unless the window went with it.
class CommandButtonsDisabled {
public:
    explicit CommandButtonsDisabled(MainWindowContext& window) : m_window(window)
    {
        disableCommandButtons(m_window.toolBar);
    }
    ~CommandButtonsDisabled()
    {
        if (!m_abandoned && !mainWindowGone(m_window))
            enableCommandButtons(m_window.toolBar);
    }
    CommandButtonsDisabled(const CommandButtonsDisabled&) = delete;
    CommandButtonsDisabled& operator=(const CommandButtonsDisabled&) = delete;

    void abandon() { m_abandoned = true; }

private:
    MainWindowContext& m_window;
    bool m_abandoned = false;
};

void confirmExit(MainWindowContext& window)
{
    if (askExitQuestion(window.command.desktop) && window.unloadMainWindow)
        window.unloadMainWindow();
}

}  // namespace

bool askExitQuestion(Desktop& desktop)
{
    return desktop.showMessageBox(gbk("确实要退出工具？"), MessageBoxQuestion, gbk("确认退出")) == 0;
}

void onToolbarButtonClicked(MainWindowContext& window, int itemIndex)
{
    if (!isCommandButton(itemIndex))
        return;

    CommandButtonsDisabled disabled(window);
    CommandContext& command = window.command;
    switch (itemIndex) {
    case 0:
        if (addFolderFromBrowser(command) == ScanOutcome::ProgramEnding)
            disabled.abandon();
        break;
    case 1:
        addFileFromDialog(command);
        break;
    case 3:
        previewNewNames(command.fileRecords, command.lengthBoxes, command.listView);
        break;
    case 4:
        renameAllFiles(command);
        break;
    case 6:
        undoAllRenames(command);
        break;
    case 7:
        confirmExit(window);
        break;
    default:
        break;
    }
}

void onClearAllClicked(MainWindowContext& window)
{
    CommandContext& command = window.command;
    // The rows shown, not the list: during a first scan into an empty list there is nothing to clear.
    if (listViewRowCount(command.listView) <= 0)
        return;
    if (command.desktop.showMessageBox(gbk("确实要清空所有项目？"), MessageBoxQuestion, gbk("清空")) != 0)
        return;
    clearFileList(command.fileRecords);
    listViewDeleteAllRows(command.listView);
}

void onDeleteSelectedClicked(MainWindowContext& window)
{
    CommandContext& command = window.command;
    if (listViewSelectedRow(command.listView) < 0)
        return;
    if (command.desktop.showMessageBox(gbk("确实要删除选定项目？"), MessageBoxQuestion, gbk("删除")) != 0)
        return;
    // The entry goes by the path its row shows, not by its row: the view may lag behind the list
    // while a scan runs. Nothing runs between the question and here, so one look-up finds the same
    // record as a walk that reads the row again at every position.
    const Text path = listViewGetCellText(command.listView, listViewSelectedRow(command.listView), pathColumn);
    const int position = command.fileRecords.findPath(path);
    if (position > 0)
        removeFileRecord(command.fileRecords, position);
    refreshFileList(command.fileRecords, command.listView);
}

}  // namespace quillet
