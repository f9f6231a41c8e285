/*
 * Forwards each Desktop call to the free function that does the work, so callers holding a Desktop
 * reach the Qt runtime.
 */
#include "runtimeDesktop.h"

#include "folderBrowser.h"
#include "messageBox.h"
#include "openFileDialog.h"
#include "runtime.h"

namespace quillet {

int RuntimeDesktop::showMessageBox(const Text& text, unsigned flags, const Text& caption)
{
    // The qualified name is needed: a plain showMessageBox would find this member and call itself
    // without end.
    return quillet::showMessageBox(text, flags, caption);
}

Text RuntimeDesktop::browseForFolder(const Text& instruction)
{
    return quillet::browseForFolder(instruction);
}

bool RuntimeDesktop::openFileDialog(CommonDialog& dialog)
{
    return quillet::openFileDialog(dialog);
}

void RuntimeDesktop::processPendingEvents()
{
    quillet::processPendingEvents();
}

bool RuntimeDesktop::isEnding() const
{
    return isProgramEnding();
}

RuntimeDesktop& runtimeDesktop()
{
    static RuntimeDesktop desktop;
    return desktop;
}

}  // namespace quillet
