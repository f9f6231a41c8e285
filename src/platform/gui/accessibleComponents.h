#pragma once

#include <QAccessible>

class QLineEdit;

namespace quillet {

class SpinArrows;

/// Makes the components of runtime windows read through Qt's accessibility interface as the
/// desktop's own controls read: a window as a frame or a dialog by its caption, buttons, labels,
/// the group box, the picture box, the toolbar, and a length box as a spin box named by its label
/// whose value is its number, its arrows part of it. While its window takes no input
/// (RuntimeWindow::isInputBlocked) each reads as unavailable, offers no action and refuses every
/// action, text and value change; widgets of other windows keep Qt's own interfaces. Installed
/// once; later calls do nothing.
void installAccessibleComponents();

/// The spin arrows that belong to box; nullptr when it has none.
SpinArrows* spinArrowsOf(const QLineEdit* box);

}  // namespace quillet
