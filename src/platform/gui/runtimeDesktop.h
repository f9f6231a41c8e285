#pragma once

#include "platform/desktop.h"

namespace quillet {

/// The desktop of the Qt runtime: its message boxes, folder browser and open-file dialog, the
/// message pump, and the end of the program once the start window is gone.
class RuntimeDesktop : public Desktop {
public:
    int showMessageBox(const Text& text, unsigned flags, const Text& caption) override;
    Text browseForFolder(const Text& instruction) override;
    bool openFileDialog(CommonDialog& dialog) override;
    void processPendingEvents() override;
    bool isEnding() const override;
};

/// The runtime's one desktop.
RuntimeDesktop& runtimeDesktop();

}  // namespace quillet
