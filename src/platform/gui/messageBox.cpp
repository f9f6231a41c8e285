/*
 * Shows a modal message box described by a flags word and returns a number for the button chosen.
 * The low four bits select the buttons, the next four the icon and the next four the default
 * button. The Text overload converts its strings and passes them to the QString one, which blocks
 * in exec() until the box closes.
 */
#include "messageBox.h"

#include "componentStyle.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace quillet {

namespace {

// The result codes are Windows' button identifiers less one.
constexpr int okResult = 0;
constexpr int cancelResult = 1;
constexpr int retryResult = 3;
constexpr int yesResult = 5;
constexpr int noResult = 6;

// The order of buttons matters: the default button is chosen by its index here.
struct ButtonSet {
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    QMessageBox::StandardButton escape;
};

ButtonSet buttonSetOf(unsigned flags)
{
    switch (flags & 0xF) {
    case 1: return {{{QMessageBox::Ok, okResult}, {QMessageBox::Cancel, cancelResult}}, QMessageBox::Cancel};
    case 3:
        return {{{QMessageBox::Yes, yesResult}, {QMessageBox::No, noResult}, {QMessageBox::Cancel, cancelResult}},
            QMessageBox::Cancel};
    case 4: return {{{QMessageBox::Yes, yesResult}, {QMessageBox::No, noResult}}, QMessageBox::No};
    case 5: return {{{QMessageBox::Retry, retryResult}, {QMessageBox::Cancel, cancelResult}}, QMessageBox::Cancel};
    // Any other value gets a lone OK button, which is then also the escape answer.
    default: return {{{QMessageBox::Ok, okResult}}, QMessageBox::Ok};
    }
}

QMessageBox::Icon iconOf(unsigned flags)
{
    switch ((flags >> 4) & 0xF) {
    case 1: return QMessageBox::Critical;
    case 2: return QMessageBox::Question;
    case 3: return QMessageBox::Warning;
    case 4: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int showMessageBox(const Text& text, unsigned flags, const Text& caption)
{
    return showMessageBox(displayText(text), flags, displayText(caption));
}

int showMessageBox(const QString& text, unsigned flags, const QString& caption)
{
    const ButtonSet set = buttonSetOf(flags);
    QMessageBox box(iconOf(flags), caption, text, QMessageBox::NoButton, nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    // Otherwise Qt would guess the format, and text that looks like markup would be rendered as
    // such.
    box.setTextFormat(Qt::PlainText);
    for (const auto& [button, result] : set.buttons)
        box.addButton(button);
    // An index past the last button falls back to the last. Flags 0x124 give Yes and No, the
    // question icon and index 1, so No is the default.
    const std::size_t defaultIndex = std::min<std::size_t>((flags >> 8) & 0xF, set.buttons.size() - 1);
    box.setDefaultButton(set.buttons[defaultIndex].first);
    box.setEscapeButton(set.escape);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : set.buttons) {
        if (clicked == box.button(button))
            return result;
    }
    // Closed without a button (the box was taken down from outside): the escape answer.
    for (const auto& [button, result] : set.buttons) {
        if (button == set.escape)
            return result;
    }
    return okResult;
}

}  // namespace quillet
