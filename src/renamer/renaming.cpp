#include "renaming.h"

#include "platform/encoding.h"
#include "platform/files.h"

namespace quillet {

namespace {

bool refuseEmptyList(CommandContext& context)
{
    if (context.fileRecords.count() > 0)
        return false;
    context.desktop.showMessageBox(gbk("请先添加文件！"), MessageBoxError, gbk("错误"));
    return true;
}

// One file from one name of its folder to another; fullPath follows only what the disk has done.
void moveWithinFolder(FileList& list, int position, const Text& fromName, const Text& toName)
{
    const FileRecord& record = list.at(position);
    Text target = record.directory + toName;
    if (renameFile(record.directory + fromName, target)) {
        list.setStatus(position, RenameStatus::Succeeded);
        list.setFullPath(position, std::move(target));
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
    for (int position = 1; position <= count; ++position) {
        if (list.at(position).newName.empty())
            planNewName(list, position, range.shortest, range.longest);
        const FileRecord& record = list.at(position);
        moveWithinFolder(list, position, record.oldName, record.newName);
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
    for (int position = 1; position <= count; ++position) {
        const FileRecord& record = list.at(position);
        if (record.newName.empty())
            continue;
        moveWithinFolder(list, position, record.newName, record.oldName);
    }
    refreshFileList(list, context.listView);
    context.desktop.showMessageBox(gbk("撤销全部完成！"), MessageBoxNotice, gbk("完成"));
}

}  // namespace quillet
