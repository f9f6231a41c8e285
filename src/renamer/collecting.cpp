#include "collecting.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "renamer/pathSplitting.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace quillet {

namespace {

// The folders from the chosen one down to the one being scanned.
using Descent = std::vector<FileIdentity>;

// Neither a GBK trail byte (0x40 to 0xFE) nor a GB18030 four-byte character (digits in its second
// and fourth bytes) can be "/", so the last byte tells whether the path ends in the separator.
void appendSeparator(Text& folder)
{
    if (folder.empty() || folder.back() != pathSeparator)
        folder += pathSeparator;
}

bool isOnDescent(const Descent& descent, const std::optional<FileIdentity>& folder)
{
    return folder && std::find(descent.begin(), descent.end(), *folder) != descent.end();
}

void appendIfNew(FileList& list, const SharedText& folder, Text name)
{
    FileRecord record;
    record.fullPath = folder + name;
    record.extension = extensionOf(name);
    record.oldName = std::move(name);
    record.directory = folder;
    // The path test and the append in one look-up: a listed path keeps its record, in its place.
    list.appendIfPathNew(std::move(record));
}

ScanOutcome scanFolder(CommandContext& context, Text folder, Descent& descent)
{
    // Handlers run here may clear the list or delete from it: nothing of the list is held across.
    context.desktop.processPendingEvents();
    if (context.desktop.isEnding())
        return ScanOutcome::ProgramEnding;

    appendSeparator(folder);
    const Text pattern = folder + "*.*";
    const std::optional<FileIdentity> identity = folderIdentity(folder);
    if (identity)
        descent.push_back(*identity);

    // Every file of the folder holds the one copy of its folder's text.
    const SharedText directory(folder);
    FileSearch search;
    for (Text name = findFileEntry(pattern, 0, true, search); !name.empty(); name = findFileEntry({}, 0, true, search))
        appendIfNew(context.fileRecords, directory, std::move(name));

    ScanOutcome outcome = ScanOutcome::Finished;
    for (Text name = findFileEntry(pattern, fileAttributeDirectory, false, search); !name.empty();
         name = findFileEntry({}, fileAttributeDirectory, false, search)) {
        if (name.front() == '.')
            continue;
        Text subFolder = folder + name;
        // A link back to a folder above would otherwise be walked until the path grows too long.
        if (isOnDescent(descent, folderIdentity(subFolder)))
            continue;
        outcome = scanFolder(context, std::move(subFolder), descent);
        if (outcome == ScanOutcome::ProgramEnding)
            break;
    }
    closeFileSearch(search);

    if (identity)
        descent.pop_back();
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
    Descent descent;
    return scanFolder(context, std::move(folder), descent);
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
            appendFileRecord(context.fileRecords, record);
        }
    }
    if (context.desktop.isEnding())
        return;
    refreshFileList(context.fileRecords, context.listView);
}

}  // namespace quillet
