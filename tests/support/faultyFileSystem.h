#pragma once

#include "platform/fileSystem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quillet::testing {

/// The operations of the file layer's seam.
enum class FileOperation {
    ListFolder,
    Identify,
    IdentifyEntry,
    RenameNoReplace,
    Link,
    Unlink,
    CreateExclusive,
    Rename,
};

/// What the file system under a rename takes: the host's own as it is, or one that lacks
/// RENAME_NOREPLACE (FUSE, NFS), or one that lacks hard links as well (FAT, many FUSE ones).
enum class HostKind {
    Native,
    WithoutRenameNoReplace,
    WithoutRenameNoReplaceOrHardLinks,
};
inline constexpr HostKind allHostKinds[] = {HostKind::Native, HostKind::WithoutRenameNoReplace,
                                            HostKind::WithoutRenameNoReplaceOrHardLinks};
const char* nameOf(HostKind kind);

/// The host's file system with faults put in on request, a scripted entry order and a log of every
/// call. It puts itself in the file layer's place for its lifetime.
class FaultyFileSystem : public FileSystem {
public:
    FaultyFileSystem();
    ~FaultyFileSystem() override;
    FaultyFileSystem(const FaultyFileSystem&) = delete;
    FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

    /// The operation fails with error, without touching the disk, when one of its paths holds
    /// pathPart ("" for any path); times counts the failures (-1: every time).
    void inject(FileOperation operation, int error, std::string pathPart = {}, int times = -1);
    /// Behaves as that kind of file system from now on (faults put in before still come first).
    void imitate(HostKind kind);
    /// Every call, one a line, for failure messages.
    std::string describeCalls() const;
    /// The folder's entries come in this order ("." and ".." first); entries not named come last,
    /// in the host's order. folder is the host path as the layer passes it.
    void setEntryOrder(const std::string& folder, std::vector<std::string> names);
    /// Runs before every operation, for a test that changes the disk in between.
    std::function<void(FileOperation, const std::string& path)> beforeCall;
    /// Asked before the faults put in: an errno value fails the operation without touching the
    /// disk, 0 lets it go on. For faults that come and go (a folder that vanishes for a while).
    std::function<int(FileOperation, const std::string& path, const std::string& other)> decideFault;

    /// Runs on every identity that a look-up of a path gives (identifyEntry), so a test can stand
    /// for a file system that gives a deleted file's inode number to a new file.
    std::function<void(const std::string& path, FileIdentity& identity)> reportIdentity;

    /// Every call as "operation path [-> path] = errno".
    std::vector<std::string> calls;
    int callCount(FileOperation operation) const;

    int listFolder(const std::string& folder, std::vector<FolderEntry>& entries) override;
    int identify(const std::string& path, FileIdentity& identity) override;
    int identifyEntry(const std::string& path, FileIdentity& identity, off_t& size) override;
    int renameNoReplace(const std::string& source, const std::string& target) override;
    int link(const std::string& source, const std::string& target) override;
    int unlink(const std::string& path) override;
    int createExclusive(const std::string& path, FileIdentity& identity) override;
    int rename(const std::string& source, const std::string& target) override;
    void holdFolders(bool hold) override { m_host.holdFolders(hold); }

private:
    struct Fault {
        FileOperation operation;
        int error;
        std::string pathPart;
        int times;
    };
    int call(FileOperation operation, const std::string& path, const std::string& other,
             const std::function<int()>& real);

    PosixFileSystem m_host;
    std::vector<Fault> m_faults;
    std::map<std::string, std::vector<std::string>> m_entryOrders;
    std::map<FileOperation, int> m_counts;
};

}  // namespace quillet::testing
