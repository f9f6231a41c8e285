#pragma once

#include "commands.h"

#include <functional>

namespace quillet {

/// Runs a command of the main window with the context built from the live window: the list, its
/// list view and toolbar, the desktop, the length boxes and the open-file dialog's settings.
/// Nothing runs when the main window is not loaded.
void withMainWindowContext(const std::function<void(MainWindowContext&)>& command);

/// The main window's list view; nullptr when the window is not loaded.
ListView* mainListView();

}  // namespace quillet
