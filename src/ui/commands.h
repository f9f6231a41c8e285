#pragma once

#include "platform/desktop.h"
#include "renamer/commandContext.h"

#include <functional>

namespace quillet {

/// What the main window's command handlers work on, beyond the engine's context.
struct MainWindowContext {
    CommandContext& command;
    ToolBar& toolBar;
    /// Queues the main window's destruction; its close query is not raised.
    std::function<void()> unloadMainWindow;
    /// False once the main window has been destroyed (a scan may outlive it).
    std::function<bool()> mainWindowExists;
};

/// The exit question "确实要退出工具？"; true for OK.
bool askExitQuestion(Desktop& desktop);

/// The toolbar's click: item positions 0 to 7, separators counted.
void onToolbarButtonClicked(MainWindowContext& window, int itemIndex);
/// "全部晴空" and "删除选定".
void onClearAllClicked(MainWindowContext& window);
void onDeleteSelectedClicked(MainWindowContext& window);

}  // namespace quillet
