/*
 * Checks the list of file records and the indexes that answer questions about it: where a path is
 * listed, whether the part of a new name before its first dot is taken, and how many different
 * pool parts of a given length are in use. The first tests fix single rules by hand. The last two
 * apply random operations to the list and to a plain vector of records side by side, and compare
 * the indexed answers with the plain ones after every step. Positions count from 1, and 0 means
 * not found.
 */
#include "renamer/fileList.h"

#include "platform/encoding.h"
#include "platform/text.h"
#include "renamer/randomNames.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quillet {
namespace {

using testing::FakeListView;

// Splits at the last slash, so "/a/x.txt" gives "/a/" and "x.txt". With no slash, as in "" or
// "\\a\\1", rfind returns npos, adding 1 wraps to 0, and the whole path becomes the name with an
// empty directory. The extension is always "txt", whatever the path says.
FileRecord record(const Text& fullPath, const Text& newName = "")
{
    FileRecord result;
    result.directory = fullPath.substr(0, fullPath.rfind('/') + 1);
    result.oldName = fullPath.substr(result.directory.size());
    result.extension = "txt";
    result.fullPath = fullPath;
    result.newName = newName;
    return result;
}

// Reads the records back through at(), so a comparison covers their order as well as their number.
std::vector<Text> paths(const FileList& list)
{
    std::vector<Text> result;
    for (int position = 1; position <= list.count(); ++position)
        result.push_back(list.at(position).fullPath);
    return result;
}

// Changing the caller's record afterwards must affect neither the stored fields nor the path
// index.
TEST(FileListTest, AppendStoresACopyAtTheEnd)
{
    FileList list;
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.isPathListed(""));
    EXPECT_FALSE(list.isPathListed("/a/x.txt"));

    FileRecord caller = record("/a/x.txt");
    caller.status = RenameStatus::Failed;
    list.append(caller);
    caller.fullPath = "/a/changed.txt";
    caller.oldName.clear();
    list.append(record("/a/y.txt"));

    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1).fullPath, "/a/x.txt");
    EXPECT_EQ(list.at(1).oldName, "x.txt");
    EXPECT_EQ(list.at(1).status, RenameStatus::Failed);
    EXPECT_EQ(list.at(2).fullPath, "/a/y.txt");
    EXPECT_TRUE(list.isPathListed("/a/x.txt"));
    EXPECT_FALSE(list.isPathListed("/a/changed.txt"));
    EXPECT_EQ(list.findPath("/a/y.txt"), 2);
}

// Position 0 matters most here: it is what findPath returns for an unlisted path, so removing by
// such a result leaves the list alone.
TEST(FileListTest, RemoveOutsideTheListChangesNothing)
{
    FileList empty;
    empty.remove(1);
    EXPECT_EQ(empty.count(), 0);

    FileList list;
    for (const char* path : {"/a/1", "/a/2", "/a/3"})
        list.append(record(path));
    for (int position : {0, -1, 4, 1000})
        list.remove(position);
    EXPECT_EQ(paths(list), (std::vector<Text>{"/a/1", "/a/2", "/a/3"}));
}

// The record behind the gap moves from position 3 to 2, and the path index has to move with it.
// The row numbers in the view are counted afresh and have no gap.
TEST(FileListTest, RemoveInTheMiddleMovesTheLaterRecordsUp)
{
    FileList list;
    FakeListView view;
    for (const char* path : {"/a/1", "/a/2", "/a/3"})
        list.append(record(path));
    list.remove(2);

    EXPECT_EQ(paths(list), (std::vector<Text>{"/a/1", "/a/3"}));
    EXPECT_FALSE(list.isPathListed("/a/2"));
    EXPECT_EQ(list.findPath("/a/3"), 2);
    refreshFileList(list, view);
    ASSERT_EQ(view.rowCount(), 2) << view.dump();
    EXPECT_EQ(view.cellText(0, 0), "1");
    EXPECT_EQ(view.cellText(1, 0), "2");
    EXPECT_EQ(view.cellText(1, 3), "/a/3");
}

// Each index must be emptied with the records. A path left behind would block a later file as a
// duplicate, and a name part left behind would stay taken with no record holding it.
TEST(FileListTest, ClearEmptiesTheListAndItsIndexes)
{
    FileList list;
    list.append(record("/a/1", gbk("春") + ".txt"));
    list.append(record("/a/2"));
    list.clear();

    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.isPathListed("/a/1"));
    EXPECT_FALSE(list.isRandomPartTaken(gbk("春")));
    EXPECT_EQ(list.distinctPoolParts(1), 0);
    // On a cleared list position 1 is out of range, so this has no effect and the next record
    // becomes number 1.
    list.remove(1);

    list.append(record("/a/2"));
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.findPath("/a/2"), 1);
}

// No normalising takes place: case, slash direction and a trailing space each make a different
// path, and the empty string is a key like any other once a record has it.
TEST(FileListTest, PathsAreComparedByteForByte)
{
    FileList list;
    const std::vector<Text> keys = {"/Photos/a.jpg", "/photos/a.jpg", "/photos/A.JPG", "\\photos\\a.jpg",
                                    "/photos/a.jpg ", gbk("/照片/a.jpg"), ""};
    for (const Text& key : keys)
        list.append(record(key));
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(list.findPath(keys[i]), static_cast<int>(i) + 1) << keys[i];
    // Neither the beginning of a listed path nor a listed path with a slash added is a match.
    EXPECT_FALSE(list.isPathListed("/photos"));
    EXPECT_FALSE(list.isPathListed("/photos/a.jpg/"));
}

// Follows one list through its changes, where new, same and moved stand for the file names. After
// the first rename it is new, same, same. Removing 2 leaves new, same; an append and the second
// rename give new, moved, same; removing 3 leaves new, moved.
TEST(FileListTest, IndexesFollowRenamesAndDuplicatePaths)
{
    FileList list;
    list.append(record("/a/old.txt"));
    list.append(record("/a/same.txt"));
    list.append(record("/a/same.txt"));

    list.setFullPath(1, "/a/new.txt");
    EXPECT_TRUE(list.isPathListed("/a/new.txt"));
    EXPECT_FALSE(list.isPathListed("/a/old.txt"));

    // Two records under one path: each leaves the index on its own.
    EXPECT_EQ(list.findPath("/a/same.txt"), 2);
    list.remove(2);
    EXPECT_EQ(list.findPath("/a/same.txt"), 2) << "the other record still has the path";
    list.append(record("/a/same.txt"));
    list.setFullPath(2, "/a/moved.txt");
    EXPECT_EQ(list.findPath("/a/same.txt"), 3);
    list.remove(3);
    EXPECT_FALSE(list.isPathListed("/a/same.txt"));
    EXPECT_EQ(list.findPath("/a/moved.txt"), 2);

    const Text spring = gbk("春");
    list.setNewName(1, spring + ".txt");
    list.setNewName(2, spring + ".jpg");
    // Two records hold the same part with different extensions, and a part is counted once. It
    // stays taken until the last record that holds it is removed or renamed.
    EXPECT_EQ(list.distinctPoolParts(1), 1);
    list.remove(1);
    EXPECT_TRUE(list.isRandomPartTaken(spring));
    list.setNewName(1, "");
    EXPECT_FALSE(list.isRandomPartTaken(spring));
    EXPECT_EQ(list.distinctPoolParts(1), 0);
}

// The columns are number, old name, new name, full path and status text. A record that has not
// been processed shows an empty status.
TEST(FileListTest, RefreshShowsOneRowPerRecord)
{
    FileList list;
    FakeListView view;
    // Three old rows must disappear, not be filled in or kept below the new ones.
    view.rows.assign(3, std::vector<Text>(5, "stale"));
    for (int i = 1; i <= 10; ++i)
        list.append(record("/a/" + std::to_string(i) + ".txt"));
    list.setNewName(2, gbk("春秋") + ".txt");
    list.setStatus(2, RenameStatus::Succeeded);
    list.setStatus(3, RenameStatus::Failed);

    refreshFileList(list, view);
    ASSERT_EQ(view.rowCount(), 10) << view.dump();
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(view.cellText(row, 0), std::to_string(row + 1)) << view.dump();
        EXPECT_EQ(view.cellText(row, 1), list.at(row + 1).oldName);
        EXPECT_EQ(view.cellText(row, 3), list.at(row + 1).fullPath);
    }
    EXPECT_EQ(view.cellText(0, 2), "");
    EXPECT_EQ(view.cellText(0, 4), "");
    EXPECT_EQ(view.cellText(1, 2), gbk("春秋") + ".txt");
    EXPECT_EQ(view.cellText(1, 4), gbk("操作完成！"));
    EXPECT_EQ(view.cellText(2, 4), gbk("操作失败！"));
    EXPECT_EQ(view.selectedRow(), -1);

    list.clear();
    refreshFileList(list, view);
    EXPECT_EQ(view.rowCount(), 0);
}

// The indexes against the plain walks that they stand for.
TEST(FileListTest, IndexedAnswersMatchALinearWalk)
{
    // Seven paths for lists of many records make duplicates frequent, which is where a path index
    // can go wrong. The choices also include an empty path and ones that differ in case or
    // slashes.
    const std::vector<Text> pathChoices = {"/a/1", "/a/2", "/a/3", "/A/1", "\\a\\1", "", gbk("/春/1")};
    const Text spring = gbk("春");
    const Text autumn = gbk("秋");
    // The names cover the ways a part can be found: no dot, a leading dot that leaves the part
    // empty, several dots of which the first counts, and text outside the pool such as "x".
    const std::vector<Text> nameChoices = {"", spring + ".txt", spring + ".jpg", autumn + ".*",
                                           spring + autumn + ".txt", autumn + spring + ".a.b", "x.txt",
                                           spring, gbk("、") + ".txt", ".txt"};
    // This must hold every part that nameChoices can produce. The expected number of pool parts is
    // gathered from it, so a missing entry would make that number too low.
    std::vector<Text> partChoices = {"", "x", spring, autumn, spring + autumn, autumn + spring, gbk("、")};

    for (unsigned seed = 1; seed <= 40; ++seed) {
        // A fixed seed makes a run repeatable, and the trace in the failure message lists the
        // steps that led to it.
        std::mt19937 random(seed);
        auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
        FileList list;
        std::vector<FileRecord> reference;
        std::string trace;
        for (int step = 0; step < 300; ++step) {
            // Values 0 to 2 append, 3 and 4 remove, 5 clears one time in four, 5 to 7 otherwise
            // change a path, and 8 and 9 change a new name. Appends outnumber removals and
            // clearing is rare, so the list grows, shrinks and restarts within one run.
            const auto operation = pick(10);
            // With 3 records this gives 0 to 4. Removal is tried with the positions outside the
            // list as well; the setters are called just for existing records.
            const int position = static_cast<int>(pick(reference.size() + 2));  // 0 and count + 1 too
            const bool inRange = position >= 1 && position <= static_cast<int>(reference.size());
            if (operation < 3) {
                FileRecord added = record(pathChoices[pick(pathChoices.size())], nameChoices[pick(nameChoices.size())]);
                if (pick(2) == 0) {
                    trace += "append " + added.fullPath + " " + added.newName + "; ";
                    list.append(added);
                    reference.push_back(added);
                } else {
                    trace += "appendIfPathNew " + added.fullPath + " " + added.newName + "; ";
                    const bool listed = std::any_of(reference.begin(), reference.end(),
                        [&](const FileRecord& held) { return held.fullPath == added.fullPath; });
                    // The call must return true exactly when the path was not listed, judged
                    // before the call. A copy is passed because the record is still needed for the
                    // reference.
                    ASSERT_EQ(list.appendIfPathNew(FileRecord(added)), !listed) << "seed " << seed << ": " << trace;
                    if (!listed)
                        reference.push_back(added);
                }
            } else if (operation < 5) {
                trace += "remove " + std::to_string(position) + "; ";
                list.remove(position);
                if (inRange)
                    reference.erase(reference.begin() + (position - 1));
            } else if (operation == 5 && pick(4) == 0) {
                trace += "clear; ";
                list.clear();
                reference.clear();
            } else if (operation < 8 && inRange) {
                const Text path = pathChoices[pick(pathChoices.size())];
                trace += "setFullPath " + std::to_string(position) + " " + path + "; ";
                list.setFullPath(position, path);
                reference[static_cast<std::size_t>(position - 1)].fullPath = path;
            } else if (inRange) {
                const Text name = nameChoices[pick(nameChoices.size())];
                trace += "setNewName " + std::to_string(position) + " " + name + "; ";
                list.setNewName(position, name);
                reference[static_cast<std::size_t>(position - 1)].newName = name;
            }

            ASSERT_EQ(list.count(), static_cast<int>(reference.size()));
            for (const Text& path : pathChoices) {
                // The walk stops at the first match, because findPath has to return the lowest
                // position when several records share a path. With no match, first stays 0.
                int first = 0;
                for (std::size_t i = 0; i < reference.size() && first == 0; ++i) {
                    if (reference[i].fullPath == path)
                        first = static_cast<int>(i) + 1;
                }
                ASSERT_EQ(list.findPath(path), first) << "seed " << seed << ": " << trace;
                ASSERT_EQ(list.isPathListed(path), first != 0) << "seed " << seed << ": " << trace;
            }
            std::set<Text> poolParts;
            for (const Text& part : partChoices) {
                bool taken = false;
                for (const FileRecord& held : reference) {
                    // With no dot, find returns npos and the whole name is the part. Searching
                    // bytes cannot cut a character in half, since the second byte of a GBK
                    // character is never a dot.
                    const Text heldPart = held.newName.substr(0, held.newName.find('.'));
                    // An empty part is never taken, even while records without a new name exist.
                    taken = taken || (!part.empty() && heldPart == part);
                }
                ASSERT_EQ(list.isRandomPartTaken(part), taken) << "seed " << seed << " part " << part << ": " << trace;
                if (taken && isPoolText(part))
                    poolParts.insert(part);
            }
            for (int characters = 1; characters <= 2; ++characters) {
                const auto expected = std::count_if(poolParts.begin(), poolParts.end(),
                    [&](const Text& part) { return part.size() == 2u * static_cast<std::size_t>(characters); });
                ASSERT_EQ(list.distinctPoolParts(characters), expected) << "seed " << seed << ": " << trace;
            }
            for (std::size_t i = 0; i < reference.size(); ++i)
                ASSERT_EQ(list.at(static_cast<int>(i) + 1).fullPath, reference[i].fullPath);
        }
    }
}

// A long list through the same operations: the indexes grow, wrap round and close gaps after
// removals many times over, and every answer still matches the records themselves.
TEST(FileListTest, IndexesOfALongListMatchItsRecords)
{
    const Text spring = gbk("春");
    const Text autumn = gbk("秋");
    std::mt19937 random(7);
    auto pick = [&](std::size_t size) { return static_cast<std::size_t>(random() % size); };
    // There are 40 times 1500, that is 60000, possible paths: enough for a long list, yet few
    // enough that repeats still occur.
    auto somePath = [&] { return "/d" + std::to_string(pick(40)) + "/" + std::to_string(pick(1500)); };
    // One or two characters, followed by a number in two cases out of three. Without the number
    // there are just six parts, 2 of one character and 4 of two, so many records share each of
    // them.
    auto someName = [&] {
        Text part;
        for (std::size_t i = 0, n = 1 + pick(2); i < n; ++i)
            part += pick(2) == 0 ? spring : autumn;
        // Without digits the part is pool text, and many records hold each of the few there are.
        return part + (pick(3) == 0 ? Text() : std::to_string(pick(300))) + ".txt";
    };

    FileList list;
    std::vector<FileRecord> reference;
    // Counts of records per path and per part. A set would not do, because a key stays in use
    // until its last holder is gone. Inside this test the name paths hides the function above.
    std::map<Text, int> paths;
    std::map<Text, int> parts;
    // Records without a new name have an empty part, which is not counted because it never counts
    // as taken.
    auto count = [](std::map<Text, int>& counts, const Text& key, int change) {
        if (!key.empty())
            counts[key] += change;
    };
    auto partOf = [](const Text& newName) { return newName.substr(0, newName.find('.')); };
    for (int step = 0; step < 40000; ++step) {
        const auto operation = pick(10);
        const int position = 1 + static_cast<int>(pick(reference.size() + 1));
        const bool inRange = position <= static_cast<int>(reference.size());
        // Half of the steps append and about a fifth remove, so the list gains roughly 3 records
        // in 10 steps and holds several thousand before it is cleared. An empty list forces an
        // append, as there is nothing to remove or change.
        if (operation < 5 || reference.empty()) {
            FileRecord added = record(somePath(), pick(2) == 0 ? Text() : someName());
            list.append(added);
            reference.push_back(added);
            paths[added.fullPath] += 1;
            count(parts, partOf(added.newName), 1);
        } else if (operation < 7 && inRange) {
            // The counts are lowered first, because this reference is no longer valid once the
            // record is erased.
            FileRecord& removed = reference[static_cast<std::size_t>(position - 1)];
            paths[removed.fullPath] -= 1;
            count(parts, partOf(removed.newName), -1);
            list.remove(position);
            reference.erase(reference.begin() + (position - 1));
        } else if (operation < 9 && inRange) {
            const Text path = somePath();
            FileRecord& changed = reference[static_cast<std::size_t>(position - 1)];
            // The old path has to be counted down before it is overwritten; the new name below is
            // handled in the same order.
            paths[changed.fullPath] -= 1;
            paths[path] += 1;
            changed.fullPath = path;
            list.setFullPath(position, path);
        } else if (inRange) {
            const Text name = someName();
            FileRecord& changed = reference[static_cast<std::size_t>(position - 1)];
            count(parts, partOf(changed.newName), -1);
            count(parts, partOf(name), 1);
            changed.newName = name;
            list.setNewName(position, name);
        }
        // Clearing once at full size shows that the indexes forget thousands of entries and can
        // then be filled again for the remaining steps.
        if (step == 25000) {
            list.clear();
            reference.clear();
            paths.clear();
            parts.clear();
        }
        // Checking every key at each step would take too long, so four random ones are tried here
        // and all are checked after the loop. Looking up an unknown key adds it with count 0, so
        // the final check also covers keys that must not be listed.
        for (int probe = 0; probe < 4; ++probe) {
            const Text path = somePath();
            const Text part = partOf(someName());
            ASSERT_EQ(list.isPathListed(path), paths[path] > 0) << "step " << step << " path " << path;
            ASSERT_EQ(list.isRandomPartTaken(part), parts[part] > 0) << "step " << step << " part " << part;
        }
    }
    ASSERT_EQ(list.count(), static_cast<int>(reference.size()));
    for (const auto& [path, listed] : paths)
        ASSERT_EQ(list.isPathListed(path), listed > 0) << path;
    std::map<std::size_t, int> distinctByCharacters;
    for (const auto& [part, taken] : parts) {
        ASSERT_EQ(list.isRandomPartTaken(part), taken > 0) << part;
        // Parts no longer held keep an entry with count 0 and must not be counted. Half the size
        // in bytes is the number of characters.
        if (taken > 0 && isPoolText(part))
            ++distinctByCharacters[part.size() / 2];
    }
    for (int characters = 1; characters <= 2; ++characters)
        EXPECT_EQ(list.distinctPoolParts(characters), distinctByCharacters[static_cast<std::size_t>(characters)]);
    // Last, the records themselves: order, paths and new names must have come through all the
    // changes intact.
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(list.at(static_cast<int>(i) + 1).fullPath, reference[i].fullPath);
        ASSERT_EQ(list.at(static_cast<int>(i) + 1).newName, reference[i].newName);
    }
}

}  // namespace
}  // namespace quillet
