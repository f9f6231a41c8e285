/*
 * Gives the rest of the program the texts of the two length boxes, read from the live window at
 * each call, and holds the input handlers that mainWindow.cpp attaches to those boxes.
 */
#include "lengthBoxes.h"

#include "platform/gui/runtime.h"
#include "platform/gui/runtimeWindow.h"

namespace quillet {

namespace {

Text boxText(const RuntimeWindow* window, const char* name)
{
    // The QPointer has turned null if the window was destroyed; a window that still exists but is
    // no longer loaded gives "" too.
    if (!window || !isWindowLoaded(window))
        return {};
    const PropertyValue text = readProperty(*window, QString::fromUtf8(name), editBoxTextProperty);
    // get_if gives null when the property holds another type, so that case ends in "" and not in
    // an exception.
    const Text* value = std::get_if<Text>(&text);
    return value ? *value : Text();
}

}  // namespace

WindowLengthBoxes::WindowLengthBoxes(RuntimeWindow* mainWindow) : m_window(mainWindow) {}

Text WindowLengthBoxes::minimumLengthText() const
{
    // The box's name must match the template in mainWindow.cpp, where 编辑框1 stands beside the label
    // 最小长度 and 编辑框2 beside 最大长度.
    return boxText(m_window, "编辑框1");
}

Text WindowLengthBoxes::maximumLengthText() const
{
    return boxText(m_window, "编辑框2");
}

bool onMinLengthEditLeftDown(int, int, int) { return false; }
bool onMinLengthEditLeftUp(int, int, int) { return false; }
bool onMinLengthEditDoubleClick(int, int, int) { return false; }
bool onMinLengthEditRightDown(int, int, int) { return false; }
bool onMinLengthEditRightUp(int, int, int) { return false; }
bool onMinLengthEditMouseMove(int, int, int) { return false; }
bool onMinLengthEditKeyDown(int, int) { return false; }
bool onMinLengthEditKeyUp(int, int) { return false; }
bool onMinLengthEditCharInput(int) { return false; }
bool onMaxLengthEditLeftDown(int, int, int) { return false; }
bool onMaxLengthEditLeftUp(int, int, int) { return false; }
bool onMaxLengthEditDoubleClick(int, int, int) { return false; }
bool onMaxLengthEditRightDown(int, int, int) { return false; }
bool onMaxLengthEditRightUp(int, int, int) { return false; }
bool onMaxLengthEditMouseMove(int, int, int) { return false; }
bool onMaxLengthEditKeyDown(int, int) { return false; }
bool onMaxLengthEditKeyUp(int, int) { return false; }
bool onMaxLengthEditCharInput(int) { return false; }

}  // namespace quillet
