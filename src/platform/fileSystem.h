#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillet {

/// A birth time that the file system did not tell.
inline constexpr std::int64_t noBirthTime = std::numeric_limits<std::int64_t>::min();

/// Which file a path leads to: its device and inode, and where the file system keeps one, the
/// moment the file was made (nanoseconds since the epoch). An inode number alone can come back: a
/// file system may give a deleted file's number to the next new file, but never its birth time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t birthTime = noBirthTime;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

/// True when found is the very file known: the same device and inode, and the same birth time
/// where both tell one.
bool isSameFile(const FileIdentity& known, const FileIdentity& found);

/// One entry of a folder as the host names it (UTF-8 bytes, never converted here).
struct FolderEntry {
    std::string name;
    /// True for a folder and for a link that leads to one.
    bool isFolder = false;
    /// For an entry that is not a folder: the file it is (links not followed), as a later look-up
    /// of its path will tell it; none where the host could not tell.
    std::optional<FileIdentity> identity = std::nullopt;
};

/// What the file layer asks of the host, one system call each. Paths are the host's (UTF-8). Every
/// operation gives 0 on success or the errno value of its failure; none retries or cleans up, so
/// each fallback of the layer above is visible to a test that puts its own in place.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    /// Every entry of a folder in the order the host gives them, "." and ".." included, each file
    /// with its identity.
    virtual int listFolder(const std::string& folder, std::vector<FolderEntry>& entries) = 0;
    /// The identity of what a path leads to, following links (stat).
    virtual int identify(const std::string& path, FileIdentity& identity) = 0;
    /// The identity (birth time included where kept) and size of the path itself, links not
    /// followed (lstat).
    virtual int identifyEntry(const std::string& path, FileIdentity& identity, off_t& size) = 0;
    /// renameat2(RENAME_NOREPLACE): EEXIST when the target exists, EINVAL when the file system
    /// does not take the flag.
    virtual int renameNoReplace(const std::string& source, const std::string& target) = 0;
    /// A second name for the source's file (links themselves are linked, not followed).
    virtual int link(const std::string& source, const std::string& target) = 0;
    virtual int unlink(const std::string& path) = 0;
    /// Creates an empty file where none is (O_CREAT | O_EXCL) and gives its identity.
    virtual int createExclusive(const std::string& path, FileIdentity& identity) = 0;
    /// rename(2): replaces the target. Only ever used over a placeholder of the layer's own.
    virtual int rename(const std::string& source, const std::string& target) = 0;
    /// While held, the file system may keep the folder of its last call open and reach that
    /// folder's entries through it, so a run of calls in one folder looks its path up once; letting
    /// go closes it.
    virtual void holdFolders(bool hold) { (void)hold; }
};

/// The host's own file system.
class PosixFileSystem : public FileSystem {
public:
    PosixFileSystem() = default;
    ~PosixFileSystem() override;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;

    int listFolder(const std::string& folder, std::vector<FolderEntry>& entries) override;
    int identify(const std::string& path, FileIdentity& identity) override;
    int identifyEntry(const std::string& path, FileIdentity& identity, off_t& size) override;
    int renameNoReplace(const std::string& source, const std::string& target) override;
    int link(const std::string& source, const std::string& target) override;
    int unlink(const std::string& path) override;
    int createExclusive(const std::string& path, FileIdentity& identity) override;
    int rename(const std::string& source, const std::string& target) override;
    void holdFolders(bool hold) override;

private:
    // Where a call reaches an entry: a folder descriptor (or AT_FDCWD) and the name within it.
    struct Place {
        int folder;
        const char* name;
    };
    Place placeOf(const std::string& path);
    // The second path of a call, after placeOf the first: through the same folder when it is the
    // first one's.
    Place secondPlaceOf(const std::string& second) const;
    void letGo();

    bool m_holding = false;
    std::string m_heldPath;  // ends in "/"
    int m_held = -1;
};

/// The file system that the file layer uses: the host's unless a test has put its own in place.
FileSystem& fileSystem();
/// Puts a file system in place of the host's; nullptr restores the host's. The caller keeps it alive.
void setFileSystem(FileSystem* replacement);

}  // namespace quillet
