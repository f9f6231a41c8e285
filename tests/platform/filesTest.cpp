/*
 * Checks the file layer's renaming, folder search and folder identity on real files in temporary
 * folders. A FaultyFileSystem in scope stands between the layer and the disk: it makes chosen
 * operations fail, imitates hosts that lack a way of renaming, runs a hook before calls and counts
 * them. The layer is never handed that object, so it has to exist, with its faults set, before the
 * call under test. Most rename tests compare the folder's contents before and after, so a lost,
 * doubled or swapped file shows whatever the return value says. The search tests compare the names
 * given and, where reuse matters, how often the folder was read.
 */
#include "platform/encoding.h"
#include "platform/files.h"
#include "support/faultyFileSystem.h"
#include "support/temporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quillet {
namespace {

using testing::allHostKinds;
using testing::FaultyFileSystem;
using testing::HostKind;
using testing::FileOperation;
using testing::TemporaryFolder;

// What every rename must keep, whatever fails on the way: on true the file has moved and nothing
// else changed; on false the disk is exactly as it was.
void expectRenamedOrUntouched(bool renamed, const TemporaryFolder::Snapshot& before,
                              const TemporaryFolder::Snapshot& after, const std::string& source,
                              const std::string& target, const std::string& trace)
{
    // The expected disk is worked out from the old one, not from what the layer reports: for
    // "a.txt" to "新名字.txt" the entry moves to the new key with its contents, and all other entries
    // must match exactly.
    TemporaryFolder::Snapshot expected = before;
    // A successful rename to the same name changes nothing. Without the second condition the erase
    // below would remove the only entry, and a correct result would count as a loss.
    if (renamed && source != target) {
        // Indexing a missing source would quietly insert an empty entry, so a "success" for a file
        // that never existed is stopped here. The assertion leaves only this helper; the calling
        // test goes on.
        ASSERT_TRUE(expected.count(source)) << trace;
        expected[target] = expected[source];
        expected.erase(source);
    }
    EXPECT_EQ(after, expected) << trace << "saw:\n" << TemporaryFolder::describe(after) << "calls:\n";
}

// One rename to attempt in the folder made by fillFolder. The field succeeds holds for a run
// without faults; under a fault only the state of the disk is judged.
struct Situation {
    const char* what;
    std::string source;
    std::string target;
    bool succeeds;
};

// The two same-name rows show that equal names are no shortcut to true: the file must exist. The
// "?" source does exist in the folder, so its refusal comes from the name and not from a missing
// file. The long name has 304 bytes, beyond the 255 that common Linux file systems take.
const std::vector<Situation> situations = {
    {"free target", "a.txt", "新名字.txt", true},
    {"name with colons", "10:30 meeting: notes.txt", "会议.txt", true},
    {"target exists", "a.txt", "b.txt", false},
    {"source missing", "gone.txt", "新名字.txt", false},
    {"target name holds *", "a.txt", "新名字.*", false},
    {"target name holds ?", "a.txt", "新?.txt", false},
    {"source name holds ?", "what?.txt", "新名字.txt", false},
    {"same name: it bears it already", "a.txt", "a.txt", true},
    {"same name, no such file", "gone.txt", "gone.txt", false},
    {"target name too long", "a.txt", std::string(300, 'x') + ".txt", false},
};

// All contents differ, so a snapshot shows a swapped or overwritten file even when the names look
// right. "gone.txt" must never be added here, since the situations rely on its absence, and
// "b.txt" must stay as the occupied target.
void fillFolder(const TemporaryFolder& folder)
{
    folder.write("a.txt", "contents of a\n");
    folder.write("b.txt", "contents of b\n");
    folder.write("10:30 meeting: notes.txt", "notes\n");
    folder.write("what?.txt", "a Linux name\n");
}

// Each host kind meets 10 situations with 55 faults each: none, and then 6 stages times 9 errors.
// That is 550 renames per host kind, each in a fresh folder so that no leftover reaches the next
// one.
TEST(RenameFile, NeverReplacesDeletesOrLosesAFile)
{
    // These are the steps of all three ways to rename: the rename that refuses to replace, link
    // and unlink, and an exclusively created placeholder with a plain rename over it.
    // IdentifyEntry is the look at which file a name leads to. A new step in the layer needs an
    // entry here to be covered.
    const std::vector<FileOperation> stages = {FileOperation::RenameNoReplace, FileOperation::Link,
                                               FileOperation::Unlink,          FileOperation::CreateExclusive,
                                               FileOperation::Rename,          FileOperation::IdentifyEntry};
    // The list mixes errors that mean "this way does not exist here", such as EINVAL and ENOSYS
    // for the rename without replacing, with plain refusals such as EACCES. The first kind sends
    // the layer on to another way, the second must end the attempt.
    const int errors[] = {EACCES, EBUSY, ENAMETOOLONG, EXDEV, EPERM, EIO, EINVAL, ENOSYS, EOPNOTSUPP};

    for (const HostKind backend : allHostKinds) {
        for (const Situation& situation : situations) {
            // No fault first, then one failure at every stage the layer may reach.
            std::vector<std::pair<FileOperation, int>> faults = {{FileOperation::ListFolder, 0}};
            for (const FileOperation stage : stages)
                for (const int error : errors)
                    faults.emplace_back(stage, error);

            // The first pair has error 0, which stands for no fault, so its stage is not used.
            for (const auto& [stage, error] : faults) {
                TemporaryFolder folder;
                fillFolder(folder);
                FaultyFileSystem files;
                if (error != 0)
                    files.inject(stage, error, {}, 1);
                files.imitate(backend);
                // Taken after the folder is filled and right before the rename, so any difference
                // found later was made by the rename.
                const auto before = folder.snapshot();

                const bool renamed = renameFile(folder.text(situation.source), folder.text(situation.target));

                const std::string trace = std::string(testing::nameOf(backend)) + ", " + situation.what + ", fault "
                                          + (error ? std::strerror(error) : "none") + "\n" + files.describeCalls();
                // Not const, because one leftover is accepted and taken out before the comparison.
                // If "a.txt" was linked to "新名字.txt" and the layer then could not identify the old
                // name, both names hold "contents of a". Dropping the new one gives the old
                // snapshot again. The conditions are narrow on purpose: no unlink was tried, the
                // target was not there before, and its contents are the source's.
                auto after = folder.snapshot();
                // Where the layer cannot tell which file an old name leads to after the link, it
                // keeps both names rather than risk taking away the only one.
                if (!renamed && stage == FileOperation::IdentifyEntry && files.callCount(FileOperation::Link) > 0
                    && files.callCount(FileOperation::Unlink) == 0 && !before.count(situation.target)
                    && after.count(situation.target) && after.at(situation.target) == before.at(situation.source))
                    after.erase(situation.target);
                expectRenamedOrUntouched(renamed, before, after, situation.source, situation.target, trace);
                // Under a fault either result is allowed. EINVAL from the first stage can still
                // end in success through a link, and a fault at a stage the layer never reaches
                // changes nothing. Only a run without faults has a fixed answer.
                if (error == 0) {
                    EXPECT_EQ(renamed, situation.succeeds) << trace;
                }
            }
        }
    }
}

// Covers the two hosts where a rename takes several steps and so has something to clean up. Both
// faults are set without the limit of one used above, so the attempt to tidy up meets them as
// well.
TEST(RenameFile, LosesNothingWhenEveryCleanUpFailsToo)
{
    for (const HostKind backend : {HostKind::WithoutRenameNoReplace, HostKind::WithoutRenameNoReplaceOrHardLinks}) {
        TemporaryFolder folder;
        fillFolder(folder);
        FaultyFileSystem files;
        // With hard links, the new name is made and the old one then cannot be removed. Without
        // them, the placeholder is made, the rename over it fails, and the placeholder cannot be
        // removed either.
        files.inject(FileOperation::Unlink, EBUSY);
        files.inject(FileOperation::Rename, EXDEV);
        files.imitate(backend);

        EXPECT_FALSE(renameFile(folder.text("a.txt"), folder.text("新名字.txt"))) << testing::nameOf(backend);

        // The user's file is still where it was; at worst a second name of it or our empty
        // placeholder stays behind.
        const auto after = folder.snapshot();
        EXPECT_EQ(folder.read("a.txt"), "contents of a\n") << files.describeCalls();
        EXPECT_EQ(folder.read("b.txt"), "contents of b\n");
        // The lookup throws if the name is absent, so the test also requires the leftover to be
        // there. It may be a second name of the file or an empty placeholder, but no other
        // contents.
        EXPECT_TRUE(after.at("新名字.txt") == "contents of a\n" || after.at("新名字.txt").empty())
            << TemporaryFolder::describe(after);
    }
}

// The gap between looking at the target and taking it cannot be closed by a check beforehand. The
// step that creates the name must itself refuse an existing one, and that is what each case
// provokes.
TEST(RenameFile, LeavesAFileThatAppearsAtTheTargetMidWay)
{
    // Another program makes the target between our steps: it must win, untouched.
    const struct {
        HostKind backend;
        FileOperation appearsBefore;
    } cases[] = {
        {HostKind::WithoutRenameNoReplace, FileOperation::Link},
        {HostKind::WithoutRenameNoReplaceOrHardLinks, FileOperation::CreateExclusive},
    };
    // Each host is paired with the operation by which it first claims the target name, so the
    // foreign file turns up at the last possible moment.
    for (const auto& [backend, appearsBefore] : cases) {
        TemporaryFolder folder;
        fillFolder(folder);
        FaultyFileSystem files;
        files.imitate(backend);
        // The init capture gives the hook its own copy of the structured binding, which not every
        // compiler lets a lambda capture by name.
        files.beforeCall = [&, appearsBefore = appearsBefore](FileOperation operation, const std::string&) {
            if (operation == appearsBefore)
                folder.write("新名字.txt", "theirs\n");
        };

        EXPECT_FALSE(renameFile(folder.text("a.txt"), folder.text("新名字.txt"))) << testing::nameOf(backend) << files.describeCalls();
        EXPECT_EQ(folder.read("新名字.txt"), "theirs\n");
        EXPECT_EQ(folder.read("a.txt"), "contents of a\n");
    }
}

// An editor saves through a temporary file and a rename: the old name then leads to the new
// version. Between our link and our unlink that must not be taken for our file.
TEST(RenameFile, KeepsANewVersionSavedUnderTheOldNameMidWay)
{
    TemporaryFolder folder;
    fillFolder(folder);
    FaultyFileSystem files;
    files.imitate(HostKind::WithoutRenameNoReplace);
    // Two flags place the save exactly: linked says the link call has been reached, and saved
    // keeps the hook from saving a second time.
    bool linked = false;
    bool saved = false;
    files.beforeCall = [&](FileOperation operation, const std::string&) {
        // This check comes before linked is updated. The hook runs ahead of each operation, so on
        // the link call itself the flag is still false and the save waits for the next operation,
        // when the link has been made. In the other order the save would come before the link, and
        // the link would then lead to the new version.
        if (linked && !saved) {
            saved = true;
            folder.write("a.txt.tmp", "the new version\n");
            // The standard library's rename replaces "a.txt", so the old name now leads to a
            // different file, while the linked name keeps the first one alive.
            std::filesystem::rename(folder.hostPath("a.txt.tmp"), folder.hostPath("a.txt"));
        }
        linked = linked || operation == FileOperation::Link;
    };

    EXPECT_FALSE(renameFile(folder.text("a.txt"), folder.text("新名字.txt"))) << files.describeCalls();
    // Without this the test could pass for the wrong reason: if no operation followed the link, no
    // save would have taken place.
    ASSERT_TRUE(saved) << files.describeCalls();
    EXPECT_EQ(folder.read("a.txt"), "the new version\n") << TemporaryFolder::describe(folder.snapshot());
    // The version it replaced keeps the second name: nothing of either is lost.
    EXPECT_EQ(folder.read("新名字.txt"), "contents of a\n") << TemporaryFolder::describe(folder.snapshot());
    EXPECT_EQ(folder.read("b.txt"), "contents of b\n");
}

// Reads the identity from the host directly, so the layer's own answer is checked against an
// independent one. lstat describes a link itself and does not follow it. Its result has no birth
// time, hence noBirthTime in that place.
FileIdentity identityOf(const std::string& hostPath)
{
    struct stat status {};
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that returns
    // void. On failure the zeroed status is still defined to read.
    EXPECT_EQ(lstat(hostPath.c_str(), &status), 0) << hostPath;
    return {status.st_dev, status.st_ino, noBirthTime};
}

// The rename moves only the file expected, tells which file it moved, and moves only that one back.
TEST(RenameFile, MovesOnlyTheFileExpectedBothWays)
{
    for (const HostKind backend : allHostKinds) {
        TemporaryFolder folder;
        fillFolder(folder);
        FaultyFileSystem files;
        files.imitate(backend);
        // Both identities are taken before anything moves; afterwards the names alone would no
        // longer tell which file is which.
        const FileIdentity a = identityOf(folder.hostPath("a.txt"));
        const FileIdentity b = identityOf(folder.hostPath("b.txt"));
        const std::string trace = std::string(testing::nameOf(backend)) + "\n";

        // Another file under the name, or none: nothing moves.
        const auto untouched = folder.snapshot();
        // "b.txt" exists and the target is free, so only the mismatch with a's identity can stop
        // this rename.
        EXPECT_EQ(renameFileIfStill(folder.text(), "b.txt", gbk("新名字.txt"), a), std::nullopt) << trace;
        EXPECT_EQ(renameFileIfStill(folder.text(), "gone.txt", gbk("新名字.txt"), a), std::nullopt) << trace;
        EXPECT_EQ(folder.snapshot(), untouched) << trace << TemporaryFolder::describe(folder.snapshot());

        // The returned identity, not the one taken at the start, is used for the way back, as a
        // caller that keeps it for an undo would do.
        const std::optional<FileIdentity> moved = renameFileIfStill(folder.text(), "a.txt", gbk("新名字.txt"), a);
        ASSERT_TRUE(moved) << trace << files.describeCalls();
        EXPECT_TRUE(isSameFile(a, *moved)) << trace;
        // "a.txt" is gone after the move, so repeating the rename finds no file. The next call has
        // the right file under the right name and fails only because the target is taken.
        EXPECT_EQ(renameFileIfStill(folder.text(), "a.txt", gbk("别的.txt"), a), std::nullopt) << trace;
        EXPECT_EQ(renameFileIfStill(folder.text(), "b.txt", gbk("新名字.txt"), b), std::nullopt) << trace;

        // Someone else's file under the name: it stays, and so does ours elsewhere.
        std::filesystem::rename(folder.hostPath("新名字.txt"), folder.hostPath("moved.txt"));
        folder.write("新名字.txt", "someone else's\n");
        const auto before = folder.snapshot();
        EXPECT_FALSE(renameFileIfStill(folder.text(), gbk("新名字.txt"), "a.txt", *moved)) << trace;
        EXPECT_EQ(folder.snapshot(), before) << trace << TemporaryFolder::describe(folder.snapshot());

        // Clears the foreign file away first and then puts ours back under its planned name, so
        // that the way back can succeed below.
        std::filesystem::remove(folder.hostPath("新名字.txt"));
        std::filesystem::rename(folder.hostPath("moved.txt"), folder.hostPath("新名字.txt"));
        // The right identity under a name that does not exist must not send the layer looking for
        // the file elsewhere.
        EXPECT_FALSE(renameFileIfStill(folder.text(), "gone.txt", "a.txt", *moved)) << trace;
        EXPECT_TRUE(renameFileIfStill(folder.text(), gbk("新名字.txt"), "a.txt", *moved)) << trace << files.describeCalls();
        EXPECT_EQ(folder.read("a.txt"), "contents of a\n");
        // The file itself has come back, not a copy of it: a copy would have the same contents but
        // another inode number.
        EXPECT_EQ(identityOf(folder.hostPath("a.txt")), a);
        EXPECT_FALSE(folder.exists("新名字.txt"));
    }
}

// On this host the layer first creates an empty file to hold the target name and then renames over
// it. If that rename fails, the placeholder is to be removed, but only while it is still the
// layer's own empty file.
TEST(RenameFile, KeepsWhateverReplacedItsPlaceholder)
{
    TemporaryFolder folder;
    fillFolder(folder);
    FaultyFileSystem files;
    files.imitate(HostKind::WithoutRenameNoReplaceOrHardLinks);
    files.inject(FileOperation::Rename, EBUSY);
    // The hook writes just before the rename that is set to fail, so the clean-up that follows
    // finds contents where it left none.
    files.beforeCall = [&](FileOperation operation, const std::string&) {
        if (operation == FileOperation::Rename)
            folder.write("新名字.txt", "written into the placeholder by someone\n");
    };

    EXPECT_FALSE(renameFile(folder.text("a.txt"), folder.text("新名字.txt"))) << files.describeCalls();
    EXPECT_EQ(folder.read("新名字.txt"), "written into the placeholder by someone\n");
    EXPECT_EQ(folder.read("a.txt"), "contents of a\n");
}

// Files of several folders, renamed in an order that moves between them and back, each within
// its own folder: every one ends up under its new name in its own folder and nowhere else.
TEST(RenameFile, RenamesWithinTheRightFolderWhenTheFolderChangesBetweenCalls)
{
    struct Row {
        std::string folder;
        std::string from;
        std::string to;
    };
    // Names recur on purpose: "a.jpg" is a source in four folders and "春.jpg" a target in three.
    // Renaming in the folder of an earlier call would then miss the file, hit a taken name or move
    // the wrong one. "照片/照片" has the same last part as its parent, and the empty folder name
    // stands for the temporary folder itself.
    const std::vector<Row> rows = {
        {"照片", "a.jpg", "春.jpg"}, {"照片", "b.jpg", "秋.jpg"}, {"文档 2", "a.jpg", "夏.jpg"},
        {"照片", "c.jpg", "冬.jpg"}, {"照片/照片", "a.jpg", "春.jpg"}, {"", "根.txt", "本.txt"},
        {"文档 2", "b.jpg", "春.jpg"}, {"photos", "a.jpg", "秋.jpg"},
    };
    // Call by call, and in a pass that keeps the folder of the last call open.
    for (const bool inAPass : {false, true}) {
        TemporaryFolder folder;
        // The contents record where a file came from: "a.jpg" in "照片" holds "照片a.jpg". Files with
        // equal names can thus be told apart after the renames.
        for (const Row& row : rows)
            folder.write((row.folder.empty() ? "" : row.folder + "/") + row.from, row.folder + row.from + "\n");
        {
            // The optional lets one loop body serve both runs. Its block ends the pass before the
            // folder is examined.
            std::optional<FolderPass> pass;
            if (inAPass)
                pass.emplace();
            for (const Row& row : rows) {
                const std::string prefix = row.folder.empty() ? "" : row.folder + "/";
                EXPECT_TRUE(renameFile(folder.text(prefix + row.from), folder.text(prefix + row.to))) << prefix + row.from;
            }
        }
        TemporaryFolder::Snapshot expected;
        for (const Row& row : rows)
            expected[(row.folder.empty() ? "" : row.folder + "/") + row.to] = row.folder + row.from + "\n";
        TemporaryFolder::Snapshot after = folder.snapshot();
        // The snapshot lists folders too, marked by "<folder>" as their contents. The expected map
        // holds only files, so the folders are dropped before comparing.
        std::erase_if(after, [](const auto& entry) { return entry.second == "<folder>"; });
        EXPECT_EQ(after, expected) << (inAPass ? "in a pass\n" : "") << TemporaryFolder::describe(after);
    }
}

// Matters most for the way through a hard link: if it followed the symbolic link, "连接.txt" would
// become a second name of "real.txt" and no longer a link.
TEST(RenameFile, RenamesALinkItselfNotWhatItPointsAt)
{
    for (const HostKind backend : allHostKinds) {
        TemporaryFolder folder;
        folder.write("real.txt", "real\n");
        folder.makeLink("link.txt", "real.txt");
        FaultyFileSystem files;
        files.imitate(backend);

        EXPECT_TRUE(renameFile(folder.text("link.txt"), folder.text("连接.txt"))) << testing::nameOf(backend) << files.describeCalls();
        const auto after = folder.snapshot();
        EXPECT_EQ(after, (TemporaryFolder::Snapshot{{"real.txt", "real\n"}, {"连接.txt", "<link to real.txt>"}}))
            << testing::nameOf(backend) << "\n" << TemporaryFolder::describe(after);
    }
}

// Which way the layer takes, by what the file system answers on the way; each way must end with
// the file under its new name, and a refusal must not be taken as a cue to try another way.
TEST(RenameFile, TakesEachFallbackOnlyWhenTheFileSystemLacksTheWay)
{
    // An error of 0 injects nothing and leaves the answer to the real file system. The "native"
    // row therefore needs a temporary folder whose file system has the rename without replacing,
    // and the rows that end in a link need hard links.
    const struct {
        const char* what;
        int noReplaceError;
        int linkError;
        bool renamed;
        std::vector<FileOperation> reached;
        std::vector<FileOperation> notReached;
    } cases[] = {
        {"native", 0, 0, true, {FileOperation::RenameNoReplace}, {FileOperation::Link, FileOperation::Rename}},
        {"flag refused", EINVAL, 0, true, {FileOperation::Link, FileOperation::Unlink}, {FileOperation::Rename}},
        {"old kernel", ENOSYS, 0, true, {FileOperation::Link, FileOperation::Unlink}, {FileOperation::Rename}},
        {"no hard links", EINVAL, EPERM, true, {FileOperation::CreateExclusive, FileOperation::Rename}, {}},
        {"links not supported", ENOSYS, EOPNOTSUPP, true, {FileOperation::CreateExclusive, FileOperation::Rename}, {}},
        {"target exists", EEXIST, 0, false, {}, {FileOperation::Link, FileOperation::Rename}},
        {"access denied", EACCES, 0, false, {}, {FileOperation::Link, FileOperation::Rename}},
        {"not permitted", EPERM, 0, false, {}, {FileOperation::Link, FileOperation::Rename}},
        {"busy", EBUSY, 0, false, {}, {FileOperation::Link, FileOperation::Rename}},
        {"other device", EXDEV, 0, false, {}, {FileOperation::Link, FileOperation::Rename}},
        {"name too long", ENAMETOOLONG, 0, false, {}, {FileOperation::Link, FileOperation::Rename}},
        {"link target exists", EINVAL, EEXIST, false, {}, {FileOperation::CreateExclusive, FileOperation::Rename}},
        {"link access denied", EINVAL, EACCES, false, {}, {FileOperation::CreateExclusive, FileOperation::Rename}},
        {"link other device", EINVAL, EXDEV, false, {}, {FileOperation::CreateExclusive, FileOperation::Rename}},
    };
    // The same error can mean different things by stage. EPERM from the rename without replacing
    // is a refusal and ends the attempt, while EPERM from the link means there are no hard links
    // and leads to the placeholder. With EINVAL and then EPERM, the file still arrives through
    // CreateExclusive and Rename.
    for (const auto& c : cases) {
        TemporaryFolder folder;
        fillFolder(folder);
        FaultyFileSystem files;
        if (c.noReplaceError != 0)
            files.inject(FileOperation::RenameNoReplace, c.noReplaceError);
        if (c.linkError != 0)
            files.inject(FileOperation::Link, c.linkError);
        const auto before = folder.snapshot();

        const bool renamed = renameFile(folder.text("a.txt"), folder.text("新名字.txt"));

        const std::string trace = std::string(c.what) + "\n" + files.describeCalls();
        EXPECT_EQ(renamed, c.renamed) << trace;
        expectRenamedOrUntouched(renamed, before, folder.snapshot(), "a.txt", "新名字.txt", trace);
        // The result alone would not show which way was taken, so the operations are counted. A
        // refusal that still led to another way would show up in notReached even if that way
        // failed as well.
        for (const FileOperation operation : c.reached)
            EXPECT_GT(files.callCount(operation), 0) << trace;
        for (const FileOperation operation : c.notReached)
            EXPECT_EQ(files.callCount(operation), 0) << trace;
    }
}

// Every name a search gives until it ends.
std::vector<Text> allEntries(const Text& pattern, int mask, bool filesOnly, FileSearch& search)
{
    std::vector<Text> names;
    // The first call carries the pattern and starts the search; an empty pattern asks for the next
    // name of the same search. An empty name ends it, whether the folder is exhausted or could not
    // be read.
    for (Text name = findFileEntry(pattern, mask, filesOnly, search); !name.empty();
         name = findFileEntry({}, mask, filesOnly, search))
        names.push_back(name);
    return names;
}

// A folder is read in no fixed order, so the names are compared without one. A multiset, unlike a
// set, still shows a name that was given twice.
std::multiset<Text> asSet(const std::vector<Text>& names)
{
    return {names.begin(), names.end()};
}

TEST(FindFileEntry, FiltersFilesAndFoldersAndEndsClosed)
{
    TemporaryFolder folder;
    folder.write("plain", "");
    folder.write("with.dot.txt", "");
    folder.write(".hidden", "");
    folder.write("中文名.txt", "");
    folder.makeFolder("sub");
    folder.makeFolder(".dotted");
    // The three links cover the cases that differ: one to a folder counts as a folder, while one
    // to a file and one that leads nowhere count as files.
    folder.makeLink("toSub", "sub");
    folder.makeLink("toFile", "plain");
    folder.makeLink("broken", "nowhere");
    const Text pattern = folder.text() + "*.*";

    FileSearch search;
    // The pattern "*.*" must match names without a dot as well, such as "plain", and names that
    // begin with one.
    EXPECT_EQ(asSet(allEntries(pattern, 0, true, search)),
              asSet({"plain", "with.dot.txt", ".hidden", gbk("中文名.txt"), "toFile", "broken"}));
    EXPECT_FALSE(search.isOpen());
    // Continuing a search that has ended gives "" again; it neither starts over nor fails.
    EXPECT_EQ(findFileEntry({}, 0, true, search), "");

    EXPECT_EQ(asSet(allEntries(pattern, fileAttributeDirectory, false, search)),
              asSet({".", "..", "sub", ".dotted", "toSub"}));
    EXPECT_FALSE(search.isOpen());

    // A mask that shares no bit with a folder's attributes lets no folder through.
    EXPECT_EQ(asSet(allEntries(pattern, 1, false, search)), asSet({}));
}

TEST(FindFileEntry, ANewPatternStartsOverAndOtherPatternsMatchNames)
{
    TemporaryFolder folder;
    folder.write("a.txt", "");
    folder.write("b.txt", "");
    folder.write("c.jpg", "");

    FileSearch search;
    // Takes one name and leaves the search open, so the next pattern meets a search that is only
    // part way through.
    EXPECT_FALSE(findFileEntry(folder.text() + "*.*", 0, true, search).empty());
    EXPECT_EQ(asSet(allEntries(folder.text() + "*.txt", 0, true, search)), asSet({"a.txt", "b.txt"}));
    EXPECT_EQ(asSet(allEntries(folder.text() + "*", 0, true, search)), asSet({"a.txt", "b.txt", "c.jpg"}));
}

// A folder's file pass and its folder pass read it once; any other start reads it afresh.
TEST(FindFileEntry, ReadsAFolderOnceForTwoPassesThatFollowEachOther)
{
    TemporaryFolder folder;
    folder.write("a.txt", "");
    folder.makeFolder("sub");
    const Text pattern = folder.text() + "*.*";
    // The number of reads is counted over the whole row, the first file pass included. With
    // another pattern between, that makes 3: the files, the "*.txt" search and the folders.
    struct Row {
        const char* what;
        std::function<void(FileSearch&)> between;  // after the file pass, before the folder pass
        int reads;
    };
    const std::vector<Row> rows = {
        {"one pass after the other", [](FileSearch&) {}, 1},
        {"closed between", [](FileSearch& search) { closeFileSearch(search); }, 2},
        {"another pattern between", [&](FileSearch& search) { allEntries(folder.text() + "*.txt", 0, true, search); }, 3},
        // The second file pass would give "a.txt" again, whose name went with the first: it reads
        // afresh, and so does the folder pass after it, since that one was left part way.
        {"left part way", [&](FileSearch& search) { EXPECT_EQ(findFileEntry(pattern, 0, true, search), "a.txt"); }, 3},
    };
    // Each row gets its own FaultyFileSystem, so its count of folder reads starts at zero.
    for (const Row& row : rows) {
        FaultyFileSystem files;
        FileSearch search;
        EXPECT_EQ(asSet(allEntries(pattern, 0, true, search)), asSet({"a.txt"})) << row.what;
        row.between(search);
        EXPECT_EQ(asSet(allEntries(pattern, fileAttributeDirectory, false, search)), asSet({".", "..", "sub"}))
            << row.what;
        EXPECT_EQ(files.callCount(FileOperation::ListFolder), row.reads) << row.what << "\n" << files.describeCalls();
        EXPECT_FALSE(search.isOpen()) << row.what;
    }
}

// Names are handed over, not copied: a second search that would meet one again reads the folder
// afresh and gives every name whole.
TEST(FindFileEntry, ASecondPassGivesNamesTheFirstHandedOverWhole)
{
    TemporaryFolder folder;
    folder.write("a.txt", "");
    folder.write("中文名.txt", "");
    folder.makeFolder("sub");
    const Text pattern = folder.text() + "*.*";
    const Text chinese = gbk("中文名.txt");
    // Every entry that is no folder carries the archive attribute.
    constexpr int archive = 32;
    struct Pass {
        int attributeMask;
        bool filesOnly;
    };
    struct Row {
        const char* what;
        Pass first;
        Pass second;
        std::multiset<Text> secondGives;
        int reads;
    };
    // Reuse depends on whether the passes can meet the same name, not on whether their arguments
    // differ. Files and then folders share none and need 1 read, in either order. Files and then
    // archived entries differ in both arguments but give the same two names, so they need 2.
    const Row rows[] = {
        {"files, then folders", {0, true}, {fileAttributeDirectory, false}, {".", "..", "sub"}, 1},
        {"files twice", {0, true}, {0, true}, {"a.txt", chinese}, 2},
        {"files, then archived entries", {0, true}, {archive, false}, {"a.txt", chinese}, 2},
        {"folders, then files", {fileAttributeDirectory, false}, {0, true}, {"a.txt", chinese}, 1},
        {"folders twice", {fileAttributeDirectory, false}, {fileAttributeDirectory, false}, {".", "..", "sub"}, 2},
    };
    for (const Row& row : rows) {
        FaultyFileSystem files;
        FileSearch search;
        // The names are dropped here: only the state in which the first pass leaves the search
        // matters.
        allEntries(pattern, row.first.attributeMask, row.first.filesOnly, search);
        EXPECT_EQ(asSet(allEntries(pattern, row.second.attributeMask, row.second.filesOnly, search)), row.secondGives)
            << row.what;
        EXPECT_EQ(files.callCount(FileOperation::ListFolder), row.reads) << row.what << "\n" << files.describeCalls();
    }
}

TEST(FindFileEntry, GivesNothingForAFolderThatCannotBeRead)
{
    TemporaryFolder folder;
    folder.write("locked/a.txt", "");
    folder.write("gone/a.txt", "");
    FaultyFileSystem files;
    // The third argument limits a fault to paths with that name, so each folder gets its own
    // error. "locked" and "gone" exist on the disk and fail only through the fault, while
    // "missing" has no fault and is truly absent.
    files.inject(FileOperation::ListFolder, EACCES, "locked");
    files.inject(FileOperation::ListFolder, ENOENT, "gone");
    files.inject(FileOperation::ListFolder, ENAMETOOLONG, "long");

    for (const char* name : {"locked", "gone", "long", "missing"}) {
        FileSearch search;
        EXPECT_EQ(findFileEntry(folder.text(name) + "/*.*", 0, true, search), "") << name;
        EXPECT_FALSE(search.isOpen()) << name;
    }
    // A search that was never given a pattern has nothing to continue and must answer like one
    // that has ended.
    FileSearch never;
    EXPECT_EQ(findFileEntry({}, 0, true, never), "");
}

TEST(FindFileEntry, PassesOverNamesThatHaveNoExactText)
{
    TemporaryFolder folder;
    folder.write("good.txt", "");
    folder.write("bad\xff\xfe.txt", "");   // not UTF-8
    folder.write("private\xee\x80\x80.txt", "");  // a private-use character
    FileSearch search;
    const auto names = allEntries(folder.text() + "*.*", 0, true, search);
    EXPECT_EQ(std::count(names.begin(), names.end(), Text("good.txt")), 1);
    // A name is useful only if it leads back to its file, so each one is turned into a host name
    // and looked up. A name with replaced characters would fail here, even though the search had
    // returned something.
    for (const Text& name : names) {
        const auto host = textToUtf8(name);
        ASSERT_TRUE(host.has_value());
        EXPECT_TRUE(folder.exists(*host)) << "a name that leads nowhere: " << *host;
    }
}

TEST(FolderIdentity, FollowsLinks)
{
    TemporaryFolder folder;
    folder.makeFolder("sub/deeper");
    // The link's ".." is resolved from the folder that holds it, so "sub/deeper/up" leads to
    // "sub".
    folder.makeLink("sub/deeper/up", "..");
    const auto sub = folderIdentity(folder.text("sub"));
    // Fatal, because two empty results compare equal: without it the next check could pass with no
    // identity found at all.
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(folderIdentity(folder.text("sub/deeper/up/")), sub);
    EXPECT_NE(folderIdentity(folder.text("sub/deeper")), sub);
    EXPECT_FALSE(folderIdentity(folder.text("nowhere")).has_value());
}

}  // namespace
}  // namespace quillet
