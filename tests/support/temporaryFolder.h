#pragma once

#include "platform/text.h"

#include <map>
#include <string>
#include <sys/types.h>

namespace quillet::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
/// Relative paths are UTF-8 and use "/".
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    /// The host path, without a trailing "/".
    const std::string& path() const { return m_path; }
    /// The host path of an entry inside.
    std::string hostPath(const std::string& relative) const;
    /// The text (GBK) of an entry's path; of the folder itself, ending in "/", for "".
    Text text(const std::string& relative = {}) const;

    /// Writes a file, making its folders.
    void write(const std::string& relative, const std::string& contents) const;
    void makeFolder(const std::string& relative) const;
    /// A symbolic link at relative that points at target (as given).
    void makeLink(const std::string& relative, const std::string& target) const;
    bool exists(const std::string& relative) const;
    std::string read(const std::string& relative) const;

    /// Every entry below the folder, by relative path: a file's contents, "<folder>" or
    /// "<link to …>". Two snapshots are equal when nothing was renamed, lost or doubled.
    using Snapshot = std::map<std::string, std::string>;
    Snapshot snapshot() const;
    /// A snapshot as lines, for failure messages.
    static std::string describe(const Snapshot& snapshot);

    /// One file where it is: its path below the folder and its inode.
    struct FileOnDisk {
        std::string path;
        ino_t inode = 0;
        friend bool operator==(const FileOnDisk&, const FileOnDisk&) = default;
    };
    /// Every file below the folder (not links, not folders) by its contents. A test whose files
    /// each hold contents of their own follows the files themselves with it, not their names.
    using FilesByContents = std::map<std::string, FileOnDisk>;
    FilesByContents filesByContents() const;

private:
    std::string m_path;
};

}  // namespace quillet::testing
