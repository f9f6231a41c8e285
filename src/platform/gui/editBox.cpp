/*
 * A line edit that drops middle clicks and, for integer boxes, cleans its content in two stages:
 * keyPressEvent turns away unsuitable characters, and focusOutEvent rewrites whatever got in
 * through canonicalInteger.
 */
#include "editBox.h"

#include "componentStyle.h"
#include "platform/text.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillet {

EditBox::EditBox(const EditBoxProperties& properties, QWidget* parent)
    : QLineEdit(parent), m_inputKind(properties.inputKind), m_spinArrows(properties.spinArrows)
{
    setText(properties.text);
    // setText leaves the cursor at the end; moving it back shows a long text from its start.
    setCursorPosition(0);
    setFont(fontOf(properties.font));
    setFrame(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAcceptDrops(false);
    setDragEnabled(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colourOf(properties.textColour));
    palette.setColor(QPalette::Base, colourOf(properties.backgroundColour));
    setPalette(palette);
}

QString EditBox::canonicalInteger(const QString& text)
{
    // Text that textOf cannot convert counts as 0 and so becomes empty. "12abc" gives "12", "007"
    // gives "7".
    const auto bytes = textOf(text);
    const int value = bytes ? toInteger(*bytes) : 0;
    return value == 0 ? QString() : QString::number(value);
}

void EditBox::keyPressEvent(QKeyEvent* event)
{
    if (m_inputKind == EditInputKind::Integer && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString typed = event->text();
        // Keys without printable text, such as arrows and Backspace, pass, as do Ctrl and Alt
        // combinations. A "-" is let in at any position, and pasted text is not checked here; both
        // wait for focusOutEvent.
        if (!typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isDigit() && typed.at(0) != u'-') {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void EditBox::mousePressEvent(QMouseEvent* event)
{
    // The press is dropped like the release, so QLineEdit sees neither half of a middle click.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void EditBox::mouseReleaseEvent(QMouseEvent* event)
{
    // X11 pastes the selection on a middle click; a Windows edit box does nothing.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EditBox::focusOutEvent(QFocusEvent* event)
{
    // Runs first, so handlers of editingFinished called from it still see the text as typed.
    QLineEdit::focusOutEvent(event);
    if (m_inputKind == EditInputKind::Integer) {
        const QString canonical = canonicalInteger(text());
        // setText resets the cursor and the undo history, so text that is already canonical is
        // left alone.
        if (canonical != text())
            setText(canonical);
    }
}

}  // namespace quillet
