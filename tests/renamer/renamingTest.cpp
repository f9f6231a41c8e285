/*
 * Runs rename, preview and undo passes over real files in a temporary folder and checks what the
 * list, the view and the message boxes report against what is on disk. RenamingTest follows three
 * files by their distinct contents. UndoFollowsFilesTest follows 150 files by contents and inode,
 * to show that undo never hands a record's old name to some other file. Both fixtures imitate a
 * kind of host before listing the folder, so the same expectations hold for whichever way of
 * renaming that host offers. A check first notes where the files are, then runs the pass, then
 * compares, because a failed record is judged by its file's earlier place.
 */
#include "platform/encoding.h"
#include "renamer/collecting.h"
#include "renamer/randomNames.h"
#include "renamer/renaming.h"
#include "support/commandWorld.h"
#include "support/faultyFileSystem.h"
#include "support/temporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace quillet {
namespace {

using testing::CommandWorld;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::HostKind;
using testing::TemporaryFolder;

// Length boxes that count how often they are read.
class CountingLengthBoxes : public LengthBoxes {
public:
    // Only this getter counts, so reading the pair of boxes once adds one to reads, not two. The
    // counter is mutable because the getters are const.
    Text minimumLengthText() const override { ++reads; return "2"; }
    Text maximumLengthText() const override { return "3"; }
    mutable int reads = 0;
};

// Three files with distinct contents, so each one can be followed on disk whatever its name.
class RenamingTest : public ::testing::TestWithParam<HostKind> {
protected:
    RenamingTest()
    {
        files.imitate(GetParam());
        folder.write("a.txt", "contents of a");
        folder.write("b.jpg", "contents of b");
        folder.write("noext", "contents of noext");
        // Pins the listing order, so that positions 1, 2 and 3 are a.txt, b.jpg and noext.
        // contentsOf and nameOnDisk find a record's file by that order and would look at the wrong
        // file without it.
        files.setEntryOrder(folder.path(), {"a.txt", "b.jpg", "noext"});
        addFolderFiles(world.context, folder.text());
    }

    void rename() { renameAllFiles(world.context); }
    void undo() { undoAllRenames(world.context); }
    void preview() { previewNewNames(world.list, world.boxes, world.view); }

    // Where each file is now, by its contents.
    std::map<std::string, std::string> whereEachFileIs() const
    {
        // Turns the snapshot round, from path to contents into contents to path. This works only
        // while the contents differ, since files with equal contents would share one entry.
        std::map<std::string, std::string> places;
        for (const auto& [path, contents] : folder.snapshot())
            places[contents] = path;
        return places;
    }

    static constexpr const char* contentsOf[] = {"contents of a", "contents of b", "contents of noext"};

    // List positions start at 1 and the array at 0, so position 2 looks up "contents of b". If no
    // file holds those contents, at() throws and the test fails.
    std::string nameOnDisk(int position) const { return whereEachFileIs().at(contentsOf[position - 1]); }
    // A name with no UTF-8 form becomes "?", which shows up as a mismatch in the comparison
    // instead of an exception.
    std::string host(const Text& name) const { return textToUtf8(name).value_or("?"); }

    // A pass's reports must be true of the disk: "操作完成！" moved the file from source to target
    // within its folder, "操作失败！" (or no try) left it where it was; no file is lost or doubled.
    void expectStatusesTrue(bool undoPass, const std::map<std::string, std::string>& before)
    {
        const auto after = whereEachFileIs();
        // A failed ASSERT_EQ leaves this helper at once, so the at() lookups below run only when
        // the three contents are present.
        for (const char* contents : contentsOf)
            ASSERT_EQ(after.count(contents), 1u) << TemporaryFolder::describe(folder.snapshot());
        for (int position = 1; position <= world.list.count(); ++position) {
            const FileRecord& record = world.list.at(position);
            const std::string now = after.at(contentsOf[position - 1]);
            if (record.status == RenameStatus::Succeeded) {
                // The direction of the pass decides which name the file must bear: the old one
                // after an undo, the planned one after a rename. fullPath must have moved along
                // with it.
                EXPECT_EQ(now, host(undoPass ? record.oldName : record.newName)) << world.describe();
                EXPECT_EQ(record.fullPath, folder.text(now));
            } else {
                EXPECT_EQ(now, before.at(contentsOf[position - 1])) << world.describe();
            }
            // View rows start at 0, one below the list position, and column 4 holds the status. It
            // is compared for records the pass did not process too.
            EXPECT_EQ(world.view.cellText(position - 1, 4), statusText(record.status));
        }
    }

    void renameChecked()
    {
        const auto before = whereEachFileIs();
        rename();
        expectStatusesTrue(false, before);
    }
    void undoChecked()
    {
        const auto before = whereEachFileIs();
        undo();
        expectStatusesTrue(true, before);
    }

    std::vector<RenameStatus> statuses() const
    {
        std::vector<RenameStatus> result;
        for (int position = 1; position <= world.list.count(); ++position)
            result.push_back(world.list.at(position).status);
        return result;
    }

    TemporaryFolder folder;
    FaultyFileSystem files;
    CommandWorld world;
};

constexpr RenameStatus ok = RenameStatus::Succeeded;
constexpr RenameStatus failed = RenameStatus::Failed;

TEST_P(RenamingTest, RenamesEveryFileKeepingItsExtensionAndFailsANameWithoutOne)
{
    // No preview comes first, so the rename pass itself has to plan the names. The file noext has
    // the extension "*", which makes its planned name end in ".*", and that record must fail.
    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, ok, failed})) << world.describe() << files.describeCalls();
    EXPECT_TRUE(world.list.at(1).newName.ends_with(".txt"));
    EXPECT_TRUE(world.list.at(2).newName.ends_with(".jpg"));
    EXPECT_TRUE(world.list.at(3).newName.ends_with(".*"));
    EXPECT_EQ(nameOnDisk(3), "noext");
    EXPECT_EQ(world.list.at(3).fullPath, folder.text("noext"));

    // The pass ends with a single box, the completion message, even though one of the three
    // records failed.
    ASSERT_EQ(world.desktop.shownBoxes.size(), 1u);
    EXPECT_EQ(world.desktop.shownBoxes[0].text, gbk("重命名全部完成！"));
    EXPECT_EQ(world.desktop.shownBoxes[0].flags, 0x40u);
    EXPECT_EQ(world.desktop.shownBoxes[0].caption, gbk("完成"));
}

TEST_P(RenamingTest, RenameAndUndoAlternateBetweenTheSameTwoNames)
{
    renameChecked();
    const Text firstNewName = world.list.at(1).newName;

    renameChecked();  // the files no longer bear their old names
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe();
    // The failed repeat must leave fullPath on the name the file now bears, not set it back to the
    // old one.
    EXPECT_EQ(world.list.at(1).fullPath, folder.text() + firstNewName);

    undoChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, ok, failed})) << world.describe();
    EXPECT_EQ(nameOnDisk(1), "a.txt");
    EXPECT_EQ(world.list.at(1).newName, firstNewName) << "undo keeps the planned name";

    undoChecked();  // already back
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe();
    EXPECT_EQ(world.list.at(1).fullPath, folder.text("a.txt"));

    renameChecked();
    EXPECT_EQ(host(world.list.at(1).newName), nameOnDisk(1));
    EXPECT_EQ(world.list.at(1).newName, firstNewName);
    EXPECT_EQ(world.desktop.shownBoxes.back().text, gbk("重命名全部完成！"));
    // Each pass shows one box, so index 2 belongs to the third pass, the first undo, after the two
    // renames at 0 and 1.
    EXPECT_EQ(world.desktop.shownBoxes[2].text, gbk("撤销全部完成！"));
}

TEST_P(RenamingTest, APreviewBetweenRenameAndUndoLeavesTheNewNames)
{
    renameChecked();
    const std::string renamedA = nameOnDisk(1);
    // The preview gives the records fresh planned names that no file bears. Undo goes by the
    // planned name, so it finds nothing to move and the files stay under the names from the
    // rename.
    preview();
    undoChecked();
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe();
    EXPECT_EQ(nameOnDisk(1), renamedA);
}

TEST_P(RenamingTest, UndoOfOnlyPreviewedOrUnplannedRecordsChangesNothing)
{
    // Only record 1 gets a planned name, and no file bears it, so its undo is tried and fails.
    // Records 2 and 3 have no planned name and are passed over, which leaves their status cells
    // empty.
    world.list.setNewName(1, gbk("预览.txt"));
    undoChecked();
    EXPECT_EQ(statuses(), (std::vector{failed, RenameStatus::NotProcessed, RenameStatus::NotProcessed}));
    EXPECT_EQ(world.view.cellText(1, 4), "");
    EXPECT_EQ(world.list.at(1).fullPath, folder.text("a.txt"));
}

TEST_P(RenamingTest, ATargetThatExistsIsNeverReplaced)
{
    // Planning ahead makes the target of record 2 known, so a foreign file can be put there before
    // the pass runs.
    preview();
    const Text taken = world.list.at(2).newName;
    folder.write(host(taken), "someone else's file");

    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, failed, failed})) << world.describe();
    EXPECT_EQ(folder.read(host(taken)), "someone else's file");
    EXPECT_EQ(folder.read("b.jpg"), "contents of b");
    // In this second pass record 2 already has a planned name. The pass must keep it and fail
    // again, not draw another to get round the obstacle.
    renameChecked();
    EXPECT_EQ(world.list.at(2).newName, taken) << "the same target is tried again";
}

TEST_P(RenamingTest, AFileMovedAfterListingFailsAndKeepsItsRecord)
{
    std::filesystem::rename(folder.hostPath("b.jpg"), folder.hostPath("moved.jpg"));
    rename();
    EXPECT_EQ(statuses(), (std::vector{ok, failed, failed}));
    // The record keeps the path it was listed with; the pass does not go looking for the file
    // under its present name.
    EXPECT_EQ(world.list.at(2).fullPath, folder.text("b.jpg"));
    EXPECT_EQ(folder.read("moved.jpg"), "contents of b");
}

TEST_P(RenamingTest, ARefusedRenameFailsOnlyItsOwnRecord)
{
    for (const int error : {EACCES, EBUSY, ENAMETOOLONG, EXDEV, EINVAL, EPERM}) {
        FaultyFileSystem refusing;  // takes the place of the fixture's for this pass
        refusing.imitate(GetParam());
        // The same error is set for three operations, so that a.txt is refused whichever of them
        // the imitated host leads the rename to use.
        refusing.inject(FileOperation::RenameNoReplace, error, "a.txt");
        refusing.inject(FileOperation::Link, error, "a.txt");
        refusing.inject(FileOperation::Rename, error, "a.txt");
        // A rename pass keeps a planned name that is already there. Emptying the names makes it
        // plan new ones for each error.
        for (int position = 1; position <= 3; ++position)
            world.list.setNewName(position, "");
        // The undo of the previous round left this record Succeeded. Resetting it means the ok
        // below can come only from this pass.
        world.list.setStatus(2, RenameStatus::NotProcessed);

        renameChecked();
        EXPECT_EQ(statuses(), (std::vector{failed, ok, failed})) << refusing.describeCalls();
        // Brings b.jpg back to its old name, which the next error's round needs as its source.
        undoChecked();
    }
}

TEST_P(RenamingTest, ANameTooLongForTheHostFailsCleanly)
{
    // A hundred pool characters are 200 bytes here but 300 in the host's UTF-8 names.
    world.boxes.minimum = "100";
    world.boxes.maximum = "100";
    // With ".txt" the name comes to 304 bytes in UTF-8, above the 255 bytes that common file
    // systems allow for one name. The snapshot covers paths and contents, so a leftover or
    // half-moved file would show.
    const auto before = folder.snapshot();
    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe() << files.describeCalls();
    EXPECT_EQ(folder.snapshot(), before) << TemporaryFolder::describe(folder.snapshot());
    undoChecked();
    EXPECT_EQ(folder.snapshot(), before) << TemporaryFolder::describe(folder.snapshot());

    // The same records, planned again within the host's limit, rename and come back.
    world.boxes.minimum = "2";
    world.boxes.maximum = "3";
    // Changing the boxes is not enough, since a rename pass would keep the overlong planned names.
    // The preview replaces them with parts of two or three characters, at most 9 bytes in UTF-8
    // before the extension.
    preview();
    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, ok, failed})) << world.describe();
    undoChecked();
    EXPECT_EQ(folder.snapshot(), before) << TemporaryFolder::describe(folder.snapshot());
}

TEST_P(RenamingTest, ReadsTheLengthsOnceBeforeTheFirstRecord)
{
    CountingLengthBoxes boxes;
    // Shares the fixture's list, view, desktop and dialog, and swaps in only the counting boxes.
    CommandContext context{world.list, world.view, world.desktop, boxes, world.dialog};
    renameAllFiles(context);
    EXPECT_EQ(boxes.reads, 1);
    for (int position = 1; position <= 2; ++position) {
        const Text randomPart(randomPartOf(world.list.at(position).newName));
        // Pool characters take two bytes, so the lengths 2 and 3 from the boxes give 4 or 6 bytes.
        EXPECT_TRUE(randomPart.size() == 4 || randomPart.size() == 6) << randomPart;
    }
    renameAllFiles(context);
    EXPECT_EQ(boxes.reads, 2) << "read even when every record has its name";
}

std::string testNameOf(const ::testing::TestParamInfo<HostKind>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these suffixes, and they must
    // differ from one another.
    switch (info.param) {
    case HostKind::Native: return "Native";
    case HostKind::WithoutRenameNoReplace: return "WithoutRenameNoReplace";
    case HostKind::WithoutRenameNoReplaceOrHardLinks: return "WithoutHardLinksEither";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(OnEveryKindOfFileSystem, RenamingTest, ::testing::ValuesIn(testing::allHostKinds), testNameOf);

// A hundred and fifty files, each with its own contents and followed by its inode, so a file that
// ends up under another file's name is seen whatever the names say.
class UndoFollowsFilesTest : public ::testing::TestWithParam<HostKind> {
public:
    // Must stay well below the 351 one-character parts the pool offers: a rename and a fresh
    // preview together use up to 300.
    static constexpr int fileCount = 150;

    using Places = TemporaryFolder::FilesByContents;

    UndoFollowsFilesTest()
    {
        files.imitate(GetParam());
        for (int i = 0; i < fileCount; ++i) {
            // Pads the number to three digits: 7 gives IMG_007.jpg, 42 gives IMG_042.jpg and 149
            // gives IMG_149.jpg.
            const std::string name = "IMG_" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + ".jpg";
            folder.write(name, "photo #" + std::to_string(i));
        }
        // Taken before any pass, this is the fixed record of which contents belong to which old
        // name. Later checks and the reset between sequences rely on it.
        start = folder.filesByContents();
        addFolderFiles(world.context, folder.text());
        // One-character names make collisions likely. After a new preview a record may be planned
        // a name that another record's file still bears on disk, and undo must not take that file
        // for its own.
        world.boxes.minimum = "1";
        world.boxes.maximum = "1";
    }

    Places places() const { return folder.filesByContents(); }

    // The record's own file: the one that bore its old name when it was listed.
    std::string contentsOfRecord(int position) const
    {
        // Searches the starting places, not the present ones, so the answer stays the same however
        // the files have moved. A record whose old name was not there at the start gives an empty
        // string.
        const std::string oldName = textToUtf8(world.list.at(position).oldName).value();
        for (const auto& [contents, place] : start)
            if (place.path == oldName)
                return contents;
        return {};
    }

    // Nothing lost, doubled or copied; each undo that reports "操作完成！" gave that very file its
    // own old name back, and every other file stayed where it was.
    void undoAndCheck(const Places& before)
    {
        // The caller takes the earlier places just before this call, so files that were swapped in
        // or set aside in between count as present and must survive too.
        undoAllRenames(world.context);
        const auto after = places();
        std::string problems;
        for (const auto& [contents, place] : before) {
            if (!after.count(contents))
                problems += "  lost: " + contents + "\n";
            else if (after.at(contents).inode != place.inode)
                problems += "  another inode: " + contents + "\n";
        }
        if (after.size() != before.size())
            problems += "  " + std::to_string(after.size()) + " files for " + std::to_string(before.size()) + "\n";
        // Collects the contents of files that a successful record claims to have moved. Whatever
        // is not in it must still be at its earlier path, which the last loop checks.
        std::set<std::string> givenBack;
        for (int position = 1; position <= world.list.count(); ++position) {
            const FileRecord& record = world.list.at(position);
            if (record.status != RenameStatus::Succeeded)
                continue;
            const std::string own = contentsOfRecord(position);
            const std::string oldName = textToUtf8(record.oldName).value();
            givenBack.insert(own);
            if (!after.count(own) || after.at(own).path != oldName)
                problems += "  record " + std::to_string(position) + " reports " + oldName + " given back, but "
                            + oldName + " holds " + folder.read(oldName) + "\n";
        }
        for (const auto& [contents, place] : before)
            if (!givenBack.count(contents) && after.count(contents) && after.at(contents).path != place.path)
                problems += "  " + contents + " moved from " + place.path + " to " + after.at(contents).path
                            + " with no record reporting it\n";
        // Problems are gathered into one text and reported once, so a failure shows the whole
        // picture instead of stopping at the first file.
        EXPECT_TRUE(problems.empty()) << testing::nameOf(GetParam()) << "\n" << problems << world.describe();
    }

    TemporaryFolder folder;
    FaultyFileSystem files;
    CommandWorld world;
    Places start;
};

TEST_P(UndoFollowsFilesTest, GivesAnOldNameBackOnlyToTheFileRenamedForIt)
{
    // everyUndoFails adds a demand that no record succeeds. Where it is false the statuses are
    // left open, and undoAndCheck still holds them to what happened on disk.
    const struct {
        const char* what;
        std::function<void(UndoFollowsFilesTest&)> betweenRenameAndUndo;
        bool everyUndoFails;
    } sequences[] = {
        {"nothing between", [](UndoFollowsFilesTest&) {}, false},
        {"a new preview", [](UndoFollowsFilesTest& t) { previewNewNames(t.world.list, t.world.boxes, t.world.view); },
         true},
        {"rows deleted, then a new preview",
         [](UndoFollowsFilesTest& t) {
             // Removing position 1 shifts the rest down, so fifty rounds drop the first fifty
             // records and leave 100. Their files stay on disk under the new names, while the
             // names become free for the next preview to plan again.
             for (int i = 0; i < 50; ++i)
                 removeFileRecord(t.world.list, 1);
             previewNewNames(t.world.list, t.world.boxes, t.world.view);
         },
         true},
        {"another program swaps its own files in under the new names",
         [](UndoFollowsFilesTest& t) {
             // Takes positions 1, 4, 7 and so on up to 148, which is 50 files. The renamed file
             // moves aside and a different one, with its own contents and inode, takes its name,
             // so the name alone would mislead an undo.
             for (int position = 1; position <= t.world.list.count(); position += 3) {
                 const std::string name = textToUtf8(t.world.list.at(position).newName).value();
                 std::filesystem::rename(t.folder.hostPath(name), t.folder.hostPath("kept aside " + std::to_string(position)));
                 t.folder.write(name, "theirs #" + std::to_string(position));
             }
         },
         false},
    };
    // The strangers' files are deleted before the original ones go back, so none can sit on a
    // starting name. places() returns its own map, so changing the folder inside the loops does
    // not disturb them.
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // Back to the start for each sequence: the list afresh on the same files.
        for (const auto& [contents, place] : places())
            if (start.count(contents) == 0)
                std::filesystem::remove(folder.hostPath(place.path));
        for (const auto& [contents, place] : places())
            if (place.path != start.at(contents).path)
                std::filesystem::rename(folder.hostPath(place.path), folder.hostPath(start.at(contents).path));
        world.list.clear();
        addFolderFiles(world.context, folder.text());

        previewNewNames(world.list, world.boxes, world.view);
        renameAllFiles(world.context);
        sequence.betweenRenameAndUndo(*this);
        // places() is called here, after the step in between, so that step's own changes are not
        // blamed on the undo.
        undoAndCheck(places());
        if (sequence.everyUndoFails) {
            for (int position = 1; position <= world.list.count(); ++position)
                EXPECT_EQ(world.list.at(position).status, failed) << position << "\n" << world.describe();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OnEveryKindOfFileSystem, UndoFollowsFilesTest, ::testing::ValuesIn(testing::allHostKinds),
                         testNameOf);

TEST(RenamingEmptyList, RefusesWithOneErrorBoxAndNothingElse)
{
    // Both passes must refuse in the same way. Each gets a fresh world, so the one box counted
    // below is its own.
    for (const auto pass : {&renameAllFiles, &undoAllRenames}) {
        CommandWorld world;
        CountingLengthBoxes boxes;
        CommandContext context{world.list, world.view, world.desktop, boxes, world.dialog};
        world.view.insertRow(-1, "1");  // a row the list does not hold is not counted
        pass(context);
        ASSERT_EQ(world.desktop.shownBoxes.size(), 1u);
        EXPECT_EQ(world.desktop.shownBoxes[0].text, gbk("请先添加文件！"));
        EXPECT_EQ(world.desktop.shownBoxes[0].flags, 0x10u);
        EXPECT_EQ(world.desktop.shownBoxes[0].caption, gbk("错误"));
        // Neither the length boxes nor the view may be touched, so the refusal has to come before
        // the lengths are read and the rows rebuilt.
        EXPECT_EQ(boxes.reads, 0);
        EXPECT_EQ(world.view.deleteAllCount, 0);
    }
}

}  // namespace
}  // namespace quillet
