/*
 * Walks a folder tree to collect file paths and renames files pairwise by index. Both pass paths
 * through PathBuffer, which packs them end to end and records where each starts, so renameat2
 * reads them in place.
 */
#include "baselines.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace quillet::bench {

namespace {

void walk(const std::string& folder, PathBuffer& paths)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    std::vector<std::string> subFolders;
    std::string path;
    while (const dirent* entry = readdir(directory)) {
        path = folder;
        path += '/';
        path += entry->d_name;
        bool isFolder = entry->d_type == DT_DIR;
        // A link or unknown type needs stat, which follows links; a dangling link counts as a
        // file.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            isFolder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        // The dot test also drops "." and "..", which would recurse forever.
        if (!isFolder)
            paths.add(path);
        else if (entry->d_name[0] != '.')
            subFolders.push_back(path);
    }
    // Closed before descending, so only one directory is open at any depth.
    closedir(directory);
    for (const auto& subFolder : subFolders)
        walk(subFolder, paths);
}

}  // namespace

void PathBuffer::add(const std::string& path)
{
    m_starts.push_back(m_bytes.size());
    // The extra byte is the NUL: "ab" then "c" start at 0 and 3.
    m_bytes.append(path.c_str(), path.size() + 1);
}

void PathBuffer::reserve(std::size_t paths, std::size_t bytes)
{
    m_starts.reserve(paths);
    m_bytes.reserve(bytes);
}

PathBuffer readdirWalk(const std::string& root)
{
    PathBuffer paths;
    walk(root, paths);
    return paths;
}

std::size_t renameLoop(const PathBuffer& sources, const PathBuffer& targets)
{
    std::size_t done = 0;
    for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
        if (renameat2(AT_FDCWD, sources.at(i), AT_FDCWD, targets.at(i), RENAME_NOREPLACE) == 0)
            ++done;
    }
    return done;
}

}  // namespace quillet::bench
