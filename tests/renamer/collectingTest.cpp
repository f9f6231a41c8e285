/*
 * Runs folder scans over a small tree on disk and checks which files reach the list, in what
 * order, under which paths, and how many folders were entered. The fixture builds the tree, fixes
 * the order in which folders list their entries, and passes a scripted desktop and view to the
 * scan through world.context. The desktop is pumped when a folder is entered and before it is
 * read, so pumpCount counts entered folders and onPump lets a test act in the middle of a scan. A
 * scan through addFolderFiles leaves the view alone, while one started from the browser rebuilds
 * it once unless it was cancelled or the program is ending.
 */
#include "platform/encoding.h"
#include "renamer/collecting.h"
#include "support/commandWorld.h"
#include "support/faultyFileSystem.h"
#include "support/temporaryFolder.h"
#include "ui/commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace quillet {
namespace {

using testing::CommandWorld;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::TemporaryFolder;

// Ignores every change and reports no flags: these tests call click handlers directly and check
// the list and view, not the buttons.
class NoToolBar : public ToolBar {
public:
    void addButtonState(int, int) override {}
    void removeButtonState(int, int) override {}
    int buttonState(int) const override { return 0; }
};

// A folder A holding a1 and a2, B (b1 and C with c1) and D (d1).
class CollectingTest : public ::testing::Test {
protected:
    // The host's file system promises no listing order, so the two folders with several entries
    // get a fixed one; without it the expected lists would depend on the machine. C and D hold one
    // entry each and need none. A test that adds entries to A sets the order again.
    CollectingTest()
    {
        folder.write("A/a1", "a1");
        folder.write("A/a2.txt", "a2");
        folder.write("A/B/b1", "b1");
        folder.write("A/B/C/c1", "c1");
        folder.write("A/D/d1", "d1");
        files.setEntryOrder(folder.hostPath("A"), {"a1", "a2.txt", "B", "D"});
        files.setEntryOrder(folder.hostPath("A/B"), {"b1", "C"});
    }

    // Scans without the browser, so a test that uses this sees the bare result of the walk and no
    // rebuild of the view.
    ScanOutcome scanA() { return addFolderFiles(world.context, folder.text("A")); }

    // Stands for a click that arrives while a scan is pumping. The handler is called directly, not
    // through onToolbarButtonClicked, so no button is greyed and both window callbacks can stay
    // empty.
    void clickClearAll()
    {
        MainWindowContext window{world.context, toolBar, {}, {}};
        onClearAllClicked(window);
    }
    void clickDeleteSelected()
    {
        MainWindowContext window{world.context, toolBar, {}, {}};
        onDeleteSelectedClicked(window);
    }

    // Members are destroyed from the last to the first, so world and files are gone before the
    // folder that they were working on.
    TemporaryFolder folder;
    FaultyFileSystem files;
    CommandWorld world;
    NoToolBar toolBar;
};

// The files of a folder come before anything from its subfolders, whatever the listing order;
// among files, and among subfolders, the listing order is kept.
TEST_F(CollectingTest, WalksDepthFirstInTheOrderOfTheSearch)
{
    // In the second row A lists a2.txt, B, a1, D. Both files are taken first, giving a2.txt, a1,
    // and only then is B entered. B lists C before b1, yet b1 comes before c1 for the same reason.
    // In the third row D is listed before B, so d1 precedes b1 and c1.
    const struct {
        std::vector<std::string> orderOfA;
        std::vector<std::string> orderOfB;
        std::vector<Text> expected;
    } cases[] = {
        {{"a1", "a2.txt", "B", "D"}, {"b1", "C"}, {"a1", "a2.txt", "b1", "c1", "d1"}},
        {{"a2.txt", "B", "a1", "D"}, {"C", "b1"}, {"a2.txt", "a1", "b1", "c1", "d1"}},
        {{"D", "B", "a2.txt", "a1"}, {"b1", "C"}, {"a2.txt", "a1", "d1", "b1", "c1"}},
    };
    for (const auto& row : cases) {
        // A new world for each row starts with an empty list and a pump count of zero, so the 4
        // expected below belongs to this row alone.
        CommandWorld scanned;
        // A record that was there before the scan must keep its place at the front. Its path lies
        // outside the tree, so it cannot be taken for a duplicate of a scanned file.
        scanned.list.append({"listed", "", "*", "/elsewhere/listed", "/elsewhere/", RenameStatus::NotProcessed});
        files.setEntryOrder(folder.hostPath("A"), row.orderOfA);
        files.setEntryOrder(folder.hostPath("A/B"), row.orderOfB);

        EXPECT_EQ(addFolderFiles(scanned.context, folder.text("A")), ScanOutcome::Finished);

        std::vector<Text> expected = {"listed"};
        expected.insert(expected.end(), row.expected.begin(), row.expected.end());
        EXPECT_EQ(scanned.oldNames(), expected) << scanned.describe();
        EXPECT_EQ(scanned.desktop.pumpCount, 4) << "one pump for each of A, B, C and D";
    }
}

// The directory keeps its closing slash, so directory and oldName joined give fullPath. The
// extension is stored without its dot, and a name with no dot gets "*".
TEST_F(CollectingTest, BuildsEachRecordFromItsFolderAndName)
{
    scanA();
    // Positions count from 1. The assertion stops the test here if records are missing, before
    // at() is asked for them.
    ASSERT_EQ(world.list.count(), 5) << world.describe();
    const FileRecord& a2 = world.list.at(2);
    EXPECT_EQ(a2.oldName, "a2.txt");
    EXPECT_EQ(a2.newName, "");
    EXPECT_EQ(a2.extension, "txt");
    EXPECT_EQ(a2.directory, folder.text("A/"));
    EXPECT_EQ(a2.fullPath, folder.text("A/a2.txt"));
    EXPECT_EQ(a2.status, RenameStatus::NotProcessed);
    EXPECT_EQ(world.list.at(1).extension, "*");
    // The order is a1, a2.txt, b1, c1, d1, which puts c1 at position 4.
    EXPECT_EQ(world.list.findPath(folder.text("A/B/C/c1")), 4);
}

// The same folder is chosen once without and once with a closing slash. Both must give the same
// paths, because duplicates are recognised by the path text: "A//a1" would count as a different
// file from "A/a1".
TEST_F(CollectingTest, BrowserAppendsOneSeparatorAndRefreshesOnce)
{
    for (const Text& chosen : {folder.text("A"), folder.text("A/")}) {
        CommandWorld browsed;
        browsed.desktop.folders.push_back(chosen);
        EXPECT_EQ(addFolderFromBrowser(browsed.context), ScanOutcome::Finished);
        ASSERT_EQ(browsed.list.count(), 5);
        EXPECT_EQ(browsed.list.at(1).directory, folder.text("A/")) << chosen;
        EXPECT_EQ(browsed.list.at(1).fullPath, folder.text("A/a1")) << chosen;
        // Four folders are scanned but the view is rebuilt once, after the scan, not once per
        // folder.
        EXPECT_EQ(browsed.view.deleteAllCount, 1);
        EXPECT_EQ(browsed.view.rows.size(), 5u) << browsed.view.dump();
        EXPECT_EQ(browsed.desktop.browserInstructions, std::vector<Text>{gbk("请选择一个文件夹：")});
    }
}

// With no folder queued the scripted browser behaves as cancelled. The outcome is still Finished,
// since ProgramEnding is kept for a scan cut short by the program's end; the untouched counters
// show that no scan or rebuild took place.
TEST_F(CollectingTest, CancelledBrowserChangesNothing)
{
    EXPECT_EQ(addFolderFromBrowser(world.context), ScanOutcome::Finished);
    EXPECT_EQ(world.list.count(), 0);
    EXPECT_EQ(world.view.deleteAllCount, 0);
    EXPECT_EQ(world.desktop.pumpCount, 0);
}

// A leading dot keeps the scan out of a subfolder, but it excludes neither a file nor the folder
// that the user picked.
TEST_F(CollectingTest, PassesOverDotFoldersButNotDotFilesOrAChosenDotFolder)
{
    folder.write(".chosen/.hidden", "h");
    folder.write(".chosen/.git/config", "g");
    folder.write(".chosen/.git/objects/x", "x");
    folder.write(".chosen/sub/.env", "e");
    addFolderFiles(world.context, folder.text(".chosen"));
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{".hidden", ".env"})) << world.describe();
    // The two pumps are for .chosen and sub. Since .git is never entered, objects below it is not
    // reached either.
    EXPECT_EQ(world.desktop.pumpCount, 2);
}

// A link to a folder is followed like a folder, but a folder already entered in this scan is
// skipped under whatever path it turns up again. That is what ends the loops made by "up", which
// leads from C back to A, and "self", which leads from D to D.
TEST_F(CollectingTest, EntersLinksToFoldersButNeverALoopTwice)
{
    folder.write("outside/o1", "o1");
    folder.makeLink("A/toOutside", folder.hostPath("outside"));
    folder.makeLink("A/B/C/up", "../..");   // back to A
    folder.makeLink("A/D/self", ".");
    files.setEntryOrder(folder.hostPath("A"), {"a1", "a2.txt", "B", "D", "toOutside"});

    scanA();
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{"a1", "a2.txt", "b1", "c1", "d1", "o1"})) << world.describe();
    // The file is listed under the path through the link, not under the link's target.
    EXPECT_EQ(world.list.at(6).fullPath, folder.text("A/toOutside/o1"));
    // Entered are A, B, C, D and outside. Neither looping link adds a pump.
    EXPECT_EQ(world.desktop.pumpCount, 5);
}

// d00 to d11, each with one file and two links, x and y, to the next: 2^12 - 1 paths lead to the
// twelve files.
TEST_F(CollectingTest, EntersEachFolderOnceHoweverManyLinksJoinOnIt)
{
    constexpr int levels = 12;
    // Two digits keep the names uniform: name("d", 3) gives "d03" and name("file", 3) gives
    // "file03".
    const auto name = [](const char* stem, int level) {
        char text[16];
        std::snprintf(text, sizeof text, "%s%02d", stem, level);
        return std::string(text);
    };
    for (int level = 0; level < levels; ++level) {
        folder.write(name("d", level) + "/" + name("file", level), "f");
        // The last folder gets no links, so the chain ends there. A link's target is resolved from
        // the folder that holds the link, hence the "../" in front of the next folder's name.
        if (level + 1 < levels) {
            folder.makeLink(name("d", level) + "/x", "../" + name("d", level + 1));
            folder.makeLink(name("d", level) + "/y", "../" + name("d", level + 1));
        }
    }
    // Ends the scan once it has entered more folders than there are, so a scan that follows every
    // path fails here at once instead of listing them all.
    world.desktop.onPump = [&](int pump) {
        if (pump > levels)
            world.desktop.ending = true;
    };

    EXPECT_EQ(addFolderFiles(world.context, folder.text("d00")), ScanOutcome::Finished);
    ASSERT_EQ(world.list.count(), levels) << world.describe();
    EXPECT_EQ(world.desktop.pumpCount, levels);
    // The chosen folder's own file comes first, which puts the file of level n at position n + 1.
    // The loop below relies on this when it takes at(level) as the parent's record.
    EXPECT_EQ(world.list.at(1).fullPath, folder.text("d00/file00"));
    for (int level = 1; level < levels; ++level) {
        const FileRecord& record = world.list.at(level + 1);
        EXPECT_EQ(record.oldName, name("file", level));
        // Each folder is listed under the path that reached it first: its parent's, one link on.
        const Text& parent = world.list.at(level).directory;
        // No listing order is set for these folders, so either link may be met first and both
        // spellings are accepted.
        EXPECT_TRUE(record.directory == parent + "x/" || record.directory == parent + "y/") << world.describe();
    }
}

// When a folder can be reached by two paths, the one met first in the walk names its files and the
// later one adds nothing.
TEST_F(CollectingTest, TheFirstPathThatReachesAFolderIsTheOneListed)
{
    // In the first row L is listed before its target B, so B's files appear as L/b1 and L/C/c1 and
    // B itself is then skipped. The second row swaps the two and B's own path wins. In the third,
    // C has already been entered through B by the time D is read, so D/toC brings nothing.
    const struct {
        const char* link;
        const char* target;
        std::vector<std::string> orderOfA;
        std::vector<std::string> expected;
    } cases[] = {
        {"A/L", "B", {"a1", "a2.txt", "L", "B", "D"}, {"a1", "a2.txt", "L/b1", "L/C/c1", "D/d1"}},
        {"A/L", "B", {"a1", "a2.txt", "B", "L", "D"}, {"a1", "a2.txt", "B/b1", "B/C/c1", "D/d1"}},
        {"A/D/toC", "../B/C", {"a1", "a2.txt", "B", "D"}, {"a1", "a2.txt", "B/b1", "B/C/c1", "D/d1"}},
        // The chosen folder itself, reached again from below it.
        {"A/D/back", "..", {"a1", "a2.txt", "B", "D"}, {"a1", "a2.txt", "B/b1", "B/C/c1", "D/d1"}},
    };
    for (const auto& row : cases) {
        // Each row needs its own tree, or the link of the row before would still be in it. The
        // fixture's folder is not used here.
        TemporaryFolder tree;
        for (const char* file : {"A/a1", "A/a2.txt", "A/B/b1", "A/B/C/c1", "A/D/d1"})
            tree.write(file, "x");
        tree.makeLink(row.link, row.target);
        files.setEntryOrder(tree.hostPath("A"), row.orderOfA);
        CommandWorld scanned;

        EXPECT_EQ(addFolderFiles(scanned.context, tree.text("A")), ScanOutcome::Finished);

        std::vector<Text> paths;
        for (int position = 1; position <= scanned.list.count(); ++position)
            paths.push_back(scanned.list.at(position).fullPath);
        std::vector<Text> expected;
        for (const std::string& path : row.expected)
            expected.push_back(tree.text("A/" + path));
        EXPECT_EQ(paths, expected) << row.link << "\n" << scanned.describe();
        // Four real folders mean four pumps, however many paths lead to them.
        EXPECT_EQ(scanned.desktop.pumpCount, 4) << row.link;
    }
}

// Identity serves to recognise a folder seen before. If it cannot be read, the folder is entered
// all the same: losing the files of B would be worse than missing a repeat.
TEST_F(CollectingTest, AFolderWhoseIdentityCannotBeReadIsStillScanned)
{
    files.inject(FileOperation::Identify, EACCES, "/B");
    scanA();
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{"a1", "a2.txt", "b1", "c1", "d1"})) << world.describe();
    EXPECT_EQ(world.desktop.pumpCount, 4);
}

// Files already listed keep their old positions, and the scan appends just the missing ones.
TEST_F(CollectingTest, AddingAgainAppendsOnlyWhatIsNew)
{
    addFolderFiles(world.context, folder.text("A/B"));
    ASSERT_EQ(world.oldNames(), (std::vector<Text>{"b1", "c1"}));

    // Each opening of the browser takes one entry, so A is queued twice, once for each call below.
    world.desktop.folders = {folder.text("A"), folder.text("A")};
    addFolderFromBrowser(world.context);
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{"b1", "c1", "a1", "a2.txt", "d1"})) << world.describe();

    const int pumpsBefore = world.desktop.pumpCount;
    addFolderFromBrowser(world.context);
    EXPECT_EQ(world.list.count(), 5);
    // All four folders are entered again although nothing new is found. Entered folders are
    // remembered for one scan, while listed files are remembered by the list.
    EXPECT_EQ(world.desktop.pumpCount - pumpsBefore, 4);
    // The scan of B at the start went through addFolderFiles and caused no rebuild, so the two
    // come from the browser calls.
    EXPECT_EQ(world.view.deleteAllCount, 2) << "the second scan still rebuilds the view";
}

// An unreadable folder ends neither the scan nor the outcome Finished; it merely contributes no
// files. B fails by an injected error, D because it has vanished.
TEST_F(CollectingTest, AFolderThatCannotBeReadCountsAsEmpty)
{
    files.inject(FileOperation::ListFolder, EACCES, "/A/B");
    world.desktop.onPump = [&](int pump) {
        // The pumps are A, B, D. C is known only from reading B, which fails, so D is the third
        // folder and not the fourth. Its name was collected when A was read, so the walk still
        // tries to enter it.
        if (pump == 3)  // entering D: it goes before it is read
            std::filesystem::remove_all(folder.hostPath("A/D"));
    };
    EXPECT_EQ(scanA(), ScanOutcome::Finished);
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{"a1", "a2.txt"})) << world.describe();
    EXPECT_EQ(world.desktop.pumpCount, 3) << "B and D are entered, C below the unreadable B is not";
}

// Clear All looks at the rows in the view, not at the list. During a first scan the view is still
// empty, so the click does nothing and all files stay; with rows shown it removes the earlier
// record and also a1 and a2.txt, which no row shows yet.
TEST_F(CollectingTest, ClearingDuringAScanKeepsOnlyWhatComesAfter)
{
    const struct {
        bool viewHadRows;
        std::vector<Text> expected;
    } cases[] = {
        {false, {"a1", "a2.txt", "b1", "c1", "d1"}},  // nothing shown, nothing to clear
        {true, {"b1", "c1", "d1"}},
    };
    for (const auto& row : cases) {
        // Both rows of the table share the fixture's world, so the list and the view are emptied
        // together before each run.
        world.list.clear();
        world.view.deleteAllRows();
        if (row.viewHadRows) {
            world.list.append({"earlier", "", "*", "/elsewhere/earlier", "/elsewhere/", RenameStatus::NotProcessed});
            refreshFileList(world.list, world.view);
        }
        // The count must start at zero again, or pump 2 would not be the entry into B in the
        // second run.
        world.desktop.pumpCount = 0;
        world.desktop.onPump = [&](int pump) {
            if (pump == 2)  // entering B
                clickClearAll();
        };
        world.desktop.folders = {folder.text("A")};
        addFolderFromBrowser(world.context);
        EXPECT_EQ(world.oldNames(), row.expected) << world.describe();
        EXPECT_EQ(world.view.rows.size(), row.expected.size()) << world.view.dump();
    }
}

// Whether a file is new is decided against the list as it stands when the scan reaches it. The
// click deletes b1 while A is being entered, leaving c1; the scan then adds a1 and a2.txt, finds
// b1 unlisted and appends it, skips c1 and adds d1.
TEST_F(CollectingTest, DeletingDuringAScanLetsTheScanFindTheFileAgain)
{
    addFolderFiles(world.context, folder.text("A/B"));
    // Deleting works from the selected row, so the view must show the records before a row can be
    // selected.
    refreshFileList(world.list, world.view);
    world.view.selected = 0;  // b1
    bool deleted = false;
    world.desktop.onPump = [&](int) {
        // The exchange sets the flag before the click is made, so the deletion happens at the
        // first pump and at no later one.
        if (!std::exchange(deleted, true))
            clickDeleteSelected();
    };
    scanA();
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{"c1", "a1", "a2.txt", "b1", "d1"})) << world.describe();
}

// The ending flag is seen right after the pump, before B is read. Records already collected stay
// in the list, but the rebuild that follows a finished scan is left out.
TEST_F(CollectingTest, StopsAtOnceWhenTheProgramEnds)
{
    world.desktop.folders = {folder.text("A")};
    world.desktop.onPump = [&](int pump) {
        if (pump == 2)
            world.desktop.ending = true;
    };
    EXPECT_EQ(addFolderFromBrowser(world.context), ScanOutcome::ProgramEnding);
    EXPECT_EQ(world.desktop.pumpCount, 2);
    EXPECT_EQ(world.oldNames(), (std::vector<Text>{"a1", "a2.txt"}));
    EXPECT_EQ(world.view.deleteAllCount, 0) << "the view of a gone window is not touched";
}

TEST_F(CollectingTest, OpenFileDialogAddsAChosenFileOnceAndAlwaysRefreshes)
{
    const Text a1 = folder.text("A/a1");
    // Five openings meet four queued answers: a1 is added, its repeat is refused, A1 is added, the
    // empty name adds nothing, and the last opening finds the queue empty and counts as cancelled.
    // The fixture writes no file called A1.
    world.desktop.chosenFiles = {a1, a1, folder.text("A/A1"), ""};
    for (int opening = 0; opening < 5; ++opening)
        addFileFromDialog(world.context);

    ASSERT_EQ(world.list.count(), 2) << world.describe();
    const FileRecord& record = world.list.at(1);
    EXPECT_EQ(record.oldName, "a1");
    EXPECT_EQ(record.extension, "*");
    EXPECT_EQ(record.directory, folder.text("A/"));
    EXPECT_EQ(record.fullPath, a1);
    EXPECT_EQ(world.list.at(2).oldName, "A1") << "a path that differs in case is another file";
    EXPECT_EQ(world.view.deleteAllCount, 5) << "rebuilt after every opening, the cancelled one included";

    ASSERT_EQ(world.desktop.dialogsShown.size(), 5u);
    const CommonDialog& first = world.desktop.dialogsShown[0];
    EXPECT_EQ(first.title, gbk("选择一个文件"));
    EXPECT_EQ(first.filter, gbk("所有文件（*.*）|*.*"));
    EXPECT_TRUE(first.fileMustExist && first.pathMustExist && first.hideReadOnly);
    EXPECT_EQ(first.fileName, "");
    // The command keeps one dialog in its context, so the name chosen last is still set at the
    // next opening. The first dialog, checked above, therefore starts with an empty name.
    EXPECT_EQ(world.desktop.dialogsShown[1].fileName, a1) << "the last chosen file opens the next dialog";
}

}  // namespace
}  // namespace quillet
