#include "baselines.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace quillet::bench {

namespace {

void walk(const std::string& folder, std::vector<std::string>& paths)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    std::vector<std::string> subFolders;
    while (const dirent* entry = readdir(directory)) {
        const std::string path = folder + "/" + entry->d_name;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            isFolder = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (!isFolder)
            paths.push_back(path);
        else if (entry->d_name[0] != '.')
            subFolders.push_back(path);
    }
    closedir(directory);
    for (const auto& subFolder : subFolders)
        walk(subFolder, paths);
}

}  // namespace

std::vector<std::string> readdirWalk(const std::string& root)
{
    std::vector<std::string> paths;
    walk(root, paths);
    return paths;
}

std::size_t renameLoop(const std::vector<std::pair<std::string, std::string>>& renames)
{
    std::size_t done = 0;
    for (const auto& [source, target] : renames) {
        if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            ++done;
    }
    return done;
}

}  // namespace quillet::bench
