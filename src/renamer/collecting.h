#pragma once

#include "platform/desktop.h"
#include "platform/text.h"
#include "renamer/commandContext.h"

namespace quillet {

/// How a folder scan ended: run through, or stopped because the program is ending (the main window
/// went while the scan pumped messages). After ProgramEnding nothing of the window may be touched.
enum class ScanOutcome {
    Finished,
    ProgramEnding,
};

/// The settings of the open-file dialog component 通用对话框1: title "选择一个文件", the one filter
/// "所有文件（*.*）|*.*", file and path must exist, read-only box hidden. The file name is left as it
/// is: it carries the last confirmed path into the next opening.
void applyFileDialogSettings(CommonDialog& dialog);

/// Toolbar item "添加目录": the folder browser, then the scan of the chosen folder and one rebuild of
/// the view. A cancelled browser changes nothing (Finished, no rebuild).
ScanOutcome addFolderFromBrowser(CommandContext& context);

/// Appends every file under folder that is not listed yet, depth first: a folder's own files, then
/// each sub-folder's tree in the order of the search. Sub-folders whose names begin with "." are
/// passed over. Each folder (device and inode, links followed) is entered once in one call: a folder
/// reached again through a link is passed over, so each file is listed under the first path that
/// reaches it. Pumps pending messages once at the start of every folder and keeps nothing of the
/// list across a pump.
ScanOutcome addFolderFiles(CommandContext& context, Text folder);

/// Toolbar item "添加文件": the open-file dialog; a confirmed file is appended when new. The view is
/// rebuilt whatever the outcome.
void addFileFromDialog(CommandContext& context);

}  // namespace quillet
