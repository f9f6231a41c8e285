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

// The record's own file from its old name to its planned one, and only that file: after an earlier
// rename and a new preview, the old name may bear another record's file, or one that another
// program put there. fullPath follows only what the disk has done.
void renameRecord(FileList& list, int position)
{
    const FileRecord& record = list.at(position);
    const std::optional<FileIdentity> moved
        = record.file ? renameFileIfStill(record.directory, record.oldName, record.newName, *record.file) : std::nullopt;
    if (moved) {
        list.setStatus(position, RenameStatus::Succeeded);
        list.setFullPath(position, record.directory + record.newName);
        list.setMovedFile(position, *moved, true);
    } else {
        list.setStatus(position, RenameStatus::Failed);
    }
}

// The old name goes back only to the record's own file, and only while the rename's name is still
// the planned one. Whatever else bears that name now (after a new preview, another record's file, a
// file another program put there, even one under a reused inode number) is left alone.
void undoRecord(FileList& list, int position)
{
    const FileRecord& record = list.at(position);
    const std::optional<FileIdentity> moved = record.bearsNewName && record.file
        ? renameFileIfStill(record.directory, record.newName, record.oldName, *record.file)
        : std::nullopt;
    if (moved) {
        list.setStatus(position, RenameStatus::Succeeded);
        list.setFullPath(position, record.directory + record.oldName);
        list.setMovedFile(position, *moved, false);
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
        PlanningPass planning;
        for (int position = 1; position <= count; ++position) {
            if (list.at(position).newName.empty())
                planNewName(list, position, range.shortest, range.longest, planning);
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
