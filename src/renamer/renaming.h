#pragma once

#include "renamer/commandContext.h"

namespace quillet {

/// Toolbar item "开始命名操作": gives every record its planned name (planning the ones without), in
/// list order, records each outcome, rebuilds the view and shows "重命名全部完成！". An empty list gets
/// the error "请先添加文件！" and nothing else.
void renameAllFiles(CommandContext& context);

/// Toolbar item "撤销操作": gives every record that has a planned name its old name back, records each
/// outcome, rebuilds the view and shows "撤销全部完成！". An empty list gets "请先添加文件！".
void undoAllRenames(CommandContext& context);

}  // namespace quillet
