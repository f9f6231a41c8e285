#include "files.h"

#include "encoding.h"

#include <algorithm>
#include <cerrno>
#include <fnmatch.h>
#include <string_view>
#include <utility>

namespace quillet {

namespace {

constexpr int fileAttributeHidden = 2;
constexpr int fileAttributeArchive = 32;

bool matchesEveryName(std::string_view namePattern)
{
    return namePattern == "*.*" || namePattern == "*";
}

// Host names become texts only when the text leads back to exactly the same bytes: a name that
// came out differently would address some other file.
std::optional<Text> exactTextOf(std::string&& hostName)
{
    // Bytes below 0x80 are the same characters in both encodings: such a name leads back to itself.
    if (std::all_of(hostName.begin(), hostName.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return std::move(hostName);
    return exactTextFromUtf8(hostName);
}

int attributesOf(const FolderEntry& entry)
{
    int attributes = entry.isFolder ? fileAttributeDirectory : fileAttributeArchive;
    if (!entry.name.empty() && entry.name.front() == '.')
        attributes |= fileAttributeHidden;
    return attributes;
}

bool passesFilter(int attributes, int attributeMask, bool filesOnly)
{
    if (filesOnly)
        return (attributes & fileAttributeDirectory) == 0;
    return (attributes & attributeMask) != 0;
}

// Whether a search with this filter over entries read before would meet a name that has gone.
template <typename Entries>
bool givesNameAgain(const Entries& entries, int attributeMask, bool filesOnly)
{
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.givenOut && passesFilter(entry.attributes, attributeMask, filesOnly);
    });
}

std::string_view nameOf(std::string_view path)
{
    const auto separator = path.rfind('/');
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool nameHoldsWildcard(std::string_view path)
{
    return nameOf(path).find_first_of("*?") != std::string_view::npos;
}

// The host path of a folder's entry, in the caller's buffer. A pass renames a folder's files one
// after another, so the folder's host form is kept from the last call and only the name is
// converted. "/" is never part of a two- or four-byte character, so the two halves convert alone
// exactly as they do together.
bool hostPathOf(std::string_view folder, std::string_view name, std::string& out)
{
    thread_local Text lastFolder;
    thread_local std::string lastHostFolder;
    if (folder != lastFolder) {
        std::optional<std::string> hostFolder = textToUtf8(folder);
        if (!hostFolder)
            return false;
        lastFolder = folder;
        lastHostFolder = std::move(*hostFolder);
    }
    out.assign(lastHostFolder);
    return appendUtf8Of(name, out);
}

// Where the file system has no hard links: a target of our own, made where none was, taken over by
// rename(2). Nothing of the user's is ever replaced, only this empty file.
bool renameOverPlaceholder(FileSystem& files, const std::string& source, const std::string& target)
{
    // A placeholder is only worth making for a source that is there.
    FileIdentity sourceIdentity;
    off_t sourceSize = 0;
    if (files.identifyEntry(source, sourceIdentity, sourceSize) != 0)
        return false;
    FileIdentity placeholder;
    if (files.createExclusive(target, placeholder) != 0)
        return false;
    if (files.rename(source, target) == 0)
        return true;
    // Only our own empty file is taken away: if something else stands there by now, it stays.
    FileIdentity standing;
    off_t size = 0;
    if (files.identifyEntry(target, standing, size) == 0 && isSameFile(placeholder, standing) && size == 0)
        files.unlink(target);
    return false;
}

}  // namespace

Text findFileEntry(const Text& pattern, int attributeMask, bool filesOnly, FileSearch& search)
{
    if (!pattern.empty() && search.m_ranOut && pattern == search.m_pattern
        && !givesNameAgain(search.m_entries, attributeMask, filesOnly)) {
        search.m_ranOut = false;
        search.m_next = 0;
        search.m_open = true;
    } else if (!pattern.empty()) {
        closeFileSearch(search);
        const auto separator = pattern.rfind('/');
        const Text folder = separator == Text::npos ? Text(".") : pattern.substr(0, separator + 1);
        const Text namePattern = separator == Text::npos ? pattern : pattern.substr(separator + 1);
        const std::optional<std::string> hostFolder = textToUtf8(folder);
        const std::optional<std::string> hostPattern = textToUtf8(namePattern);
        std::vector<FolderEntry> entries;
        if (!hostFolder || !hostPattern)
            return {};
        // An error part way through ends the search after the entries read before it.
        if (fileSystem().listFolder(*hostFolder, entries) != 0 && entries.empty())
            return {};
        const bool everyName = matchesEveryName(*hostPattern);
        search.m_entries.reserve(entries.size());
        for (FolderEntry& entry : entries) {
            if (!everyName && fnmatch(hostPattern->c_str(), entry.name.c_str(), FNM_NOESCAPE) != 0)
                continue;
            const int attributes = attributesOf(entry);
            if (std::optional<Text> name = exactTextOf(std::move(entry.name)))
                search.m_entries.push_back({std::move(*name), attributes, entry.identity});
        }
        search.m_pattern = pattern;
        search.m_open = true;
    }
    if (!search.m_open)
        return {};
    while (search.m_next < search.m_entries.size()) {
        FileSearch::Entry& entry = search.m_entries[search.m_next++];
        if (passesFilter(entry.attributes, attributeMask, filesOnly)) {
            entry.givenOut = true;
            search.m_found = entry.identity;
            return std::move(entry.name);
        }
    }
    search.m_open = false;
    search.m_ranOut = true;
    search.m_found.reset();
    return {};
}

void closeFileSearch(FileSearch& search)
{
    search.m_ranOut = false;
    search.m_pattern.clear();
    search.m_entries.clear();
    search.m_entries.shrink_to_fit();
    search.m_next = 0;
    search.m_found.reset();
    search.m_open = false;
}

namespace {

// The routes of a rename of a folder's entry from one name to another. expected: only that file
// may be moved, and moved then tells which file now bears the target. Without it, the native route
// costs the rename alone.
bool moveFile(std::string_view folder, std::string_view fromName, std::string_view toName, const FileIdentity* expected,
              FileIdentity* moved)
{
    if (fromName.empty() || toName.empty() || nameHoldsWildcard(fromName) || nameHoldsWildcard(toName))
        return false;
    // Kept between calls, so a pass builds its paths without allocating.
    thread_local std::string fromBuffer;
    thread_local std::string toBuffer;
    if (!hostPathOf(folder, fromName, fromBuffer) || !hostPathOf(folder, toName, toBuffer))
        return false;
    const std::string& from = fromBuffer;
    const std::string& to = toBuffer;

    FileSystem& files = fileSystem();
    FileIdentity found;
    const bool sameName = fromName == toName;
    if (expected || moved || sameName) {
        off_t size = 0;
        if (files.identifyEntry(from, found, size) != 0)
            return false;
        if (expected && !isSameFile(*expected, found))
            return false;
        if (moved)
            *moved = found;
    }
    // The file bears its target already; renaming it onto itself would only be refused.
    if (sameName)
        return true;

    int error = files.renameNoReplace(from, to);
    if (error == 0)
        return true;
    if (error != EINVAL && error != ENOSYS)
        return false;

    // The file system does not take RENAME_NOREPLACE: a second name, made only where none is, then
    // the first one taken away.
    error = files.link(from, to);
    if (error == 0) {
        // The old name goes only while it still names the file just linked. Another program may
        // have put a new file there in between (an editor saving through a temporary file): the
        // old name is then that file's and stays, and the new name keeps the version it replaced,
        // which is not ours to delete. Where either cannot be told, both names stay: a second
        // name of a file loses nothing, taking away the wrong one could.
        FileIdentity stillThere;
        FileIdentity linked;
        off_t size = 0;
        if (files.identifyEntry(to, linked, size) != 0 || files.identifyEntry(from, stillThere, size) != 0
            || !isSameFile(linked, stillThere))
            return false;
        if (files.unlink(from) == 0) {
            if (moved)
                *moved = linked;
            return true;
        }
        // The file still bears its old name; the new one goes again so it is not left doubled.
        files.unlink(to);
        return false;
    }
    if (error != EPERM && error != EOPNOTSUPP)
        return false;
    return renameOverPlaceholder(files, from, to);
}

// A path as its folder, ending in the separator, and its name.
std::pair<std::string_view, std::string_view> splitPath(std::string_view path)
{
    const auto separator = path.rfind('/');
    if (separator == std::string_view::npos)
        return {{}, path};
    return {path.substr(0, separator + 1), path.substr(separator + 1)};
}

}  // namespace

bool renameFile(const Text& source, const Text& target)
{
    if (source.empty() || target.empty())
        return false;
    const auto [sourceFolder, sourceName] = splitPath(source);
    const auto [targetFolder, targetName] = splitPath(target);
    if (sourceFolder == targetFolder)
        return moveFile(sourceFolder, sourceName, targetName, nullptr, nullptr);
    // Another folder: the same rules, the target's folder given as part of its name.
    return moveFile({}, source, target, nullptr, nullptr);
}

std::optional<FileIdentity> renameFileIfStill(const Text& folder, const Text& fromName, const Text& toName,
                                              const FileIdentity& expected)
{
    FileIdentity moved;
    if (!moveFile(folder, fromName, toName, &expected, &moved))
        return std::nullopt;
    return moved;
}

std::optional<FileIdentity> fileIdentityOf(const Text& path)
{
    const std::optional<std::string> hostPath = textToUtf8(path);
    if (!hostPath)
        return std::nullopt;
    FileIdentity identity;
    off_t size = 0;
    if (fileSystem().identifyEntry(*hostPath, identity, size) != 0)
        return std::nullopt;
    return identity;
}

FolderPass::FolderPass() : m_files(fileSystem())
{
    m_files.holdFolders(true);
}

FolderPass::~FolderPass()
{
    m_files.holdFolders(false);
}

std::optional<FileIdentity> folderIdentity(const Text& folder)
{
    const std::optional<std::string> hostFolder = textToUtf8(folder);
    if (!hostFolder)
        return std::nullopt;
    FileIdentity identity;
    if (fileSystem().identify(*hostFolder, identity) != 0)
        return std::nullopt;
    return identity;
}

}  // namespace quillet
