#include "collecting.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "renamer/pathSplitting.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>

namespace quillet {

namespace {

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& identity) const noexcept
    {
        return std::hash<ino_t>{}(identity.inode) ^ (std::hash<dev_t>{}(identity.device) * 0x9E3779B97F4A7C15ULL);
    }
};

// Every folder that one scan has entered. Links that fork and join would otherwise have the scan
// walk every path through them, twice as many at every fork, and list the same files again and
// again; a link back up would be walked until the path grew too long.
using EnteredFolders = std::unordered_set<FileIdentity, FileIdentityHash>;

// Neither a GBK trail byte (0x40 to 0xFE) nor a GB18030 four-byte character (digits in its second
// and fourth bytes) can be "/", so the last byte tells whether the path ends in the separator.
void appendSeparator(Text& folder)
{
    if (folder.empty() || folder.back() != pathSeparator)
        folder += pathSeparator;
}

// True the first time a scan comes to a folder. A folder whose identity cannot be read is entered
// whenever it is reached: there is nothing to know it again by.
bool isNewFolder(EnteredFolders& entered, const Text& folder)
{
    const std::optional<FileIdentity> identity = folderIdentity(folder);
    return !identity || entered.insert(*identity).second;
}

void appendIfNew(FileList& list, const SharedText& folder, Text name, const std::optional<FileIdentity>& file)
{
    FileRecord record;
    record.fullPath = folder + name;
    record.extension = extensionOf(name);
    record.oldName = std::move(name);
    record.directory = folder;
    record.file = file;
    // The path test and the append in one look-up: a listed path keeps its record, in its place.
    list.appendIfPathNew(std::move(record));
}

ScanOutcome scanFolder(CommandContext& context, Text folder, EnteredFolders& entered)
{
    // Handlers run here may clear the list or delete from it: nothing of the list is held across.
    context.desktop.processPendingEvents();
    if (context.desktop.isEnding())
        return ScanOutcome::ProgramEnding;

    appendSeparator(folder);
    const Text pattern = folder + "*.*";

    // Every file of the folder holds the one copy of its folder's text.
    const SharedText directory(folder);
    FileSearch search;
    for (Text name = findFileEntry(pattern, 0, true, search); !name.empty(); name = findFileEntry({}, 0, true, search))
        appendIfNew(context.fileRecords, directory, std::move(name), search.foundIdentity());

    ScanOutcome outcome = ScanOutcome::Finished;
    for (Text name = findFileEntry(pattern, fileAttributeDirectory, false, search); !name.empty();
         name = findFileEntry({}, fileAttributeDirectory, false, search)) {
        if (name.front() == '.')
            continue;
        Text subFolder = folder + name;
        if (!isNewFolder(entered, subFolder))
            continue;
        outcome = scanFolder(context, std::move(subFolder), entered);
        if (outcome == ScanOutcome::ProgramEnding)
            break;
    }
    closeFileSearch(search);
    return outcome;
}

}  // namespace

void applyFileDialogSettings(CommonDialog& dialog)
{
    dialog.title = gbk("选择一个文件");
    dialog.filter = gbk("所有文件（*.*）|*.*");
    dialog.fileMustExist = true;
    dialog.pathMustExist = true;
    dialog.hideReadOnly = true;
}

ScanOutcome addFolderFromBrowser(CommandContext& context)
{
    Text folder = context.desktop.browseForFolder(gbk("请选择一个文件夹："));
    if (folder.empty())
        return ScanOutcome::Finished;
    if (addFolderFiles(context, std::move(folder)) == ScanOutcome::ProgramEnding)
        return ScanOutcome::ProgramEnding;
    refreshFileList(context.fileRecords, context.listView);
    return ScanOutcome::Finished;
}

ScanOutcome addFolderFiles(CommandContext& context, Text folder)
{
    // An empty path would become "/" and the whole machine would be scanned.
    if (folder.empty())
        return ScanOutcome::Finished;
    EnteredFolders entered;
    isNewFolder(entered, folder);
    return scanFolder(context, std::move(folder), entered);
}

void addFileFromDialog(CommandContext& context)
{
    CommonDialog& dialog = context.fileDialog;
    applyFileDialogSettings(dialog);
    if (context.desktop.openFileDialog(dialog)) {
        const Text path = dialog.fileName;
        if (!path.empty() && !isPathListed(context.fileRecords, path)) {
            FileRecord record;
            record.oldName = fileNameOf(path);
            record.extension = extensionOf(record.oldName);
            record.fullPath = path;
            record.directory = directoryOf(path);
            record.file = fileIdentityOf(path);
            appendFileRecord(context.fileRecords, record);
        }
    }
    if (context.desktop.isEnding())
        return;
    refreshFileList(context.fileRecords, context.listView);
}

}  // namespace quillet
