#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace quillet {

/// Where the display mode "fit" draws a picture in a box's client area (both sizes in pixels): a
/// smaller picture is moved by half the spare space, a larger one is scaled down to what is
/// available with its sizes truncated and then centred; a picture is never enlarged. Empty when
/// the picture or the box has no area.
QRect fitRect(QSize box, QSize picture);

/// A picture box without border that shows its picture by the fit rule; the rest of the box shows
/// the background colour, the button-face colour unless one is set.
class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    /// An invalid colour stands for the button-face colour of the palette.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QColor m_backgroundColor;
};

}  // namespace quillet
