#pragma once

#include "renamer/randomNames.h"

#include <QPointer>

namespace quillet {

class RuntimeWindow;

/// The texts of the main window's two length boxes, read through readProperty at every use; ""
/// once the window is gone.
class WindowLengthBoxes : public LengthBoxes {
public:
    explicit WindowLengthBoxes(RuntimeWindow* mainWindow);
    Text minimumLengthText() const override;
    Text maximumLengthText() const override;

private:
    QPointer<RuntimeWindow> m_window;
};

/// The handlers of the length boxes' input events: each ignores its arguments and returns false,
/// so the message is dropped and the boxes change only through their spin arrows.
bool onMinLengthEditLeftDown(int x, int y, int keyState);
bool onMinLengthEditLeftUp(int x, int y, int keyState);
bool onMinLengthEditDoubleClick(int x, int y, int keyState);
bool onMinLengthEditRightDown(int x, int y, int keyState);
bool onMinLengthEditRightUp(int x, int y, int keyState);
bool onMinLengthEditMouseMove(int x, int y, int keyState);
bool onMinLengthEditKeyDown(int keyCode, int keyState);
bool onMinLengthEditKeyUp(int keyCode, int keyState);
bool onMinLengthEditCharInput(int characterCode);
bool onMaxLengthEditLeftDown(int x, int y, int keyState);
bool onMaxLengthEditLeftUp(int x, int y, int keyState);
bool onMaxLengthEditDoubleClick(int x, int y, int keyState);
bool onMaxLengthEditRightDown(int x, int y, int keyState);
bool onMaxLengthEditRightUp(int x, int y, int keyState);
bool onMaxLengthEditMouseMove(int x, int y, int keyState);
bool onMaxLengthEditKeyDown(int keyCode, int keyState);
bool onMaxLengthEditKeyUp(int keyCode, int keyState);
bool onMaxLengthEditCharInput(int characterCode);

}  // namespace quillet
