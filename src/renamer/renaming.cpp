#include "renaming.h"

#include "platform/encoding.h"
#include "platform/files.h"

#include <optional>

namespace quillet {

namespace {

bool refuseEmptyList(CommandContext& context)
{
    if (context.fileRecords.count() > 0)
        return false;
    context.desktop.showMessageBox(gbk("请先添加文件！"), MessageBoxError, gbk("错误"));
    return true;
}

// The record's file from its old name to its planned one. fullPath follows only what the disk has
// done, and the record keeps which file it moved, for the undo.
void renameRecord(FileList& list, int position)
{
    const FileRecord& record = list.at(position);
    if (const std::optional<FileIdentity> moved = renameFileTracked(record.directory, record.oldName, record.newName)) {
        list.setStatus(position, RenameStatus::Succeeded);
        list.setFullPath(position, record.directory + record.newName);
        list.setRenamedFile(position, moved);
    } else {
        list.setStatus(position, RenameStatus::Failed);
    }
}

// The old name goes back only to the file that the rename gave the planned name for this record.
// Whatever else bears that name now (after a new preview, another record's file, a file another
// program put there) is left alone and the record fails.
void undoRecord(FileList& list, int position)
{
    const FileRecord& record = list.at(position);
    if (record.renamedFile && renameFileIfStill(record.directory, record.newName, record.oldName, *record.renamedFile)) {
        list.setStatus(position, RenameStatus::Succeeded);
        list.setFullPath(position, record.directory + record.oldName);
        list.setRenamedFile(position, std::nullopt);
    } else {
        list.setStatus(position, RenameStatus::Failed);
    }
}

}  // namespace

void renameAllFiles(CommandContext& context)
{
    if (refuseEmptyList(context))
        return;
    FileList& list = context.fileRecords;
    const LengthRange range = readLengthRange(context.lengthBoxes);
    const int count = list.count();
    {
        const FolderPass pass;
        for (int position = 1; position <= count; ++position) {
            if (list.at(position).newName.empty())
                planNewName(list, position, range.shortest, range.longest);
            renameRecord(list, position);
        }
    }
    refreshFileList(list, context.listView);
    context.desktop.showMessageBox(gbk("重命名全部完成！"), MessageBoxNotice, gbk("完成"));
}

void undoAllRenames(CommandContext& context)
{
    if (refuseEmptyList(context))
        return;
    FileList& list = context.fileRecords;
    const int count = list.count();
    {
        const FolderPass pass;
        for (int position = 1; position <= count; ++position) {
            if (!list.at(position).newName.empty())
                undoRecord(list, position);
        }
    }
    refreshFileList(list, context.listView);
    context.desktop.showMessageBox(gbk("撤销全部完成！"), MessageBoxNotice, gbk("完成"));
}

}  // namespace quillet
