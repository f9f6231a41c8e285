#pragma once

#include "platform/text.h"
#include "windowTemplate.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace quillet {

/// The Qt string a text shows as; bytes that are not GB18030 show as Latin-1, only for the eye.
QString displayText(const Text& text);

/// The text of a Qt string; empty when it holds a character that a text cannot take.
std::optional<Text> textOf(const QString& string);

/// The colour a COLORREF names; buttonFaceColour gives the palette's button colour.
QColor colourOf(ColourRef colour);

/// The application font at the given character height, weight and underline; the application font
/// itself for height 0.
QFont fontOf(const FontSpec& font);

/// Sets a widget's text and background colours and makes it fill its background.
void setColours(QWidget& widget, ColourRef text, ColourRef background);

/// The Qt alignment flags of a template's alignment.
Qt::Alignment alignmentOf(HorizontalAlignment horizontal, VerticalAlignment vertical);

}  // namespace quillet
