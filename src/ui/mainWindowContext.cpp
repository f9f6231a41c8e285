/*
 * Connects the window's events with the command handlers: for each command it finds the loaded
 * main window and its components and lends them out in a context. The context and what it refers
 * to on the stack last only for the call, so a command must not keep them.
 */
#include "mainWindowContext.h"

#include "fileRecords.h"
#include "lengthBoxes.h"
#include "platform/gui/listViewComponent.h"
#include "platform/gui/runtime.h"
#include "platform/gui/runtimeDesktop.h"
#include "platform/gui/runtimeWindow.h"
#include "platform/gui/toolBarComponent.h"
#include "windows.h"

#include <QPointer>

#include <memory>

namespace quillet {

ListView* mainListView()
{
    RuntimeWindow* window = loadedWindow(mainWindow());
    return window ? window->component<ListViewComponent>(QString::fromUtf8("超级列表框1")) : nullptr;
}

void withMainWindowContext(const std::function<void(MainWindowContext&)>& command)
{
    RuntimeWindow* window = loadedWindow(mainWindow());
    // fileRecords is null before initFileList and after freeFileList, and is dereferenced below.
    if (!window || !fileRecords)
        return;
    auto* listView = window->component<ListViewComponent>(QString::fromUtf8("超级列表框1"));
    auto* toolBar = window->component<ToolBarComponent>(QString::fromUtf8("工具条1"));
    // Held here, so the dialog's settings outlive a window closed while the command runs; the
    // runtime keeps the window's widgets until its handler has returned.
    const std::shared_ptr<CommonDialog> fileDialog = window->commonDialog(QString::fromUtf8("通用对话框1"));
    if (!listView || !toolBar || !fileDialog)
        return;

    WindowLengthBoxes lengthBoxes(window);
    CommandContext commandContext{*fileRecords, *listView, runtimeDesktop(), lengthBoxes, *fileDialog};
    // The two callbacks copy this QPointer and not the raw pointer, so they see null when the
    // window is destroyed during the command.
    const QPointer<RuntimeWindow> live(window);
    MainWindowContext context{
        commandContext,
        *toolBar,
        [live] {
            // Asking again once the window is unloaded does nothing.
            if (live && isWindowLoaded(live))
                unloadWindow(*live);
        },
        [live] { return live && isWindowLoaded(live); },
    };
    command(context);
}

}  // namespace quillet
