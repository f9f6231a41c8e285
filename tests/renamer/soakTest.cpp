// Random sequences of what a user does with the toolbar and the two buttons, on a folder tree full
// of traps, with faults that come and go. After every step the disk must be exactly what the
// statuses say it is: nothing lost, doubled, replaced or moved behind the list's back.

#include "platform/encoding.h"
#include "platform/random.h"
#include "renamer/pathSplitting.h"
#include "support/fakes.h"
#include "support/faultyFileSystem.h"
#include "support/temporaryFolder.h"
#include "ui/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::HostKind;
using testing::TemporaryFolder;

// The items checked for a leftover disabled state after each step. The steps click 0 to add a
// folder, 1 to add a file, 3 to preview, 4 to rename and 6 to undo.
constexpr int commandItems[] = {0, 1, 3, 4, 6, 7};

// Remembers the flags of each item as bits: adding sets them, removing clears them, and other
// flags of the item stay. Items must lie between 0 and 7.
class FakeToolBar : public ToolBar {
public:
    void addButtonState(int item, int flags) override { m_states[item] |= flags; }
    void removeButtonState(int item, int flags) override { m_states[item] &= ~flags; }
    int buttonState(int item) const override { return m_states[item]; }

private:
    int m_states[8] = {};
};

// The folder is an ordinary one on disk; decideFault is what refuses changes inside it. The two
// names must stay above the tables below, which are built from them, because objects in one file
// are initialised in the order they are defined.
const std::string readOnlyFolder = "只读";
// Also stays on disk throughout. While m_vanished is set, decideFault answers ENOENT for it, and
// the checks can still see its real files.
const std::string vanishingFolder = "消失";

// Repeats a whole UTF-8 sequence, which the filling constructor of std::string cannot do, as it
// takes a single byte. Eighty times a three-byte character gives 240 bytes.
std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Every trap that a name or a folder can set, by path below the tree's root.
const std::vector<std::string> trapFiles = {
    "plain.txt",
    "云.txt",  // single characters that the generator draws, as an earlier run at length 1 leaves them
    "山.txt",
    "水.txt",
    "星.txt",
    "李.txt",
    "报告.docx",
    "mixed名字-2024.tar.gz",
    "😀表情.png",
    "𠀀扩展B.txt",
    "README",
    "trailing.",
    "a.b.",
    ".hidden.txt",
    "what?.txt",
    "10:30 meeting: notes.txt",
    "bad\xff\xfe.txt",                       // not UTF-8: no text can name it
    std::string(236, 'x') + ".txt",          // 240 bytes
    repeated("长", 80) + ".txt",             // 244 bytes
    "sub/子文件.txt",
    "sub/deeper/深.md",
    "sub/deeper/noext",
    ".git/config",
    ".git/objects/abc.pack",
    readOnlyFolder + "/锁.txt",
    readOnlyFolder + "/locked.bin",
    vanishingFolder + "/去了.txt",
    vanishingFolder + "/inner/深处.txt",
};

// Each entry is empty or ends in a slash, so a name can be put straight behind it.
const std::vector<std::string> extraFolders = {"", "sub/", "sub/deeper/", ".git/", readOnlyFolder + "/",
                                               vanishingFolder + "/"};
// Mixes characters that a GBK name can hold with some beyond it, such as the emoji, so that some
// files on disk have names the list may be unable to express.
const std::vector<std::string> nameFragments = {"文件", "a", "😀", "𠀀", "数据", "x y", "-", "照片", "𪚥"};
const std::vector<std::string> extensions = {".txt", ".jpg", "", ".", ".tar.gz", ".中文"};
// 83 and 84 lie on either side of the host's limit of 255 bytes: at three bytes a character, 83 of
// them and .txt make 253, while 84 and .txt make 256.
const std::vector<std::string> lengths = {"1", "2", "3", "10", "50", "83", "84", "100"};

// The errors that a rename may meet on the way; EINVAL sends even the native kind down the fallbacks.
constexpr int passingFaults[] = {EACCES, EBUSY, EXDEV, EPERM, EIO, EINVAL, ENAMETOOLONG};

// A negative result means that no seed was given. Text that is not a number reads as 0, which
// counts as a seed.
int seedFromEnvironment()
{
    const char* value = std::getenv("QUILLET_SOAK_SEED");
    return value ? std::atoi(value) : -1;
}

// One seeded run: a real folder, the list and view working on it, and a model of where each file
// must be. Each step is drawn from m_random, carried out through the same handlers as a click, and
// then checked against the model. A seed gives the same sequence of draws again as long as the
// code makes them in the same order, so adding a draw changes what the later steps do.
class Soak {
public:
    explicit Soak(unsigned seed) : m_seed(seed), m_random(seed)
    {
        resetRandomState();
        // Ticks come from a counter that moves on by 7 at each reading (7, 14, 21) and not from
        // the clock, so a rerun of a seed gets the same ones.
        setTickSource([this] { return m_tick += 7; });
        // The seed also chooses the host kind: seeds 1 to 6 take indexes 1, 2, 0, 1, 2, 0, so each
        // kind is run twice.
        m_files.imitate(testing::allHostKinds[seed % 3]);
        m_files.decideFault = [this](FileOperation operation, const std::string& path, const std::string& other) {
            return decideFault(operation, path, other);
        };
        buildTree();
        // physical() resolves links in the folders it is given, so the root must be resolved as
        // well. Otherwise a temporary folder reached through a link would give relative paths that
        // climb out of the tree.
        m_root = fs::canonical(m_folder.path());
        // Read once the tree is complete; from here on the model follows the reported moves.
        m_expectedPlaces = m_folder.filesByContents();
    }
    // The tick source holds a pointer to this object, so it must be taken out before the object
    // goes.
    ~Soak() { setTickSource({}); }
    // A copy's hooks would still point to the first object, so copying is ruled out.
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    // Runs the steps; false after the first step that broke a rule (already reported).
    bool run(int steps)
    {
        // The step number is a member so that report() can name it. The run ends at the first
        // broken rule, because later steps would only repeat the consequences.
        for (m_step = 1; m_step <= steps; ++m_step) {
            if (!oneStep())
                return false;
        }
        return true;
    }

private:
    void buildTree()
    {
        // Each file gets contents that no other file has, which is what lets the checks follow it
        // by contents.
        for (const std::string& path : trapFiles)
            m_folder.write(path, freshContents());
        const int extra = pick(8, 16);
        for (int i = 0; i < extra; ++i) {
            std::string name;
            // One to three fragments, possibly the same one again; the count is drawn once, when
            // the loop starts.
            for (int part = pick(1, 3); part > 0; --part)
                name += nameFragments[pickIndex(nameFragments.size())];
            name += extensions[pickIndex(extensions.size())];
            const std::string path = extraFolders[pickIndex(extraFolders.size())] + name;
            // The same name may be drawn twice or belong to a trap already. Writing it again would
            // replace the contents of the first file, so the draw is dropped.
            if (!m_folder.exists(path))
                m_folder.write(path, freshContents());
        }
        // The first link gives the files of sub a second path. The second leads from sub/deeper
        // back to the root, so a scan that followed it would go round in circles.
        m_folder.makeLink("linkToSub", "sub");
        m_folder.makeLink("sub/deeper/loop", "../..");
    }

    // None stands for a step in which no record may report a new move.
    enum class Pass { None, Rename, Undo };

    using Place = TemporaryFolder::FileOnDisk;
    using Places = TemporaryFolder::FilesByContents;

    // The file each record was listed for: the one that bore its path when it came into the list.
    void learnNewRecords()
    {
        // Gathered apart from m_fileOfRecord, because the loop still reads the old entries while
        // it fills the new ones.
        std::map<const FileRecord*, std::string> known;
        for (int position = 1; position <= m_list.count(); ++position) {
            const FileRecord* record = &m_list.at(position);
            const auto found = m_fileOfRecord.find(record);
            // The address alone is not enough: after a deletion another record may lie at the same
            // place in memory. The listed path must fit too, or the record is looked up anew.
            if (found != m_fileOfRecord.end() && found->second.first == physical(record->directory, record->oldName)) {
                known.insert({record, found->second.second});
                continue;
            }
            // Uses the name in fullPath, not the old name, since a record that was renamed and
            // then shifted in the list has its file under the new one.
            const std::string place = physical(record->directory, fileNameOf(record->fullPath));
            for (const auto& [contents, where] : m_expectedPlaces)
                if (where.path == place)
                    known.insert({record, contents});
        }
        // Replacing the whole map drops the entries of records that have left the list. A record
        // whose path led to no file gets no entry, and followFiles passes over it.
        m_fileOfRecord.clear();
        for (const auto& [record, contents] : known)
            m_fileOfRecord[record] = {physical(record->directory, record->oldName), contents};
    }

    // Follows each file, not its name: a record that reports a move moved its own file, from where
    // that file was to the name it reports; every other file is where it was, with the same inode.
    std::string followFiles(Pass pass)
    {
        std::string problems;
        if (pass != Pass::None) {
            for (int position = 1; position <= m_list.count(); ++position) {
                const FileRecord& record = m_list.at(position);
                if (record.status != RenameStatus::Succeeded)
                    continue;
                // m_fileOfRecord still describes the list as it was before this pass, which is
                // what tells whose file each record was entitled to move.
                const auto own = m_fileOfRecord.find(&record);
                if (own == m_fileOfRecord.end())
                    continue;
                const std::string& contents = own->second.second;
                const Text& from = pass == Pass::Rename ? record.oldName : record.newName;
                const Text& to = pass == Pass::Rename ? record.newName : record.oldName;
                // A reference, so the change of path below goes into the model, and the next
                // record in the list is judged by it.
                Place& place = m_expectedPlaces[contents];
                if (place.path != physical(record.directory, from)) {
                    // The same file under the link's path, moved on by its other record.
                    if (!movedByAnAlias(position))
                        problems += "  record " + std::to_string(position) + " reports " + physical(record.directory, from)
                                    + " moved, but its own file (" + contents + ") was at " + place.path + "\n";
                    continue;
                }
                // Only the path changes and the inode stays. The comparison below therefore
                // accepts a real rename but not a copy under the new name.
                place.path = physical(record.directory, to);
            }
        }
        const Places now = m_folder.filesByContents();
        for (const auto& [contents, place] : m_expectedPlaces) {
            const auto found = now.find(contents);
            if (found == now.end())
                problems += "  the file " + contents + " is gone from " + place.path + "\n";
            else if (!(found->second == place))
                problems += "  the file " + contents + " should be at " + place.path + " (inode " + std::to_string(place.inode)
                            + "), found at " + found->second.path + " (inode " + std::to_string(found->second.inode) + ")\n";
        }
        // Catches what a pass left over, such as a placeholder or a file with altered contents.
        for (const auto& [contents, place] : now)
            if (!m_expectedPlaces.count(contents))
                problems += "  a file nobody made: " + place.path + " (" + contents + ")\n";
        // The disk becomes the expectation for the next step once its differences are noted.
        m_expectedPlaces = now;
        return problems;
    }

    // The counter only goes up, so a text stands for one file throughout the run.
    std::string freshContents() { return "contents #" + std::to_string(m_nextContents++); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    // The size must not be 0, since the range would then run from 0 to -1. Callers that draw from
    // a list built during the run return early when it is empty.
    std::size_t pickIndex(std::size_t size) { return static_cast<std::size_t>(pick(0, static_cast<int>(size) - 1)); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    int decideFault(FileOperation operation, const std::string& path, const std::string& other)
    {
        // Looks at both paths, so an operation counts whether the folder is at its source or at
        // its target.
        const auto within = [&](const std::string& folder) {
            const std::string part = "/" + folder;
            return path.find(part) != std::string::npos || other.find(part) != std::string::npos;
        };
        // Applies to whatever operation is asked for, reading included. The name is given without
        // a closing slash, so the folder itself is gone along with its contents.
        if (m_vanished && within(vanishingFolder))
            return ENOENT;
        const bool changesTheFolder = operation == FileOperation::RenameNoReplace || operation == FileOperation::Link
                                      || operation == FileOperation::Unlink
                                      || operation == FileOperation::CreateExclusive
                                      || operation == FileOperation::Rename;
        // Only changes are refused, so the folder can still be listed. With the slash, the match
        // covers what is inside it and not the folder itself.
        if (changesTheFolder && within(readOnlyFolder + "/"))
            return EACCES;
        // Passing refusals only of the steps that the layer can still take back: a clean-up that
        // failed too would leave a second name or a placeholder, which no layer can help.
        const bool changesNothingYet = operation == FileOperation::RenameNoReplace || operation == FileOperation::Link
                                       || operation == FileOperation::CreateExclusive
                                       || operation == FileOperation::Rename;
        // The chance is tested last, so a number is drawn only for operations that may be refused.
        // Of those, about six in a hundred meet a random error.
        if (m_passingFaults && changesNothingYet && chance(6))
            return passingFaults[pickIndex(std::size(passingFaults))];
        return 0;
    }

    // Where a name of a record's folder is on disk, below the root, with links resolved.
    std::string physical(const Text& directory, const Text& name) const
    {
        // A directory or name without a UTF-8 form has no place on disk. Both failures return a
        // text beginning with "<", which equals no real path and which blockAPlannedName tests
        // for.
        const std::optional<std::string> folder = textToUtf8(directory);
        const std::optional<std::string> host = textToUtf8(name);
        if (!folder || !host)
            return "<no host name for " + directory + name + ">";
        std::error_code error;
        // Resolves the folder only. The name is added unresolved because the file may not exist
        // yet: linkToSub with 子文件.txt gives sub/子文件.txt, whether or not that file is there. The
        // error code keeps a missing folder from throwing.
        const fs::path resolved = fs::canonical(*folder, error);
        if (error)
            return "<cannot resolve " + *folder + ">";
        return (resolved / *host).lexically_relative(m_root).string();
    }

    std::vector<FileRecord> records() const
    {
        // Copies, since a pass changes the records in place and check() needs their earlier state.
        std::vector<FileRecord> copy;
        for (int position = 1; position <= m_list.count(); ++position)
            copy.push_back(m_list.at(position));
        return copy;
    }

    Text randomFolderChoice()
    {
        // sub and linkToSub are the same folder, so adding both lists its files twice under
        // different paths.
        const std::vector<std::string> choices = {"", "sub", "linkToSub", ".git", vanishingFolder, readOnlyFolder};
        const std::string choice = choices[pickIndex(choices.size())];
        // The browser gives a folder without its final separator.
        return choice.empty() ? gbk(m_folder.path()) : m_folder.text(choice);
    }

    std::optional<Text> randomListedOrUnlistedFile()
    {
        std::vector<std::string> paths;
        for (const auto& [path, contents] : m_folder.snapshot()) {
            // The files made here have contents that begin with "contents #", so an entry
            // beginning with "<" is not one of them.
            if (contents.starts_with("<"))
                continue;
            // A file whose name has no text form cannot be handed over as a choice, so it is left
            // out.
            if (textFromUtf8(m_folder.hostPath(path)))
                paths.push_back(path);
        }
        if (paths.empty())
            return std::nullopt;
        std::string path = paths[pickIndex(paths.size())];
        // The same file under a second path, through the link.
        if (path.starts_with("sub/") && chance(50))
            path = "linkToSub/" + path.substr(4);
        return m_folder.text(path);
    }

    void click(int item) { onToolbarButtonClicked(m_window, item); }

    // Mid-scan, the two buttons under the list still work.
    void armPumpHandlers()
    {
        // When and what are drawn now and kept by value, because the handler runs after this
        // function has returned. Of the four choices, 0 clears the list, 1 deletes a row and the
        // other two leave the scan undisturbed.
        const int when = pick(1, 6);
        const int what = pick(0, 3);
        m_desktop.onPump = [this, when, what](int pump) {
            if (pump != when)
                return;
            if (what == 0) {
                m_desktop.boxAnswers = {0};
                onClearAllClicked(m_window);
            } else if (what == 1 && m_view.rowCount() > 0) {
                // The row is drawn inside the handler, as only then is it known how many rows the
                // scan has added so far.
                m_view.selected = pick(0, m_view.rowCount() - 1);
                m_desktop.boxAnswers = {0};
                onDeleteSelectedClicked(m_window);
            }
        };
    }

    bool oneStep()
    {
        // Taken before the action. It is not const because blockAPlannedName adds the file that it
        // writes itself.
        auto expected = m_folder.snapshot();
        const std::vector<FileRecord> recordsBefore = records();
        // Leftovers of the last step are cleared first: an old pump handler or permission to
        // change the list would otherwise affect a step that did not ask for it.
        m_files.calls.clear();
        m_desktop.boxAnswers.clear();
        m_desktop.onPump = {};
        m_desktop.pumpCount = 0;
        m_passingFaults = false;
        m_listMayChange = false;
        Pass pass = Pass::None;

        // The bounds below are running totals out of 100: a folder is added in 12 cases, a file in
        // 8, a rename is run in 18, and so on.
        const int action = pick(0, 99);
        if (action < 12) {
            const Text folder = chance(10) ? Text() : randomFolderChoice();
            m_action = "add folder " + (folder.empty() ? std::string("(cancelled)") : textToUtf8(folder).value_or("?"));
            m_desktop.folders = {folder};
            if (chance(30))
                armPumpHandlers();
            // Adding brings in records, and the pump handlers may remove some, so check() must not
            // compare the list with its earlier copy.
            m_listMayChange = true;
            click(0);
        } else if (action < 20) {
            // No file stands for a cancelled dialog as well as for a tree with nothing to offer;
            // both leave chosenFiles empty.
            const std::optional<Text> file = chance(15) ? std::nullopt : randomListedOrUnlistedFile();
            m_action = "add file " + (file ? textToUtf8(*file).value_or("?") : std::string("(cancelled)"));
            m_desktop.chosenFiles.clear();
            if (file)
                m_desktop.chosenFiles = {*file};
            m_listMayChange = true;
            click(1);
        } else if (action < 32) {
            m_action = "preview";
            // Leaves pass at None and the list fixed, so a preview that touched a status, a path
            // or the disk would be reported.
            click(3);
        } else if (action < 50) {
            // Returns directly because it checks after each of its clicks, with snapshots of its
            // own; those taken above would be out of date.
            return renameThenMaybeUndo();
        } else if (action < 60) {
            m_action = "undo";
            m_passingFaults = chance(40);
            click(6);
            pass = Pass::Undo;
        } else if (action < 64) {
            const int answer = pick(0, 1);
            m_action = answer == 0 ? "clear all, OK" : "clear all, Cancel";
            // The boxes answer 0 for OK and 1 for Cancel.
            m_desktop.boxAnswers = {answer};
            m_listMayChange = true;
            onClearAllClicked(m_window);
        } else if (action < 72) {
            const int answer = chance(80) ? 0 : 1;
            // Minus one stands for no selected row, which is the only choice when the view is
            // empty.
            m_view.selected = m_view.rowCount() > 0 && chance(85) ? pick(0, m_view.rowCount() - 1) : -1;
            m_action = "delete row " + std::to_string(m_view.selected) + (answer == 0 ? ", OK" : ", Cancel");
            m_desktop.boxAnswers = {answer};
            m_listMayChange = true;
            onDeleteSelectedClicked(m_window);
        } else if (action < 80) {
            m_action = "block a planned name";
            blockAPlannedName(expected);
        } else if (action < 92) {
            // The two are drawn independently, so the minimum may well be greater than the
            // maximum.
            m_boxes.minimum = lengths[pickIndex(lengths.size())];
            m_boxes.maximum = lengths[pickIndex(lengths.size())];
            m_action = "length boxes " + m_boxes.minimum + " and " + m_boxes.maximum;
        } else {
            // Only the flag changes, so the snapshot must show the same files before and after.
            // The state lasts until this action is drawn again.
            m_vanished = !m_vanished;
            m_action = m_vanished ? "folder vanishes" : "folder is back";
        }
        return check(pass, expected, recordsBefore);
    }

    bool renameThenMaybeUndo()
    {
        const auto before = m_folder.snapshot();
        const std::vector<FileRecord> recordsBefore = records();
        m_action = "rename";
        m_passingFaults = chance(40);
        click(4);
        if (!check(Pass::Rename, before, recordsBefore))
            return false;
        // The second rename happens before the undo is considered, so the undo below may follow
        // either one or two renames.
        if (chance(40) && !previewAndRenameAgain())
            return false;
        if (chance(50))
            return true;

        // The disk and the records have changed since the function began, so the undo needs a
        // starting point of its own.
        const auto renamed = m_folder.snapshot();
        const std::vector<FileRecord> recordsRenamed = records();
        m_files.calls.clear();
        m_action = "undo at once after the rename";
        // Without random refusals, a file that does not come back cannot be put down to one, and
        // the stricter check below is justified.
        m_passingFaults = false;
        click(6);
        if (!check(Pass::Undo, renamed, recordsRenamed))
            return false;

        // Every file that the rename moved has its own old name again, unless another record's undo
        // has put a file there first (two paths to one folder, through the link).
        std::set<std::string> filledByUndo;
        // A separate loop, because a record further down the list may be the one that filled an
        // earlier record's old place.
        for (int position = 1; position <= m_list.count(); ++position) {
            const FileRecord& record = m_list.at(position);
            if (record.status == RenameStatus::Succeeded)
                filledByUndo.insert(physical(record.directory, record.oldName));
        }
        std::string problems;
        for (int position = 1; position <= m_list.count(); ++position) {
            const FileRecord& record = m_list.at(position);
            if (record.status == RenameStatus::Succeeded || record.newName.empty())
                continue;
            // Only a record whose rename succeeded is owed its old name. Undo adds and removes no
            // records, so the positions in the copy still match.
            if (recordsRenamed[static_cast<std::size_t>(position - 1)].status != RenameStatus::Succeeded)
                continue;
            const std::string oldPlace = physical(record.directory, record.oldName);
            if (filledByUndo.count(oldPlace))
                continue;
            // Moved on in the same pass by a record of the same file under the link's path.
            if (!renamed.count(physical(record.directory, record.newName)))
                continue;
            problems += "  record " + std::to_string(position) + " was renamed but not given back " + oldPlace + "\n";
        }
        return report(problems, m_folder.snapshot());
    }

    // A new preview and a second rename: some records' old names may now hold files that the first
    // rename gave them, which no record but their own may move.
    bool previewAndRenameAgain()
    {
        m_files.calls.clear();
        m_action = "preview after the rename";
        // Length 1 makes new names likely to meet those already on disk. The boxes keep it for the
        // following steps until it is changed.
        if (chance(50)) {
            m_boxes.minimum = m_boxes.maximum = "1";
            m_action += " at length 1";
        }
        const auto renamed = m_folder.snapshot();
        const std::vector<FileRecord> recordsRenamed = records();
        click(3);
        // Checked as a step without a pass: the preview may plan new names but must leave the
        // disk, statuses and paths alone.
        if (!check(Pass::None, renamed, recordsRenamed))
            return false;
        m_files.calls.clear();
        m_action = "rename again after the preview";
        m_passingFaults = chance(40);
        // Copied after the preview, to have the records as the second rename finds them. The
        // snapshot from before it still serves, as the check above has just shown that the disk
        // did not change.
        const std::vector<FileRecord> recordsPreviewed = records();
        click(4);
        return check(Pass::Rename, renamed, recordsPreviewed);
    }

    void blockAPlannedName(TemporaryFolder::Snapshot& expected)
    {
        std::vector<int> planned;
        for (int position = 1; position <= m_list.count(); ++position)
            if (!m_list.at(position).newName.empty())
                planned.push_back(position);
        if (planned.empty())
            return;
        const FileRecord& record = m_list.at(planned[pickIndex(planned.size())]);
        const std::string place = physical(record.directory, record.newName);
        const std::optional<std::string> host = textToUtf8(record.newName);
        // Leaves out names that the host cannot hold, folders that cannot be resolved and places
        // already in use, where writing would destroy a file that the model follows.
        if (!host || host->size() > 255 || place.starts_with("<") || expected.count(place))
            return;
        const std::string contents = freshContents();
        m_folder.write(place, contents);
        // The step's expected disk and the lasting model both learn of the new file. Otherwise it
        // would be reported as one that nobody made.
        expected[place] = contents;
        m_expectedPlaces[contents] = m_folder.filesByContents().at(contents);
        m_action += " " + place;
    }

    // The disk must be as it was, changed by exactly the moves that the statuses report, in list order.
    bool check(Pass pass, TemporaryFolder::Snapshot expected, const std::vector<FileRecord>& recordsBefore)
    {
        std::string problems;
        const auto note = [&](int position, const std::string& what) {
            problems += "  record " + std::to_string(position) + ": " + what + "\n";
        };

        if (pass != Pass::None) {
            // The order matters: record 1 may free a name that record 2 then takes, so the moves
            // are replayed one by one on the copy in expected.
            for (int position = 1; position <= m_list.count(); ++position) {
                const FileRecord& record = m_list.at(position);
                const FileRecord& earlier = recordsBefore[static_cast<std::size_t>(position - 1)];
                // A rename tries each record, drawing a name where there is none. An undo passes
                // over records without a new name, and those must stay as they were.
                const bool tried = pass == Pass::Rename || !record.newName.empty();
                if (!tried) {
                    if (record.status != earlier.status || record.fullPath != earlier.fullPath)
                        note(position, "changed without being tried");
                    continue;
                }
                const Text& from = pass == Pass::Rename ? record.oldName : record.newName;
                const Text& to = pass == Pass::Rename ? record.newName : record.oldName;
                if (record.status == RenameStatus::Succeeded) {
                    const std::string source = physical(record.directory, from);
                    const std::string target = physical(record.directory, to);
                    // A planned name can be the one the file bears already: done, and nothing moves.
                    if (!expected.count(source) || (expected.count(target) && source != target)) {
                        note(position, "reports a move from " + source + " to " + target + " that cannot have been");
                        continue;
                    }
                    if (source != target) {
                        // Replays the move: the contents go to the target and the source becomes
                        // free. If record 1 goes from 云.txt to 山.txt, a later record may take
                        // 云.txt without breaking the rule above.
                        expected[target] = expected[source];
                        expected.erase(source);
                        m_movedAway.erase(target);
                        m_movedAway.insert(source);
                    }
                    if (record.fullPath != record.directory + to)
                        note(position, "fullPath is not the folder and the name it was given");
                } else if (record.status == RenameStatus::Failed) {
                    // A failure must leave the path at its last true value, which may be the old
                    // name or one that an earlier pass gave.
                    if (record.fullPath != earlier.fullPath)
                        note(position, "failed, yet its fullPath moved");
                } else {
                    note(position, "tried, yet neither succeeded nor failed");
                }
            }
            const Text& done = m_desktop.shownBoxes.empty() ? Text() : m_desktop.shownBoxes.back().text;
            // With an empty list, both passes end with the request to add files first instead of
            // their closing message.
            const Text wanted = m_list.count() == 0 ? gbk("请先添加文件！")
                                : pass == Pass::Rename ? gbk("重命名全部完成！")
                                                       : gbk("撤销全部完成！");
            if (done != wanted)
                problems += "  the pass ended with the box " + textToUtf8(done).value_or("?") + "\n";
        } else if (!m_listMayChange) {
            if (static_cast<std::size_t>(m_list.count()) != recordsBefore.size())
                problems += "  the list changed size\n";
            // Bounded by both sizes, so a list that has grown is not compared beyond the earlier
            // copy.
            for (int position = 1; position <= m_list.count() && position <= static_cast<int>(recordsBefore.size());
                 ++position) {
                const FileRecord& record = m_list.at(position);
                const FileRecord& earlier = recordsBefore[static_cast<std::size_t>(position - 1)];
                if (record.status != earlier.status || record.fullPath != earlier.fullPath)
                    note(position, "status or path changed outside a pass");
            }
        }

        const auto after = m_folder.snapshot();
        if (after != expected) {
            // The two maps are walked in turn: this loop finds files that are missing or altered,
            // the next one finds files that should not be there.
            for (const auto& [path, contents] : expected) {
                const auto found = after.find(path);
                if (found == after.end())
                    problems += "  missing on disk: " + path + " (" + contents + ")\n";
                else if (found->second != contents)
                    problems += "  changed on disk: " + path + " (" + contents + " became " + found->second + ")\n";
            }
            for (const auto& [path, contents] : after)
                if (!expected.count(path))
                    problems += "  appeared on disk: " + path + " (" + contents + ")\n";
        }

        for (int position = 1; position <= m_list.count(); ++position) {
            const FileRecord& record = m_list.at(position);
            if (record.status != RenameStatus::Succeeded)
                continue;
            // Done after each step, so successes of earlier passes are held to the disk as well.
            // The status is read without following links and with an error code, so a missing path
            // does not throw.
            const std::optional<std::string> host = textToUtf8(record.fullPath);
            std::error_code error;
            if (!host || fs::symlink_status(*host, error).type() == fs::file_type::not_found) {
                if (!movedByAnAlias(position))
                    note(position, "marked done, but nothing is at " + *host);
            }
        }

        // Must come before learnNewRecords: the moves are judged by who owned which file before
        // the step, and new records are then looked up in the places that this call has brought up
        // to date.
        problems += followFiles(pass);
        learnNewRecords();
        problems += viewProblems();
        // A command may disable buttons while it works, but they must be usable again when it
        // returns.
        for (const int item : commandItems)
            if (m_toolBar.buttonState(item) & toolBarDisabledState)
                problems += "  toolbar item " + std::to_string(item) + " left disabled\n";
        return report(problems, after);
    }

    // The same file can be listed twice, under the link's path and under its own; the other record
    // may then have moved it on (its path differs in bytes, so the list counts it as another file).
    bool movedByAnAlias(int position) const
    {
        const FileRecord& record = m_list.at(position);
        // Without a reported move away from this place, the missing file cannot be explained by
        // another record.
        if (!m_movedAway.count(physical(record.directory, fileNameOf(record.fullPath))))
            return false;
        // The x is a mere stand-by name, as physical() wants one. Two directories are the same
        // folder when the results agree: sub and linkToSub both give sub/x.
        const std::string folder = physical(record.directory, "x");
        for (int other = 1; other <= m_list.count(); ++other) {
            const FileRecord& alias = m_list.at(other);
            if (alias.directory != record.directory && physical(alias.directory, "x") == folder)
                return true;
        }
        return false;
    }

    std::string viewProblems() const
    {
        // Tested first, because the loop below indexes the rows by the list's positions.
        if (m_view.rowCount() != m_list.count())
            return "  the view has " + std::to_string(m_view.rowCount()) + " rows for " + std::to_string(m_list.count())
                   + " records\n";
        std::string problems;
        for (int position = 1; position <= m_list.count(); ++position) {
            const FileRecord& record = m_list.at(position);
            // The columns in order: position, old name, new name, full path, status. The row is
            // compared as a whole, so one wrong cell is enough to report it.
            const std::vector<Text> row = {std::to_string(position), record.oldName, record.newName, record.fullPath,
                                           statusText(record.status)};
            if (m_view.rows[static_cast<std::size_t>(position - 1)] != row)
                problems += "  row " + std::to_string(position - 1) + " does not show record " + std::to_string(position)
                            + "\n";
        }
        return problems;
    }

    bool report(const std::string& problems, const TemporaryFolder::Snapshot& disk)
    {
        if (problems.empty())
            return true;
        // Adds a failure without leaving the function, so the false below can travel up to run()
        // and end the sequence. The message carries the seed for running the same sequence again.
        ADD_FAILURE() << "seed " << m_seed << " (" << testing::nameOf(testing::allHostKinds[m_seed % 3])
                      << "), step " << m_step << ": " << m_action << "\n"
                      << "rerun with QUILLET_SOAK_SEED=" << m_seed << "\n"
                      << problems << "list:\n"
                      << describeList() << "folder " << m_folder.path() << ":\n"
                      << TemporaryFolder::describe(disk) << "calls of the step:\n"
                      << m_files.describeCalls();
        return false;
    }

    std::string describeList() const
    {
        std::string out;
        for (int position = 1; position <= m_list.count(); ++position) {
            const FileRecord& record = m_list.at(position);
            // Shows the path, then the planned name in brackets, then the status as a number.
            // Names without a UTF-8 form appear as a question mark.
            out += "  " + std::to_string(position) + " " + textToUtf8(record.fullPath).value_or("?") + " ["
                   + textToUtf8(record.newName).value_or("?") + "] " + std::to_string(static_cast<int>(record.status))
                   + "\n";
        }
        return out;
    }

    unsigned m_seed;
    std::mt19937 m_random;
    // Unsigned, so a very long run would wrap round instead of overflowing.
    std::uint32_t m_tick = 0;
    int m_step = 0;
    int m_nextContents = 0;
    std::string m_action;
    // Lasts from step to step, unlike the two flags below, which oneStep resets.
    bool m_vanished = false;
    bool m_passingFaults = false;
    bool m_listMayChange = false;
    // Where a reported move took a file from; a path leaves the set when a move fills it again.
    std::set<std::string> m_movedAway;
    // Where each file must be, by its contents; and each record's own file, by the record's place
    // in memory and its listed path.
    Places m_expectedPlaces;
    // The value holds the listed path resolved on disk first, then the contents of the file. The
    // path shows whether the address still belongs to the same record.
    std::map<const FileRecord*, std::pair<std::string, std::string>> m_fileOfRecord;

    TemporaryFolder m_folder;
    fs::path m_root;
    FaultyFileSystem m_files;
    FileList m_list;
    testing::FakeListView m_view;
    testing::ScriptedDesktop m_desktop;
    testing::FixedLengthBoxes m_boxes;
    CommonDialog m_dialog;
    // Built from the members above, so it has to stay below them: members are constructed in the
    // order of declaration. The same holds for m_window, which takes this context and the toolbar.
    CommandContext m_context{m_list, m_view, m_desktop, m_boxes, m_dialog};
    FakeToolBar m_toolBar;
    MainWindowContext m_window{m_context, m_toolBar, {}, [] { return true; }};
};

TEST(Soak, NothingIsLostUnderHostileFoldersAndFaults)
{
    const int only = seedFromEnvironment();
    // A seed from the environment runs alone, to repeat one reported failure; without it, the six
    // fixed seeds are run.
    const std::vector<unsigned> seeds = only >= 0 ? std::vector<unsigned>{static_cast<unsigned>(only)}
                                                  : std::vector<unsigned>{1, 2, 3, 4, 5, 6};
    for (const unsigned seed : seeds) {
        // A new object for each seed, with its own tree and list. The result of run() is not
        // needed, since a broken rule has been reported already and the next seed runs regardless.
        Soak soak(seed);
        soak.run(300);
    }
}

}  // namespace
}  // namespace quillet
