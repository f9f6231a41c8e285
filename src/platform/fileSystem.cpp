#include "fileSystem.h"

#include <cerrno>
#include <cstdio>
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
    const int descriptor = dirfd(directory);
    int error = 0;
    for (;;) {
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

int PosixFileSystem::identifyEntry(const std::string& path, FileIdentity& identity, off_t& size)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return errno;
    identity = {status.st_dev, status.st_ino};
    size = status.st_size;
    return 0;
}

int PosixFileSystem::renameNoReplace(const std::string& source, const std::string& target)
{
    return errorOf(renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE));
}

int PosixFileSystem::link(const std::string& source, const std::string& target)
{
    return errorOf(linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), 0));
}

int PosixFileSystem::unlink(const std::string& path)
{
    return errorOf(::unlink(path.c_str()));
}

int PosixFileSystem::createExclusive(const std::string& path, FileIdentity& identity)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    const int error = errorOf(fstat(descriptor, &status));
    close(descriptor);
    if (error != 0) {
        // A placeholder whose identity is unknown could not be told from someone else's file later.
        ::unlink(path.c_str());
        return error;
    }
    identity = {status.st_dev, status.st_ino};
    return 0;
}

int PosixFileSystem::rename(const std::string& source, const std::string& target)
{
    return errorOf(std::rename(source.c_str(), target.c_str()));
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
