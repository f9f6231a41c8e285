/*
 * Turns the values of a window template into what Qt widgets take, and Qt strings back into texts.
 * Showing a text always yields some string, while the way back can fail, so callers of textOf must
 * deal with an empty result. The functions keep no state, but the button colour and the base font
 * are read from the application at each call, so a running QApplication is needed.
 */
#include "componentStyle.h"

#include "platform/encoding.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace quillet {

QString displayText(const Text& text)
{
    if (const auto utf8 = textToUtf8(text))
        return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<Text> textOf(const QString& string)
{
    const QByteArray utf8 = string.toUtf8();
    return textFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QColor colourOf(ColourRef colour)
{
    if (colour == buttonFaceColour)
        return QApplication::palette().color(QPalette::Button);
    // A COLORREF holds red in its lowest byte, the reverse of the usual RGB notation: 0xFF8000
    // gives red 0, green 128 and blue 255.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
        static_cast<int>((colour >> 16) & 0xFF));
}

QFont fontOf(const FontSpec& font)
{
    QFont result = QApplication::font();
    if (font.pixelHeight > 0)
        result.setPixelSize(font.pixelHeight);
    // Qt counts weights on the same scale as Windows, 400 for normal and 700 for bold, so the
    // number needs no conversion.
    result.setWeight(static_cast<QFont::Weight>(font.weight));
    result.setUnderline(font.underline);
    return result;
}

void setColours(QWidget& widget, ColourRef text, ColourRef background)
{
    // Starts from the widget's own palette, so the roles not set below keep their colours. Several
    // roles get the same colour because different widgets paint with different ones.
    QPalette palette = widget.palette();
    const QColor textColour = colourOf(text);
    const QColor backgroundColour = colourOf(background);
    // Set for every colour group, so a disabled or inactive window keeps the template's colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, textColour);
    for (const auto role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, backgroundColour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

Qt::Alignment alignmentOf(HorizontalAlignment horizontal, VerticalAlignment vertical)
{
    Qt::Alignment result;
    switch (horizontal) {
    case HorizontalAlignment::Left: result |= Qt::AlignLeft; break;
    case HorizontalAlignment::Centre: result |= Qt::AlignHCenter; break;
    case HorizontalAlignment::Right: result |= Qt::AlignRight; break;
    }
    switch (vertical) {
    case VerticalAlignment::Top: result |= Qt::AlignTop; break;
    case VerticalAlignment::Centre: result |= Qt::AlignVCenter; break;
    case VerticalAlignment::Bottom: result |= Qt::AlignBottom; break;
    }
    return result;
}

}  // namespace quillet
