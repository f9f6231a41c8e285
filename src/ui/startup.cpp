/*
 * Runs the program from start to exit and handles the events that concern whole windows.
 */
#include "startup.h"

#include "commands.h"
#include "fileRecords.h"
#include "mainWindowContext.h"
#include "platform/gui/runtime.h"
#include "platform/gui/runtimeDesktop.h"
#include "platform/gui/runtimeWindow.h"
#include "windows.h"

namespace quillet {

int programStart()
{
    initialiseRuntime();
    // The list must exist before the main window loads, because onMainWindowCreated dereferences
    // it.
    initFileList();
    registerExitCallback(freeFileList);
    loadStartWindow(mainWindow());
    runMessageLoop();
    return 0;
}

void onMainWindowCreated()
{
    loadWindow(followUsWindow(), nullptr, true);
    clearFileList(*fileRecords);
    // The list view is looked up only after the modal window has closed, and is null if the main
    // window is no longer loaded.
    if (ListView* view = mainListView())
        listViewDeleteAllRows(*view);
}

bool onMainWindowCloseQuery()
{
    return askExitQuestion(runtimeDesktop());
}

void onFollowLabelLeftUp(int, int, int)
{
    loadWindow(followUsWindow(), nullptr, true);
}

void onThanksButtonClicked()
{
    if (RuntimeWindow* window = loadedWindow(followUsWindow()))
        unloadWindow(*window);
}

}  // namespace quillet
