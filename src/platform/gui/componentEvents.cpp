// Component events: the Windows messages a Qt input event stands for, raised to the template's
// handlers before the component sees them.
#include "runtimeWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quillet {

namespace {

// Packs the modifiers into bits: Ctrl is 1, Shift 2 and Alt 4, so Ctrl+Shift gives 3. Other
// modifiers, such as the keypad's, are left out.
int keyStateOf(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ControlModifier)
        state |= 1;
    if (modifiers & Qt::ShiftModifier)
        state |= 2;
    if (modifiers & Qt::AltModifier)
        state |= 4;
    return state;
}

// The virtual-key code of a key; the keypad's digits and signs count as the main keyboard's.
int virtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    // For digits and capital letters Qt's key values equal the Windows codes, both being ASCII:
    // Key_A is 0x41. Qt reports the letter key as the capital even without Shift.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // Both number the function keys without gaps, so the distance from F1 carries over: F5 is 0x70
    // + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    // A key without an entry gives 0; the key handlers are still called for it.
    default: return 0;
    }
}

// Enter, Backspace and Escape carry control characters as their text, so they raise a key event
// but no character event. Only the first UTF-16 unit is looked at.
bool isPrintable(const QString& text)
{
    return !text.isEmpty() && text.at(0).isPrint();
}

// A static control does not capture the mouse: a release reaches it only over it.
bool capturesMouse(ComponentKind kind)
{
    return kind != ComponentKind::Label && kind != ComponentKind::GroupBox && kind != ComponentKind::PictureBox;
}

}  // namespace

// Calls the handler that fits the event and returns true when the event must not reach the
// component. A handler's false answer ends up in proceed; an event without a handler goes through.
// Event types that are not listed, and mouse buttons without a handler slot, return false early
// and leave lastInputDropped as it was.
bool RuntimeWindow::filterComponentEvent(LiveComponent& component, QWidget* receiver, QEvent* event)
{
    const ComponentEvents& events = component.source->events;
    const auto mouse = [&](const ComponentEvents::MouseHandler& handler, const QMouseEvent& mouseEvent) {
        if (!handler)
            return true;
        const QPoint at = mouseEvent.position().toPoint();
        return callHandler(handler, at.x(), at.y(), keyStateOf(mouseEvent.modifiers()));
    };

    bool proceed = true;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto& mouseEvent = static_cast<const QMouseEvent&>(*event);
        if (mouseEvent.button() == Qt::LeftButton) {
            proceed = mouse(events.leftDown, mouseEvent);
            // Makes up for buildComponent, which took click focus away from components with a
            // leftDown handler. The focus is given only after the handler has let the press
            // through, and before the component itself handles it.
            if (proceed && events.leftDown && receiver->focusPolicy() == Qt::TabFocus && component.widget)
                component.widget->setFocus(Qt::MouseFocusReason);
        } else if (mouseEvent.button() == Qt::RightButton) {
            proceed = mouse(events.rightDown, mouseEvent);
        } else {
            return false;
        }
        // Kept for the context menu event that may follow, which has no handler of its own and
        // shares the fate of this input.
        component.lastInputDropped = !proceed;
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouseEvent = static_cast<const QMouseEvent&>(*event);
        // Qt sends the release to the widget that got the press even when the pointer has left it,
        // so the position has to be tested. A label pressed inside and released outside raises no
        // leftUp, while a button does.
        const bool over = receiver->rect().contains(mouseEvent.position().toPoint());
        if (mouseEvent.button() == Qt::LeftButton) {
            if (capturesMouse(component.source->kind()) || over)
                proceed = mouse(events.leftUp, mouseEvent);
        } else if (mouseEvent.button() == Qt::RightButton) {
            proceed = mouse(events.rightUp, mouseEvent);
        } else {
            return false;
        }
        component.lastInputDropped = !proceed;
        break;
    }
    // Qt sends this event in place of the second press. A double click therefore raises leftDown
    // once, then doubleClick, with leftUp after each of the two releases.
    case QEvent::MouseButtonDblClick: {
        const auto& mouseEvent = static_cast<const QMouseEvent&>(*event);
        if (mouseEvent.button() != Qt::LeftButton)
            return false;
        proceed = mouse(events.doubleClick, mouseEvent);
        component.lastInputDropped = !proceed;
        break;
    }
    // A move leaves lastInputDropped alone; otherwise the pointer's slightest motion would wipe
    // out what the last press or key left there.
    case QEvent::MouseMove:
        proceed = mouse(events.mouseMove, static_cast<const QMouseEvent&>(*event));
        break;
    case QEvent::KeyPress: {
        // Typing a small "a" calls keyDown with 65, the key, and then characterInput with 97, the
        // character. Either handler can stop the event.
        const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
        if (events.keyDown)
            proceed = callHandler(events.keyDown, virtualKeyOf(keyEvent), keyStateOf(keyEvent.modifiers()));
        // The character message follows only a key message that got through.
        if (proceed && events.characterInput && isPrintable(keyEvent.text()))
            proceed = callHandler(events.characterInput, static_cast<int>(keyEvent.text().at(0).unicode()));
        component.lastInputDropped = !proceed;
        break;
    }
    case QEvent::KeyRelease: {
        const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
        if (events.keyUp)
            proceed = callHandler(events.keyUp, virtualKeyOf(keyEvent), keyStateOf(keyEvent.modifiers()));
        break;
    }
    case QEvent::InputMethod: {
        // Text from an input method is typed text: each character goes through the character event.
        const auto& inputEvent = static_cast<const QInputMethodEvent&>(*event);
        if (events.characterInput) {
            // The handler gets every character even after it has refused one, but a single refusal
            // drops the whole event, so the committed text goes in complete or not at all. A
            // character beyond U+FFFF arrives as two calls, one for each surrogate.
            for (const QChar character : inputEvent.commitString()) {
                if (!callHandler(events.characterInput, static_cast<int>(character.unicode())))
                    proceed = false;
            }
        }
        break;
    }
    case QEvent::ContextMenu:
        // Qt makes a context menu of a right button or a key; it goes only where that message went.
        proceed = !component.lastInputDropped;
        break;
    default:
        return false;
    }
    // Accepting the event also keeps Qt from offering it to the parent widget.
    if (!proceed)
        event->accept();
    return !proceed;
}

bool RuntimeWindow::filterInput(QWidget* receiver, QEvent* event)
{
    // A press on a window that a modal one blocks brings that one forward, so the window that
    // would release it can always be reached, with or without a window manager to keep it on top.
    if (event->type() == QEvent::MouseButtonPress && isInputBlocked())
        bringBlockingWindowForward();
    // Input sent to a disabled window from inside the program, past Qt's modality, goes nowhere.
    if (!m_windowEnabled) {
        event->accept();
        return true;
    }
    if (!receiver->isEnabled())
        return false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this)
        return false;

    if (event->type() == QEvent::KeyPress) {
        auto& keyEvent = static_cast<QKeyEvent&>(*event);
        const Qt::KeyboardModifiers modifiers = keyEvent.modifiers() & ~Qt::KeypadModifier;
        const int key = keyEvent.key();
        if (key == Qt::Key_Tab && modifiers == Qt::NoModifier) {
            moveFocus(true);
            return true;
        }
        if ((key == Qt::Key_Backtab || key == Qt::Key_Tab) && modifiers == Qt::ShiftModifier) {
            moveFocus(false);
            return true;
        }
        if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && m_template->escCloses) {
            requestClose();
            return true;
        }
    }

    if (const auto found = m_componentOfWidget.constFind(receiver); found != m_componentOfWidget.constEnd()) {
        if (filterComponentEvent(m_components[*found], receiver, event))
            return true;
    }

    // Alt+F4 is the system's close request, after the component has had its say.
    if (event->type() == QEvent::KeyPress) {
        auto& keyEvent = static_cast<QKeyEvent&>(*event);
        if (keyEvent.key() == Qt::Key_F4 && (keyEvent.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            requestClose();
            return true;
        }
    }
    return false;
}

}  // namespace quillet
