#pragma once

#include "platform/desktop.h"

#include <QString>
#include <QStringList>

namespace quillet {

/// The Qt name filters of a "display|pattern|display|pattern" filter text. The pattern "*.*"
/// matches every name, as it does on Windows, where Qt's would need a dot.
QStringList nameFiltersOf(const QString& filter);

/// Shows the open-file dialog with the component's settings, modal for the whole program, with the
/// last chosen path as the initial file name. True when a file was confirmed: dialog.fileName then
/// holds its full path. A path that cannot be named in text counts as cancelled.
bool openFileDialog(CommonDialog& dialog);

}  // namespace quillet
