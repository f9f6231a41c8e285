/*
 * Runs the rename and undo passes on real files in temporary folders and holds their reports
 * against the disk, telling files apart by contents because names change. A test writes files,
 * lists them, plans names by a preview or by hand, runs a pass, then compares statuses, paths and
 * view cells with what is on disk. Places are read before a pass and again after it, so that a
 * failed record can be held to where its file was. Two fixtures repeat their tests on each host
 * kind; the last two tests stand outside them.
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
#include <sys/vfs.h>
#include <linux/magic.h>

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
    // Only the minimum counts, so one reading of the pair of boxes adds one to reads. The range on
    // offer is 2 to 3 characters.
    Text minimumLengthText() const override { ++reads; return "2"; }
    Text maximumLengthText() const override { return "3"; }
    // Mutable because the override that counts is const.
    mutable int reads = 0;
};

// Three files with distinct contents, so each one can be followed on disk whatever its name.
class RenamingTest : public ::testing::TestWithParam<HostKind> {
protected:
    RenamingTest()
    {
        // The host kind is set before the files are listed, so the listing and the later passes
        // meet the same kind of file system.
        files.imitate(GetParam());
        folder.write("a.txt", "contents of a");
        folder.write("b.jpg", "contents of b");
        folder.write("noext", "contents of noext");
        // Fixes the order of listing: a.txt becomes record 1, b.jpg record 2 and noext record 3.
        // contentsOf and the expected status lists count on these positions.
        files.setEntryOrder(folder.path(), {"a.txt", "b.jpg", "noext"});
        addFolderFiles(world.context, folder.text());
    }

    void rename() { renameAllFiles(world.context); }
    void undo() { undoAllRenames(world.context); }
    void preview() { previewNewNames(world.list, world.boxes, world.view); }

    // Where each file is now, by its contents.
    std::map<std::string, std::string> whereEachFileIs() const
    {
        // Contents are the key and the path is the value, which works because each file of the
        // fixture has contents of its own.
        std::map<std::string, std::string> places;
        for (const auto& [path, contents] : folder.snapshot())
            places[contents] = path;
        return places;
    }

    // Indexed by position minus one, in the order that the constructor sets: contentsOf[0] belongs
    // to record 1.
    static constexpr const char* contentsOf[] = {"contents of a", "contents of b", "contents of noext"};

    // at() throws if the contents are nowhere on disk, so a lost file ends the test instead of
    // comparing as an empty name.
    std::string nameOnDisk(int position) const { return whereEachFileIs().at(contentsOf[position - 1]); }
    std::string host(const Text& name) const { return textToUtf8(name).value_or("?"); }

    // A pass's reports must be true of the disk: "操作完成！" moved the file from source to target
    // within its folder, "操作失败！" (or no try) left it where it was; no file is lost or doubled.
    void expectStatusesTrue(bool undoPass, const std::map<std::string, std::string>& before)
    {
        const auto after = whereEachFileIs();
        // Comes first because the loop below looks contents up with at(), which throws when they
        // are missing. A fatal assertion returns from this function only, so the calling test goes
        // on to its next line.
        for (const char* contents : contentsOf)
            ASSERT_EQ(after.count(contents), 1u) << TemporaryFolder::describe(folder.snapshot());
        for (int position = 1; position <= world.list.count(); ++position) {
            const FileRecord& record = world.list.at(position);
            const std::string now = after.at(contentsOf[position - 1]);
            // Rename and undo differ only in the name a success must lead to: the new one after a
            // rename, the old one after an undo. Record 1 undone must be at a.txt again, and its
            // fullPath must say so too.
            if (record.status == RenameStatus::Succeeded) {
                EXPECT_EQ(now, host(undoPass ? record.oldName : record.newName)) << world.describe();
                EXPECT_EQ(record.fullPath, folder.text(now));
            } else {
                // Taken for Failed and NotProcessed alike: neither may have moved the file.
                EXPECT_EQ(now, before.at(contentsOf[position - 1])) << world.describe();
            }
            // View rows count from 0 and list positions from 1, so record 1 is row 0. Column 4
            // holds the status text.
            EXPECT_EQ(world.view.cellText(position - 1, 4), statusText(record.status));
        }
    }

    void renameChecked()
    {
        // Has to be read before the pass, since it is what the records that did not succeed are
        // compared with.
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

// These are values of the enum, so std::vector{ok, failed} deduces a vector of RenameStatus that
// compares directly with statuses().
constexpr RenameStatus ok = RenameStatus::Succeeded;
constexpr RenameStatus failed = RenameStatus::Failed;

TEST_P(RenamingTest, RenamesEveryFileKeepingItsExtensionAndFailsANameWithoutOne)
{
    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, ok, failed})) << world.describe() << files.describeCalls();
    EXPECT_TRUE(world.list.at(1).newName.ends_with(".txt"));
    EXPECT_TRUE(world.list.at(2).newName.ends_with(".jpg"));
    // A name without an extension still gets a planned name, ending in ".*". The record then
    // fails, and both the disk and fullPath keep "noext".
    EXPECT_TRUE(world.list.at(3).newName.ends_with(".*"));
    EXPECT_EQ(nameOnDisk(3), "noext");
    EXPECT_EQ(world.list.at(3).fullPath, folder.text("noext"));

    // One box closes the pass, with the same text although a record failed.
    ASSERT_EQ(world.desktop.shownBoxes.size(), 1u);
    EXPECT_EQ(world.desktop.shownBoxes[0].text, gbk("重命名全部完成！"));
    EXPECT_EQ(world.desktop.shownBoxes[0].flags, 0x40u);
    EXPECT_EQ(world.desktop.shownBoxes[0].caption, gbk("完成"));
}

TEST_P(RenamingTest, RenameAndUndoAlternateBetweenTheSameTwoNames)
{
    renameChecked();
    const Text firstNewName = world.list.at(1).newName;

    // The planned names stay, but the sources are gone: record 1 looks for a.txt, which now bears
    // firstNewName. The failure must leave fullPath at the name the first pass gave.
    renameChecked();  // the files no longer bear their old names
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe();
    EXPECT_EQ(world.list.at(1).fullPath, folder.text() + firstNewName);

    undoChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, ok, failed})) << world.describe();
    EXPECT_EQ(nameOnDisk(1), "a.txt");
    EXPECT_EQ(world.list.at(1).newName, firstNewName) << "undo keeps the planned name";

    undoChecked();  // already back
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe();
    EXPECT_EQ(world.list.at(1).fullPath, folder.text("a.txt"));

    // Renaming after an undo uses the name still planned in the record rather than drawing
    // another, so record 1 goes back to firstNewName.
    renameChecked();
    EXPECT_EQ(host(world.list.at(1).newName), nameOnDisk(1));
    EXPECT_EQ(world.list.at(1).newName, firstNewName);
    EXPECT_EQ(world.desktop.shownBoxes.back().text, gbk("重命名全部完成！"));
    // Each pass adds one box, in the order rename, rename, undo, undo, rename, so index 2 is the
    // first undo.
    EXPECT_EQ(world.desktop.shownBoxes[2].text, gbk("撤销全部完成！"));
}

TEST_P(RenamingTest, APreviewBetweenRenameAndUndoLeavesTheNewNames)
{
    renameChecked();
    const std::string renamedA = nameOnDisk(1);
    // The preview writes other names into the records, so undo looks for files under names that
    // they were not given. It has to fail rather than guess, and the files keep the names from the
    // rename.
    preview();
    undoChecked();
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe();
    EXPECT_EQ(nameOnDisk(1), renamedA);
}

TEST_P(RenamingTest, UndoOfOnlyPreviewedOrUnplannedRecordsChangesNothing)
{
    // Record 1 has a plan but was not renamed, so undo tries it and fails. Records 2 and 3 have no
    // plan, are not tried and keep NotProcessed, which the view shows as an empty cell.
    world.list.setNewName(1, gbk("预览.txt"));
    undoChecked();
    EXPECT_EQ(statuses(), (std::vector{failed, RenameStatus::NotProcessed, RenameStatus::NotProcessed}));
    EXPECT_EQ(world.view.cellText(1, 4), "");
    EXPECT_EQ(world.list.at(1).fullPath, folder.text("a.txt"));
}

TEST_P(RenamingTest, ATargetThatExistsIsNeverReplaced)
{
    // Planning first tells the test which target to occupy. The pass then uses the planned names
    // as they stand, so record 2 is sure to meet the file written here.
    preview();
    const Text taken = world.list.at(2).newName;
    folder.write(host(taken), "someone else's file");

    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, failed, failed})) << world.describe();
    EXPECT_EQ(folder.read(host(taken)), "someone else's file");
    EXPECT_EQ(folder.read("b.jpg"), "contents of b");
    // Record 1 has already moved and fails this time. Record 2 meets the same stranger again, and
    // must neither replace it nor be given another name.
    renameChecked();
    EXPECT_EQ(world.list.at(2).newName, taken) << "the same target is tried again";
}

TEST_P(RenamingTest, AFileMovedAfterListingFailsAndKeepsItsRecord)
{
    // Moved directly on disk, so the list still holds b.jpg. The record fails and keeps the path
    // it was listed with, instead of following the file.
    std::filesystem::rename(folder.hostPath("b.jpg"), folder.hostPath("moved.jpg"));
    rename();
    EXPECT_EQ(statuses(), (std::vector{ok, failed, failed}));
    EXPECT_EQ(world.list.at(2).fullPath, folder.text("b.jpg"));
    EXPECT_EQ(folder.read("moved.jpg"), "contents of b");
}

TEST_P(RenamingTest, ARefusedRenameFailsOnlyItsOwnRecord)
{
    for (const int error : {EACCES, EBUSY, ENAMETOOLONG, EXDEV, EINVAL, EPERM}) {
        FaultyFileSystem refusing;  // takes the place of the fixture's for this pass
        refusing.imitate(GetParam());
        // The host kinds reach a new name by different operations, so each of them is refused for
        // a.txt; otherwise a fallback could still succeed. EINVAL in particular sends even the
        // native kind on to the fallbacks.
        refusing.inject(FileOperation::RenameNoReplace, error, "a.txt");
        refusing.inject(FileOperation::Link, error, "a.txt");
        refusing.inject(FileOperation::Rename, error, "a.txt");
        // An empty new name makes the next pass draw one, so each error is met with a fresh plan
        // and not with the names of the round before.
        for (int position = 1; position <= 3; ++position)
            world.list.setNewName(position, "");
        // The undo that ends a round leaves record 2 Succeeded. Reset here, a success below can
        // only come from this round's rename.
        world.list.setStatus(2, RenameStatus::NotProcessed);

        renameChecked();
        EXPECT_EQ(statuses(), (std::vector{failed, ok, failed})) << refusing.describeCalls();
        // Gives b.jpg its old name back, so the next error starts from the same three files.
        undoChecked();
    }
}

TEST_P(RenamingTest, ANameTooLongForTheHostFailsCleanly)
{
    // A hundred pool characters are 200 bytes here but 300 in the host's UTF-8 names.
    world.boxes.minimum = "100";
    world.boxes.maximum = "100";
    // The whole folder is compared, so a placeholder or a second link left behind by a failed
    // attempt would show just as a moved file would.
    const auto before = folder.snapshot();
    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{failed, failed, failed})) << world.describe() << files.describeCalls();
    EXPECT_EQ(folder.snapshot(), before) << TemporaryFolder::describe(folder.snapshot());
    // The failed records still hold their long names, so undo does try them. It finds no such
    // files and must change nothing.
    undoChecked();
    EXPECT_EQ(folder.snapshot(), before) << TemporaryFolder::describe(folder.snapshot());

    // The same records, planned again within the host's limit, rename and come back.
    world.boxes.minimum = "2";
    world.boxes.maximum = "3";
    // Needed because a pass keeps the names already planned: without a new preview it would try
    // the same overlong names again.
    preview();
    renameChecked();
    EXPECT_EQ(statuses(), (std::vector{ok, ok, failed})) << world.describe();
    undoChecked();
    EXPECT_EQ(folder.snapshot(), before) << TemporaryFolder::describe(folder.snapshot());
}

TEST_P(RenamingTest, ReadsTheLengthsOnceBeforeTheFirstRecord)
{
    CountingLengthBoxes boxes;
    // The same list, view and desktop as the fixture's, with only the length boxes exchanged for
    // the counting ones.
    CommandContext context{world.list, world.view, world.desktop, boxes, world.dialog};
    renameAllFiles(context);
    EXPECT_EQ(boxes.reads, 1);
    for (int position = 1; position <= 2; ++position) {
        // Sizes are in bytes of the GBK text, at two bytes for each pool character: length 2 gives
        // 4 and length 3 gives 6. Record 3 is left out, as its name has no extension to split off.
        const Text randomPart(randomPartOf(world.list.at(position).newName));
        EXPECT_TRUE(randomPart.size() == 4 || randomPart.size() == 6) << randomPart;
    }
    renameAllFiles(context);
    EXPECT_EQ(boxes.reads, 2) << "read even when every record has its name";
}

std::string testNameOf(const ::testing::TestParamInfo<HostKind>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these names, and they must differ
    // within a suite. There is no default case, so a compiler that warns about unhandled
    // enumerators will point here when a kind is added.
    switch (info.param) {
    case HostKind::Native: return "Native";
    case HostKind::WithoutRenameNoReplace: return "WithoutRenameNoReplace";
    case HostKind::WithoutRenameNoReplaceOrHardLinks: return "WithoutHardLinksEither";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(OnEveryKindOfFileSystem, RenamingTest, ::testing::ValuesIn(testing::allHostKinds), testNameOf);

// Files that each hold contents of their own, followed by contents and inode through every pass,
// so a file that ends up under another file's name is seen whatever the names say.
class FollowsFilesTest : public ::testing::TestWithParam<HostKind> {
public:
    using Places = TemporaryFolder::FilesByContents;
    enum class Pass { Rename, Undo };

    // Length 1 leaves so few possible names that the names of one pass meet those of another,
    // which is the case these tests are after.
    FollowsFilesTest()
    {
        files.imitate(GetParam());
        world.boxes.minimum = "1";
        world.boxes.maximum = "1";
    }

    void writePhotos(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Pads to three digits, so 7 becomes IMG_007.jpg. Numbers must stay below 1000: with
            // four digits the subtraction of unsigned sizes wraps round and the string constructor
            // throws.
            const std::string number = std::to_string(i);
            folder.write("IMG_" + std::string(3 - number.size(), '0') + number + ".jpg", "photo #" + number);
        }
    }

    // Lists a folder's files afresh and learns which file each new record stands for.
    void listFolder(const std::string& relative = {})
    {
        addFolderFiles(world.context, folder.text(relative));
        learnOwnFiles();
    }
    void learnOwnFiles()
    {
        const Places now = places();
        // Starts after the records already known: with three entries in own it begins at position
        // 4. It must run before a pass moves the new files, because it finds them by the path in
        // the record.
        for (auto position = static_cast<int>(own.size()) + 1; position <= world.list.count(); ++position) {
            // Stays empty when no file has the record's path. passAndCheck then treats a success
            // of that record as a problem.
            std::string contents;
            for (const auto& [held, place] : now)
                if (place.path == below(world.list.at(position).fullPath))
                    contents = held;
            own.push_back(contents);
        }
    }
    void clearList()
    {
        // The list and own are matched by position, so they are emptied together. Otherwise
        // learnOwnFiles would take new records for known ones.
        world.list.clear();
        own.clear();
    }
    void removeRecord(int position)
    {
        removeFileRecord(world.list, position);
        // Removing a record moves the later ones up by one, and own has to close the same gap to
        // stay in step.
        own.erase(own.begin() + (position - 1));
    }

    Places places() const { return folder.filesByContents(); }
    std::string below(const Text& path) const
    {
        // Cuts the root and its slash off, so a record's path compares with the paths in Places:
        // the root followed by /A/1.txt gives A/1.txt. A path elsewhere gets a prefix that matches
        // no place.
        const std::string host = textToUtf8(path).value_or("?");
        const std::string root = folder.path() + "/";
        return host.starts_with(root) ? host.substr(root.size()) : "<outside> " + host;
    }

    void preview() { previewNewNames(world.list, world.boxes, world.view); }

    // Runs a pass and checks it against the disk: nothing lost, doubled or copied; each record that
    // reports "操作完成！" moved its own file, from the name the pass moves from to the one it gives;
    // every other file stayed where it was.
    void passAndCheck(Pass pass)
    {
        const Places before = places();
        (pass == Pass::Rename ? renameAllFiles : undoAllRenames)(world.context);
        const Places after = places();
        std::string problems;
        // The inode tells a moved file from a copy: a rename keeps the number, while a copy with
        // the same contents is another file with its own.
        for (const auto& [contents, place] : before) {
            if (!after.count(contents))
                problems += "  lost: " + contents + "\n";
            else if (after.at(contents).inode != place.inode)
                problems += "  another inode: " + contents + "\n";
        }
        // The loop above sees only files that were there before; the count also catches one that
        // the pass added.
        if (after.size() != before.size())
            problems += "  " + std::to_string(after.size()) + " files for " + std::to_string(before.size()) + "\n";
        std::set<std::string> moved;
        for (int position = 1; position <= world.list.count(); ++position) {
            const FileRecord& record = world.list.at(position);
            if (world.view.cellText(position - 1, 4) != statusText(record.status))
                problems += "  row " + std::to_string(position - 1) + " shows another status\n";
            // A record without a success adds nothing to moved, so the last loop will insist that
            // its file stood still.
            if (record.status != RenameStatus::Succeeded)
                continue;
            const std::string& contents = own[static_cast<std::size_t>(position - 1)];
            // A rename goes from the old name to the new one, an undo the other way; the checks
            // below are then the same for both.
            const Text& from = pass == Pass::Rename ? record.oldName : record.newName;
            const Text& to = pass == Pass::Rename ? record.newName : record.oldName;
            const std::string source = below(record.directory + from);
            const std::string target = below(record.directory + to);
            const std::string what = "  record " + std::to_string(position) + " reports " + source + " -> " + target;
            // Guards the at() calls below, which throw for unknown contents.
            if (contents.empty() || !before.count(contents) || !after.count(contents)) {
                problems += what + ", but its own file was never seen\n";
                continue;
            }
            moved.insert(contents);
            // Both ends must fit. If the record's own file was not at the source beforehand, the
            // pass moved some other file, even if the target name now looks right.
            if (before.at(contents).path != source || after.at(contents).path != target)
                problems += what + ", but its own file (" + contents + ") went from " + before.at(contents).path
                            + " to " + after.at(contents).path + "\n";
            if (record.fullPath != record.directory + to)
                problems += what + ", but its path column says " + below(record.fullPath) + "\n";
        }
        // Finds files that moved although no successful record accounts for them.
        for (const auto& [contents, place] : before)
            if (!moved.count(contents) && after.count(contents) && after.at(contents).path != place.path)
                problems += "  " + contents + " moved from " + place.path + " to " + after.at(contents).path
                            + " with no record reporting it\n";
        // The problems are gathered and reported once, so a single failure shows what happened to
        // the whole list.
        EXPECT_TRUE(problems.empty()) << testing::nameOf(GetParam()) << "\n" << problems << world.describe();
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
    // The contents of the file each record was listed for, by position.
    std::vector<std::string> own;
};

TEST_P(FollowsFilesTest, UndoGivesAnOldNameBackOnlyToTheFileRenamedForIt)
{
    // With 150 files and names of one character, many plans meet names in use on the disk.
    writePhotos(150);
    const Places start = places();
    const struct {
        const char* what;
        std::function<void(FollowsFilesTest&)> betweenRenameAndUndo;
        bool everyUndoFails;
    } sequences[] = {
        {"nothing between", [](FollowsFilesTest&) {}, false},
        {"a new preview", [](FollowsFilesTest& t) { t.preview(); }, true},
        {"rows deleted, then a new preview",
         [](FollowsFilesTest& t) {
             // Removes position 1 each time. The records behind move up, so this takes the first
             // fifty, and their renamed files stay on disk without a record.
             for (int i = 0; i < 50; ++i)
                 t.removeRecord(1);
             t.preview();
         },
         true},
        {"another program swaps its own files in under the new names",
         [](FollowsFilesTest& t) {
             // Takes every third record, 1, 4, 7 and so on. Their names now lead to strangers that
             // undo must leave alone, while the other records may still come back, so not every
             // undo has to fail.
             for (int position = 1; position <= t.world.list.count(); position += 3) {
                 const std::string name = textToUtf8(t.world.list.at(position).newName).value();
                 std::filesystem::rename(t.folder.hostPath(name), t.folder.hostPath("kept aside " + std::to_string(position)));
                 t.folder.write(name, "theirs #" + std::to_string(position));
             }
         },
         false},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // Back to the start for each sequence: the list afresh on the same files.
        for (const auto& [contents, place] : places())
            if (start.count(contents) == 0)
                std::filesystem::remove(folder.hostPath(place.path));
        // Strangers were removed just above, so start.at() finds each file that is left. places()
        // returns its own map, which the renames inside the loop do not disturb.
        for (const auto& [contents, place] : places())
            if (place.path != start.at(contents).path)
                std::filesystem::rename(folder.hostPath(place.path), folder.hostPath(start.at(contents).path));
        clearList();
        listFolder();

        preview();
        passAndCheck(Pass::Rename);
        sequence.betweenRenameAndUndo(*this);
        passAndCheck(Pass::Undo);
        // After a new preview, the planned names are not the ones the files were given, so no
        // record has anything of its own to take back.
        if (sequence.everyUndoFails) {
            for (int position = 1; position <= world.list.count(); ++position)
                EXPECT_EQ(world.list.at(position).status, failed) << position << "\n" << world.describe();
        }
    }
}

// The first rename can give one record's old name to another record's file; the second must then
// leave that file alone, and fail the record whose own file has moved on.
TEST_P(FollowsFilesTest, ARenameAfterANewPreviewMovesOnlyEachRecordsOwnFile)
{
    folder.write("云.txt", "first");
    folder.write("a.txt", "second");
    // The file 云.txt must come first: record 1 then frees the name before record 2 asks for it.
    files.setEntryOrder(folder.path(), {"云.txt", "a.txt"});
    listFolder();
    world.list.setNewName(1, gbk("山.txt"));
    world.list.setNewName(2, gbk("云.txt"));
    passAndCheck(Pass::Rename);
    ASSERT_EQ(statuses(), (std::vector{ok, ok}));

    // By now 山.txt holds "first" and 云.txt holds "second". Record 1 would move from 云.txt, which
    // is there but is record 2's file; record 2 would move from a.txt, which is gone. Both must
    // fail.
    world.list.setNewName(1, gbk("水.txt"));
    world.list.setNewName(2, gbk("火.txt"));
    const Places renamed = places();
    passAndCheck(Pass::Rename);
    EXPECT_EQ(statuses(), (std::vector{failed, failed})) << world.describe();
    EXPECT_EQ(places(), renamed);
    // Undo looks for 水.txt and 火.txt, which the failed pass did not create, so the disk stays as
    // it was.
    passAndCheck(Pass::Undo);
    EXPECT_EQ(statuses(), (std::vector{failed, failed})) << world.describe();
    EXPECT_EQ(places(), renamed);
}

// An editor saves by writing a new file and renaming it over the old one: the name is the listed
// one, the file is not, and the rename leaves it alone, however the file came into the list.
TEST_P(FollowsFilesTest, AFileReplacedSinceItWasListedIsNotRenamed)
{
    const struct {
        const char* how;
        std::function<void(FollowsFilesTest&)> list;
    } roads[] = {
        {"the folder scan", [](FollowsFilesTest& t) { t.listFolder(); }},
        {"the open-file dialog",
         [](FollowsFilesTest& t) {
             // This road does not go through listFolder, so the test has to call learnOwnFiles
             // itself once the dialog has added the record.
             t.world.desktop.chosenFiles = {t.folder.text("报告.txt")};
             addFileFromDialog(t.world.context);
             t.learnOwnFiles();
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.how);
        clearList();
        for (const auto& [contents, place] : places())
            std::filesystem::remove(folder.hostPath(place.path));
        folder.write("报告.txt", "draft");
        road.list(*this);
        ASSERT_EQ(world.list.count(), 1);
        folder.write("报告.txt.swp", "saved");
        // Renaming over an existing file replaces it, so 报告.txt now names the inode that was
        // written as the swap file. The listed file itself is gone.
        std::filesystem::rename(folder.hostPath("报告.txt.swp"), folder.hostPath("报告.txt"));

        world.list.setNewName(1, gbk("云.txt"));
        passAndCheck(Pass::Rename);
        EXPECT_EQ(statuses(), (std::vector{failed}));
        EXPECT_EQ(folder.read("报告.txt"), "saved");
        EXPECT_FALSE(folder.exists("云.txt"));
    }
}

// As an earlier run at length 1 leaves a folder: every name a single character of the pool, so
// the next run's names keep meeting the old ones.
TEST_P(FollowsFilesTest, EveryPassOnSingleCharacterNamesReportsOnlyWhatHappenedToItsOwnFile)
{
    writePhotos(150);
    listFolder();
    preview();
    passAndCheck(Pass::Rename);
    // Listing afresh turns the single characters into old names, so the next plan draws from the
    // same small pool that the files already bear.
    clearList();
    listFolder();

    preview();
    passAndCheck(Pass::Rename);
    int oldNamesTaken = 0;  // the case at stake must come up, or the rest proves nothing
    for (int position = 1; position <= world.list.count(); ++position) {
        const FileRecord& record = world.list.at(position);
        const std::string oldName = textToUtf8(record.oldName).value();
        // Counts the records whose old name is in use by a file that is not theirs, as when the
        // file listed as 云.txt has moved on and another now bears 云.txt.
        oldNamesTaken += folder.exists(oldName) && folder.read(oldName) != own[static_cast<std::size_t>(position - 1)];
    }
    EXPECT_GT(oldNamesTaken, 0) << world.describe();
    preview();
    passAndCheck(Pass::Rename);
    passAndCheck(Pass::Undo);
}

// Files of two folders listed in turn, and the first folder replaced by another of the same name
// between its two runs: the second run must not rename the newcomer's files.
TEST_P(FollowsFilesTest, AFolderReplacedBetweenTwoRunsOfItsFilesKeepsItsNewFiles)
{
    for (const char* name : {"A/1.txt", "A/2.txt", "A/3.txt", "B/b.txt"})
        folder.write(name, std::string("listed ") + name);
    files.setEntryOrder(folder.hostPath("A"), {"1.txt", "2.txt", "3.txt"});
    listFolder("A");
    listFolder("B");
    for (const char* name : {"A/4.txt", "A/5.txt", "A/6.txt"})
        folder.write(name, std::string("listed ") + name);
    files.setEntryOrder(folder.hostPath("A"), {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "6.txt"});
    // The first three files are listed already and are not added again. Folder A thus has records
    // 1 to 3 and 5 to 7, with B's record 4 between them.
    listFolder("A");
    ASSERT_EQ(world.list.count(), 7);

    bool replaced = false;
    // The pass first touches B when records 1 to 3 are done and 5 to 7 are still to come, so A is
    // swapped exactly between its two runs. The flag keeps the swap to one time.
    files.beforeCall = [&](FileOperation, const std::string& path) {
        if (replaced || path.find("/B/") == std::string::npos)
            return;
        replaced = true;
        std::filesystem::rename(folder.hostPath("A"), folder.hostPath("A-old"));
        for (const char* name : {"A/4.txt", "A/5.txt", "A/6.txt"})
            folder.write(name, std::string("newcomer ") + name);
    };
    // Not run through passAndCheck, which would report the files that the hook itself moves and
    // writes during the pass.
    renameAllFiles(world.context);
    // Without the swap, the expectations below would say nothing about a replaced folder.
    ASSERT_TRUE(replaced);

    EXPECT_EQ(statuses(), (std::vector{ok, ok, ok, ok, failed, failed, failed})) << world.describe();
    for (const char* name : {"A/4.txt", "A/5.txt", "A/6.txt"})
        EXPECT_EQ(folder.read(name), std::string("newcomer ") + name);
    for (const char* name : {"4.txt", "5.txt", "6.txt"})
        EXPECT_EQ(folder.read(std::string("A-old/") + name), std::string("listed A/") + name);
    // Seven listed files and three newcomers: none was lost or overwritten.
    EXPECT_EQ(places().size(), 10u) << TemporaryFolder::describe(folder.snapshot());
}

// A file system may give a deleted file's inode number to the next new file. A file saved under
// the new name by another program, with the renamed file gone, is not the renamed file.
TEST_P(FollowsFilesTest, AnInodeNumberUsedAgainIsNotTheRenamedFile)
{
    folder.write("a.txt", "ours");
    listFolder();
    world.list.setNewName(1, gbk("云.txt"));
    passAndCheck(Pass::Rename);
    ASSERT_EQ(statuses(), (std::vector{ok}));

    // Read while the renamed file still exists, since it is removed on the next line.
    const ino_t renamedInode = places().at("ours").inode;
    std::filesystem::remove(folder.hostPath("云.txt"));
    folder.write("云.txt", "theirs");
    // Makes 云.txt report the old inode number whatever number the disk gave it. Only that field is
    // changed, so undo has to tell the files apart by something else in the identity.
    files.reportIdentity = [&](const std::string& path, FileIdentity& identity) {
        if (path.ends_with("/云.txt"))
            identity.inode = renamedInode;
    };
    passAndCheck(Pass::Undo);
    EXPECT_EQ(statuses(), (std::vector{failed}));
    EXPECT_EQ(folder.read("云.txt"), "theirs");
    EXPECT_FALSE(folder.exists("a.txt"));
}

INSTANTIATE_TEST_SUITE_P(OnEveryKindOfFileSystem, FollowsFilesTest, ::testing::ValuesIn(testing::allHostKinds),
                         testNameOf);

// The same on a real ext4 folder, which does give the number again, unless a file made elsewhere
// at that moment takes it first: then a fresh try.
TEST(FollowsFilesOnExt4, AnInodeNumberUsedAgainIsNotTheRenamedFile)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        TemporaryFolder folder;
        // The word struct is required, because a function of the same name hides the type.
        struct statfs host {};
        if (statfs(folder.path().c_str(), &host) != 0 || host.f_type != EXT4_SUPER_MAGIC)
            GTEST_SKIP() << "the temporary folder " << folder.path() << " is not on ext4";
        folder.write("a.txt", "ours");
        CommandWorld world;
        addFolderFiles(world.context, folder.text());
        world.list.setNewName(1, gbk("云.txt"));
        renameAllFiles(world.context);
        ASSERT_EQ(world.list.at(1).status, ok);

        const ino_t renamedInode = folder.filesByContents().at("ours").inode;
        std::filesystem::remove(folder.hostPath("云.txt"));
        folder.write("云.txt", "theirs");
        // The case arises only when the new file got the old number. If not, the next attempt
        // starts with a new folder and a new list.
        if (folder.filesByContents().at("theirs").inode != renamedInode)
            continue;
        undoAllRenames(world.context);
        EXPECT_EQ(world.list.at(1).status, failed);
        EXPECT_EQ(folder.read("云.txt"), "theirs");
        EXPECT_FALSE(folder.exists("a.txt"));
        // One attempt in which the number came back is enough.
        return;
    }
    GTEST_SKIP() << "ext4 gave the new file another number on every try";
}

TEST(RenamingEmptyList, RefusesWithOneErrorBoxAndNothingElse)
{
    // Both passes have the same signature and must refuse an empty list in the same way, with the
    // same box.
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
        // The refusal comes before the length boxes are read and leaves the view's rows alone.
        EXPECT_EQ(boxes.reads, 0);
        EXPECT_EQ(world.view.deleteAllCount, 0);
    }
}

}  // namespace
}  // namespace quillet
