/*
 * Drives the toolbar dispatcher and the clear and delete handlers against fakes, with no real
 * window. A click goes through onToolbarButtonClicked, which greys the six buttons, runs the
 * command and enables them again if the window still exists. The fakes log toolbar changes,
 * message boxes and view rebuilds in the fixture's members, which the tests reset between table
 * rows. Box answers are scripted in boxAnswers, where 0 accepts and 1 cancels.
 */
#include "platform/encoding.h"
#include "support/fakes.h"
#include "support/faultyFileSystem.h"
#include "support/temporaryFolder.h"
#include "ui/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillet {
namespace {

using testing::TemporaryFolder;

// A toolbar that keeps every item's flags and logs each change as "+item" or "-item".
class FakeToolBar : public ToolBar {
public:
    // The flags are combined with those already set, as removeButtonState clears just the flags it
    // is given. There are slots for items 0 to 7, so the dispatcher has to reject other numbers
    // before it touches the toolbar.
    void addButtonState(int item, int flags) override
    {
        states[item] |= flags;
        log.push_back(entry('+', item, flags));
    }
    void removeButtonState(int item, int flags) override
    {
        states[item] &= ~flags;
        log.push_back(entry('-', item, flags));
    }
    int buttonState(int item) const override { return states[item]; }

    // Adding flags 4 to item 3 gives "+3/4", the form used in disableThenEnable.
    static std::string entry(char change, int item, int flags)
    {
        std::string text(1, change);
        text += std::to_string(item);
        text += '/';
        text += std::to_string(flags);
        return text;
    }

    // Items 2 and 5 are left out because they are not buttons and are never greyed.
    bool allDisabled() const
    {
        for (const int item : {0, 1, 3, 4, 6, 7})
            if ((states[item] & toolBarDisabledState) == 0)
                return false;
        return true;
    }
    mutable int states[8] = {};
    std::vector<std::string> log;
};

// The whole log of one completed click. Its first six entries are the greying alone, which is what
// remains when the window disappears during the command.
const std::vector<std::string> disableThenEnable = {"+0/4", "+1/4", "+3/4", "+4/4", "+6/4", "+7/4",
                                                    "-0/4", "-1/4", "-3/4", "-4/4", "-6/4", "-7/4"};

// A desktop that notes, for every box, whether the toolbar was grey while it was up.
class WatchingDesktop : public testing::ScriptedDesktop {
public:
    int showMessageBox(const Text& text, unsigned flags, const Text& caption) override
    {
        // The state is noted before the base class answers, so it is the one the user would see
        // with the box open. Until the fixture sets the pointer, a box counts as not grey.
        greyDuringBox.push_back(toolBar && toolBar->allDisabled());
        return ScriptedDesktop::showMessageBox(text, flags, caption);
    }
    const FakeToolBar* toolBar = nullptr;
    std::vector<bool> greyDuringBox;
};

class CommandsTest : public ::testing::Test {
protected:
    // The desktop is declared before the toolbar, so the pointer is set in the constructor's body,
    // once both exist.
    CommandsTest() { desktop.toolBar = &toolBar; }

    void click(int item) { onToolbarButtonClicked(window, item); }
    // Splits at the last slash: "/f/a" becomes directory "/f/" and name "a". The record goes into
    // the list alone; the view shows it after the next rebuild.
    void addRecord(const Text& path)
    {
        const auto slash = path.rfind('/');
        list.append({path.substr(slash + 1), "", "*", path, path.substr(0, slash + 1), RenameStatus::NotProcessed});
    }

    FileList list;
    testing::FakeListView view;
    WatchingDesktop desktop;
    testing::FixedLengthBoxes boxes;
    CommonDialog dialog;
    // The context and the window work on the members above them, so they must stay declared after
    // those. The lambdas read windowExists and count unloads at the time of the call, which lets a
    // test change the answer in the middle of a command.
    CommandContext context{list, view, desktop, boxes, dialog};
    FakeToolBar toolBar;
    int unloads = 0;
    bool windowExists = true;
    MainWindowContext window{context, toolBar, [this] { ++unloads; }, [this] { return windowExists; }};
};

// Numbers 2 and 5 lie between the buttons, and -1 and 8 just outside them; clicking any of these
// must leave the toolbar log empty.
TEST_F(CommandsTest, OnlyTheSixButtonsRunAndEachIsGreyUntilItsCommandEnds)
{
    // The two dialogs differ when cancelled: item 0, the folder browser, leaves the view alone,
    // while item 1, the file dialog, rebuilds it anyway. Item 3 rebuilds even for an empty list.
    const struct {
        int item;
        bool isButton;
        int boxes;        // shown by the command on an empty list with every dialog cancelled
        int rebuilds;
    } cases[] = {
        {-1, false, 0, 0}, {0, true, 0, 0}, {1, true, 0, 1}, {2, false, 0, 0}, {3, true, 0, 1},
        {4, true, 1, 0},   {5, false, 0, 0}, {6, true, 1, 0}, {7, true, 1, 0}, {8, false, 0, 0},
    };
    for (const auto& row : cases) {
        toolBar.log.clear();
        desktop.shownBoxes.clear();
        desktop.greyDuringBox.clear();
        view.deleteAllCount = 0;
        desktop.boxAnswers = {1};  // Cancel the exit question

        click(row.item);

        EXPECT_EQ(toolBar.log, row.isButton ? disableThenEnable : std::vector<std::string>{}) << row.item;
        EXPECT_EQ(desktop.shownBoxes.size(), static_cast<std::size_t>(row.boxes)) << row.item;
        // One true is expected per box, so this fails if a box was shown before the buttons were
        // greyed or after they were enabled.
        EXPECT_EQ(desktop.greyDuringBox, std::vector<bool>(static_cast<std::size_t>(row.boxes), true)) << row.item;
        EXPECT_EQ(view.deleteAllCount, row.rebuilds) << row.item;
    }
    EXPECT_EQ(unloads, 0);
}

// Answer 0 unloads once and answer 1 not at all. In both cases the buttons are enabled again,
// because the unload is merely requested during the click and the window is still there when the
// command returns.
TEST_F(CommandsTest, ExitAsksOnceAndUnloadsOnlyOnOk)
{
    for (const int answer : {0, 1}) {
        toolBar.log.clear();
        desktop.shownBoxes.clear();
        unloads = 0;
        desktop.boxAnswers = {answer};
        click(7);
        ASSERT_EQ(desktop.shownBoxes.size(), 1u);
        EXPECT_EQ(desktop.shownBoxes[0].text, gbk("确实要退出工具？"));
        EXPECT_EQ(desktop.shownBoxes[0].flags, 0x31u);
        EXPECT_EQ(desktop.shownBoxes[0].caption, gbk("确认退出"));
        EXPECT_EQ(unloads, answer == 0 ? 1 : 0);
        EXPECT_EQ(toolBar.log, disableThenEnable) << "the toolbar still stands after a queued unload";
    }
}

// The window goes away at the first pump, while A is being entered. Two separate checks are
// covered: the ending flag stops the scan before B and suppresses the rebuild, and windowExists
// keeps the dispatcher from enabling buttons that are gone.
TEST_F(CommandsTest, AScanThatOutlivesTheWindowLeavesTheToolbarAndViewAlone)
{
    TemporaryFolder folder;
    testing::FaultyFileSystem files;
    folder.write("A/a1", "");
    folder.write("A/B/b1", "");
    desktop.folders = {folder.text("A")};
    desktop.onPump = [&](int pump) {
        if (pump == 1) {
            windowExists = false;
            desktop.ending = true;
        }
    };
    click(0);
    EXPECT_EQ(toolBar.log, std::vector<std::string>(disableThenEnable.begin(), disableThenEnable.begin() + 6));
    EXPECT_EQ(view.deleteAllCount, 0);
    EXPECT_EQ(desktop.pumpCount, 1);
}

// The question and the clearing depend on the rows in the view. Cancelling leaves list and view as
// they were; accepting empties both.
TEST_F(CommandsTest, ClearAllLooksAtTheRowsShownAndAsksFirst)
{
    addRecord("/f/a");
    click(3);  // the preview shows the record
    ASSERT_EQ(view.rowCount(), 1);

    // Drops whatever boxes the preview may have shown, so the two counted below are those of the
    // two clear clicks.
    desktop.shownBoxes.clear();
    desktop.boxAnswers = {1};
    onClearAllClicked(window);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(view.rowCount(), 1);

    desktop.boxAnswers = {0};
    onClearAllClicked(window);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(view.rowCount(), 0);
    ASSERT_EQ(desktop.shownBoxes.size(), 2u);
    EXPECT_EQ(desktop.shownBoxes[0].text, gbk("确实要清空所有项目？"));
    EXPECT_EQ(desktop.shownBoxes[0].flags, 0x31u);
    EXPECT_EQ(desktop.shownBoxes[0].caption, gbk("清空"));

    // Records that no row shows yet (a scan's) are not cleared: there is no question.
    addRecord("/f/b");
    onClearAllClicked(window);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(desktop.shownBoxes.size(), 2u);
}

// The record is looked up by the path in the selected row, not by the row's number.
TEST_F(CommandsTest, DeleteRemovesTheFirstRecordWithTheSelectedRowsPath)
{
    // In the last row of the table the third line, "/f/a", is selected. The first record with that
    // path is removed, so "/f/b" and the later "/f/a" remain. With no selection, -1, there is no
    // question and no change.
    const struct {
        std::vector<Text> paths;
        int selected;
        int answer;
        std::vector<Text> remaining;
        bool asked;
    } cases[] = {
        {{"/f/a", "/f/b", "/f/c"}, 1, 0, {"/f/a", "/f/c"}, true},
        {{"/f/a", "/f/b", "/f/c"}, 1, 1, {"/f/a", "/f/b", "/f/c"}, true},
        {{"/f/a", "/f/b", "/f/c"}, -1, 0, {"/f/a", "/f/b", "/f/c"}, false},
        {{"/f/a", "/f/b", "/f/a"}, 2, 0, {"/f/b", "/f/a"}, true},  // the same path twice: the first goes
    };
    for (const auto& row : cases) {
        list.clear();
        for (const Text& path : row.paths)
            addRecord(path);
        refreshFileList(list, view);
        view.selected = row.selected;
        desktop.shownBoxes.clear();
        desktop.boxAnswers = {row.answer};

        onDeleteSelectedClicked(window);

        std::vector<Text> remaining;
        for (int position = 1; position <= list.count(); ++position)
            remaining.push_back(list.at(position).fullPath);
        EXPECT_EQ(remaining, row.remaining);
        ASSERT_EQ(desktop.shownBoxes.size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(desktop.shownBoxes[0].text, gbk("确实要删除选定项目？"));
            EXPECT_EQ(desktop.shownBoxes[0].caption, gbk("删除"));
        }
        if (row.asked && row.answer == 0) {
            // After a confirmed deletion the view is rebuilt, so it has as many rows as the list
            // and the selection is gone.
            EXPECT_EQ(view.rowCount(), list.count()) << view.dump();
            EXPECT_EQ(view.selected, -1);
        }
    }
}

// The row's path column is altered so that it matches no record, as if the list had changed since
// the view was filled. Nothing may be removed, but the rebuild puts the real path back in the row.
TEST_F(CommandsTest, DeleteOfARowWhosePathIsNoLongerListedStillRebuilds)
{
    addRecord("/f/a");
    refreshFileList(list, view);
    view.setCellText(0, 3, "/f/gone");
    view.selected = 0;
    onDeleteSelectedClicked(window);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(view.cellText(0, 3), "/f/a") << view.dump();
}

}  // namespace
}  // namespace quillet
