#include "fileSystem.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillet {

namespace {

int errorOf(int result)
{
    return result == 0 ? 0 : errno;
}

// d_type spares a stat for most entries; links and file systems that do not fill it in need one.
bool leadsToFolder(int folderDescriptor, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    // Flag 0 follows the link, so a link to a folder counts as one, while a broken link fails the
    // call and counts as none.
    return fstatat(folderDescriptor, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

// statx gives the birth time in the same call as the inode. A kernel (or a sandbox) without it
// answers ENOSYS, and from then on every look-up is fstatat's, so all identities of one run are
// made the same way.
bool statxRefused = false;

int identityAt(int folder, const char* name, int flags, FileIdentity& identity, off_t* size)
{
    if (!statxRefused) {
        struct statx status {};
        if (statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_SIZE | STATX_BTIME, &status) == 0) {
            identity.device = makedev(status.stx_dev_major, status.stx_dev_minor);
            identity.inode = status.stx_ino;
            identity.birthTime = (status.stx_mask & STATX_BTIME) != 0
                ? static_cast<std::int64_t>(status.stx_btime.tv_sec) * 1000000000 + status.stx_btime.tv_nsec
                : noBirthTime;
            if (size)
                *size = static_cast<off_t>(status.stx_size);
            return 0;
        }
        if (errno != ENOSYS)
            return errno;
        statxRefused = true;
    }
    struct stat status {};
    if (fstatat(folder, name, &status, flags) != 0)
        return errno;
    identity = {status.st_dev, status.st_ino, noBirthTime};
    if (size)
        *size = status.st_size;
    return 0;
}

// File systems whose folder entries carry the very inode number that a look-up of the file gives,
// on the folder's own device. Others do not: FAT makes up numbers for files it has not looked at
// yet, FUSE file systems often fill in none, and an overlay may give its files the device of a
// lower layer. Their files are looked up one by one.
bool entriesCarryInodes(int folderDescriptor)
{
    struct statfs fileSystem {};
    if (fstatfs(folderDescriptor, &fileSystem) != 0)
        return false;
    switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

PosixFileSystem hostFileSystem;
FileSystem* current = &hostFileSystem;

}  // namespace

bool isSameFile(const FileIdentity& known, const FileIdentity& found)
{
    return known.device == found.device && known.inode == found.inode
        && (known.birthTime == noBirthTime || found.birthTime == noBirthTime || known.birthTime == found.birthTime);
}

int PosixFileSystem::listFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return errno;
    const int descriptor = dirfd(directory);
    // The folder as opened, so its files' device is the one their entries were read from.
    FileIdentity opened;
    const bool carried = identityAt(descriptor, "", AT_EMPTY_PATH, opened, nullptr) == 0 && entriesCarryInodes(descriptor);
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (!entry) {
            error = errno;
            break;
        }
        FolderEntry& added = entries.emplace_back(FolderEntry{entry->d_name, leadsToFolder(descriptor, *entry)});
        if (added.isFolder)
            continue;
        if (carried) {
            added.identity = FileIdentity{opened.device, entry->d_ino, noBirthTime};
        } else if (FileIdentity looked; identityAt(descriptor, entry->d_name, AT_SYMLINK_NOFOLLOW, looked, nullptr) == 0) {
            added.identity = looked;
        }
    }
    closedir(directory);
    return error;
}

int PosixFileSystem::identify(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno;
    identity = {status.st_dev, status.st_ino, noBirthTime};
    return 0;
}

PosixFileSystem::~PosixFileSystem()
{
    letGo();
}

void PosixFileSystem::holdFolders(bool hold)
{
    m_holding = hold;
    if (!hold)
        letGo();
}

void PosixFileSystem::letGo()
{
    if (m_held >= 0)
        close(m_held);
    m_held = -1;
    m_heldPath.clear();
}

// The name returned points into path, so the string must outlive the Place. While holding,
// "/a/b.txt" becomes "b.txt" within "/a/"; a bare name or a path ending in "/" goes whole.
PosixFileSystem::Place PosixFileSystem::placeOf(const std::string& path)
{
    const auto separator = path.rfind('/');
    if (!m_holding || separator == std::string::npos || separator + 1 == path.size())
        return {AT_FDCWD, path.c_str()};
    const std::string_view folder(path.data(), separator + 1);
    if (folder != m_heldPath) {
        letGo();
        m_held = open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_held < 0)
            return {AT_FDCWD, path.c_str()};  // the call by path tells what is wrong with it
        // Set only once the folder is open. After a failed open it stays empty, which no folder
        // ending in "/" equals, so the next call tries again.
        m_heldPath = folder;
    }
    return {m_held, path.c_str() + separator + 1};
}

// Neither opens nor closes a folder, since the source's Place may still carry the held descriptor;
// a target in another folder goes by its whole path.
PosixFileSystem::Place PosixFileSystem::secondPlaceOf(const std::string& second) const
{
    const auto separator = second.rfind('/');
    if (m_held < 0 || separator == std::string::npos || separator + 1 == second.size()
        || std::string_view(second.data(), separator + 1) != m_heldPath)
        return {AT_FDCWD, second.c_str()};
    return {m_held, second.c_str() + separator + 1};
}

int PosixFileSystem::identifyEntry(const std::string& path, FileIdentity& identity, off_t& size)
{
    const Place place = placeOf(path);
    return identityAt(place.folder, place.name, AT_SYMLINK_NOFOLLOW, identity, &size);
}

int PosixFileSystem::renameNoReplace(const std::string& source, const std::string& target)
{
    const Place from = placeOf(source);
    const Place to = secondPlaceOf(target);
    return errorOf(renameat2(from.folder, from.name, to.folder, to.name, RENAME_NOREPLACE));
}

int PosixFileSystem::link(const std::string& source, const std::string& target)
{
    const Place from = placeOf(source);
    const Place to = secondPlaceOf(target);
    return errorOf(linkat(from.folder, from.name, to.folder, to.name, 0));
}

int PosixFileSystem::unlink(const std::string& path)
{
    const Place place = placeOf(path);
    return errorOf(unlinkat(place.folder, place.name, 0));
}

int PosixFileSystem::createExclusive(const std::string& path, FileIdentity& identity)
{
    const Place place = placeOf(path);
    const int descriptor = openat(place.folder, place.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return errno;
    const int error = identityAt(descriptor, "", AT_EMPTY_PATH, identity, nullptr);
    close(descriptor);
    if (error != 0) {
        // A placeholder whose identity is unknown could not be told from someone else's file later.
        unlinkat(place.folder, place.name, 0);
        return error;
    }
    return 0;
}

int PosixFileSystem::rename(const std::string& source, const std::string& target)
{
    const Place from = placeOf(source);
    const Place to = secondPlaceOf(target);
    return errorOf(renameat(from.folder, from.name, to.folder, to.name));
}

FileSystem& fileSystem()
{
    return *current;
}

void setFileSystem(FileSystem* replacement)
{
    current = replacement ? replacement : &hostFileSystem;
}

}  // namespace quillet
