#pragma once

#include "platform/text.h"

#include <QString>

namespace quillet {

/// A message box that is modal for the whole program and has no owner window. The flags are
/// Windows': the low four bits choose the buttons (0 OK; 1 OK, Cancel; 3 Yes, No, Cancel; 4 Yes,
/// No; 5 Retry, Cancel), the next four the icon (1 stop, 2 question, 3 exclamation, 4 information),
/// bits 8 to 11 the default button (0 the first). Returns the pressed button as a 0-based code:
/// 0 OK, 1 Cancel, 3 Retry, 5 Yes, 6 No. Esc and the close button answer Cancel, or OK in a box
/// with OK alone.
int showMessageBox(const Text& text, unsigned flags, const Text& caption);

/// The same for texts the runtime already holds as Qt strings.
int showMessageBox(const QString& text, unsigned flags, const QString& caption);

}  // namespace quillet
