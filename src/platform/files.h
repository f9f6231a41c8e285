#pragma once

#include "fileSystem.h"
#include "text.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillet {

/// The directory attribute of a found entry.
inline constexpr int fileAttributeDirectory = 16;

/// One running directory search. A search reads its folder's entries when it starts and keeps no
/// descriptor open, so a deep scan holds none. A search that ran to its end keeps what it read for
/// a search of the same pattern that follows at once in the same handle (a folder's file pass, then
/// its folder pass): the folder is read once, unless the second search would give a name that the
/// first one gave already (each name is handed over, not copied), and then it is read afresh.
/// closeFileSearch lets it go.
class FileSearch {
public:
    bool isOpen() const { return m_open; }
    /// The file that the entry last given is (device and inode, links not followed), as the folder
    /// read told it; none for a folder or where the host could not tell.
    const std::optional<FileIdentity>& foundIdentity() const { return m_found; }

private:
    friend Text findFileEntry(const Text&, int, bool, FileSearch&);
    friend void closeFileSearch(FileSearch&);

    struct Entry {
        Text name;
        int attributes = 0;
        std::optional<FileIdentity> identity;
        bool givenOut = false;  // the name has gone to the caller
    };
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    std::optional<FileIdentity> m_found;
    bool m_open = false;
    // The pattern the entries were read for, and whether the search ran out of them.
    Text m_pattern;
    bool m_ranOut = false;
};

/// With a non-empty pattern ("<folder>/*.*"), closes the handle's search and starts a new one of
/// the folder; with "", continues the handle's search. Gives the next entry's name that passes the
/// filter: with filesOnly, the entries without the directory attribute; otherwise those whose
/// attributes share a bit with attributeMask. A link to a folder carries the directory attribute.
/// "" when no entry is left, the folder cannot be read or the handle holds no search; the search is
/// then closed. The name part "*.*" (or "*") matches every name; other patterns follow fnmatch.
/// A host name that has no exact text (not UTF-8, or not held by GB18030) is passed over.
Text findFileEntry(const Text& pattern, int attributeMask, bool filesOnly, FileSearch& search);
/// Closes the handle's search, if it holds one.
void closeFileSearch(FileSearch& search);

/// Gives the file at source the path target, within the rules of MoveFile: true only when the file
/// now bears target; never replaces an existing target; a failed call leaves the disk as it was.
/// A source or target whose name holds "*" or "?" is refused. A file asked to take the path it has
/// already bears it: true, and nothing changes.
bool renameFile(const Text& source, const Text& target);
/// renameFile of a folder's entry from one name to another (folder ends in the separator), only
/// for the file expected: when fromName leads to another file (isSameFile), to none, or cannot be
/// looked at, nothing changes and the result is none. Otherwise the file that now bears toName, as
/// the look-up just before the rename found it (with its birth time where the file system keeps one).
std::optional<FileIdentity> renameFileIfStill(const Text& folder, const Text& fromName, const Text& toName,
                                              const FileIdentity& expected);
/// The file at a path, links not followed; none when it cannot be looked at.
std::optional<FileIdentity> fileIdentityOf(const Text& path);

/// One pass of renames over listed files, most of them in runs of one folder: while it lives, the
/// file layer looks each run's folder up once and names its files through it. A folder that is
/// moved during the run is still the one whose files are renamed.
class FolderPass {
public:
    FolderPass();
    ~FolderPass();
    FolderPass(const FolderPass&) = delete;
    FolderPass& operator=(const FolderPass&) = delete;

private:
    FileSystem& m_files;
};

/// The identity of the folder that a path leads to (links followed); none when it cannot be read.
std::optional<FileIdentity> folderIdentity(const Text& folder);

}  // namespace quillet
