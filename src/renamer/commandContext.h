#pragma once

#include "platform/desktop.h"
#include "renamer/fileList.h"
#include "renamer/randomNames.h"

namespace quillet {

/// What a command of the main window works on: the list, its view, the desktop's boxes and dialogs,
/// the two length boxes and the open-file dialog component.
struct CommandContext {
    FileList& fileRecords;
    ListView& listView;
    Desktop& desktop;
    const LengthBoxes& lengthBoxes;
    CommonDialog& fileDialog;
};

}  // namespace quillet
