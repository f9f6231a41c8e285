/*
 * Lists folders, identifies files and renames, links, creates or removes entries through POSIX and
 * Linux calls, giving each failure as its errno value. Operations on an entry split its path with
 * placeOf, which, while holding is on, keeps the parent folder open so that the call looks up only
 * the last name. Operations with two paths resolve the source first, then let the target share
 * that descriptor. The descriptor and its path change together, and are given up when another
 * folder is met, holding ends or the object is destroyed.
 */
#include "fileSystem.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

PosixFileSystem hostFileSystem;
FileSystem* current = &hostFileSystem;

}  // namespace

int PosixFileSystem::listFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return errno;
    // The descriptor belongs to the directory stream and is closed with it by closedir.
    const int descriptor = dirfd(directory);
    int error = 0;
    for (;;) {
        // readdir gives null both at the end and on failure, and only errno tells them apart. It
        // is zeroed on every turn because the fstatat in leadsToFolder may have set it.
        errno = 0;
        const dirent* entry = readdir(directory);
        if (!entry) {
            error = errno;
            break;
        }
        entries.push_back({entry->d_name, leadsToFolder(descriptor, *entry)});
    }
    closedir(directory);
    return error;
}

int PosixFileSystem::identify(const std::string& path, FileIdentity& identity)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return errno;
    identity = {status.st_dev, status.st_ino};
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
    struct stat status {};
    if (fstatat(place.folder, place.name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    identity = {status.st_dev, status.st_ino};
    size = status.st_size;
    return 0;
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
    struct stat status {};
    // The error is taken before close, which may change errno.
    const int error = errorOf(fstat(descriptor, &status));
    close(descriptor);
    if (error != 0) {
        // A placeholder whose identity is unknown could not be told from someone else's file later.
        unlinkat(place.folder, place.name, 0);
        return error;
    }
    identity = {status.st_dev, status.st_ino};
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
