/*
 * Paints an image inside a widget, scaled down where it does not fit. The setters store a value
 * and call update(); the paintEvent that follows fills the background, asks fitRect for the target
 * and draws there. The target is worked out anew at each paint, so a resize needs no extra step.
 */
#include "platform/gui/pictureBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace quillet {

QRect fitRect(QSize box, QSize picture)
{
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0 || box.width() <= 0 || box.height() <= 0)
        return {};

    qint64 left = 0;
    qint64 top = 0;
    qint64 availableWidth = box.width();
    qint64 availableHeight = box.height();
    if (w < availableWidth) {
        left = (availableWidth - w) / 2;
        availableWidth = w;
    }
    if (h < availableHeight) {
        top = (availableHeight - h) / 2;
        availableHeight = h;
    }

    qint64 width = w;
    qint64 height = h;
    // A 400 by 100 picture in a 200 by 100 box: 200 * 100 <= 100 * 400, so the width decides, the
    // height becomes 100 * 200 / 400 = 50 and top moves to 25.
    if (w > availableWidth || h > availableHeight) {
        // s = min(aw / w, ah / h), kept as a ratio of integers: in floating point 258 * (256 / 258)
        // can come out just under 256 and truncate to 255.
        if (availableWidth * h <= availableHeight * w) {
            width = availableWidth;
            height = h * availableWidth / w;
        } else {
            height = availableHeight;
            width = w * availableHeight / h;
        }
        left += (availableWidth - width) / 2;
        top += (availableHeight - height) / 2;
    }
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Qt no longer clears the widget before painting, so paintEvent must fill the whole exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor.isValid() ? m_backgroundColor : palette().color(QPalette::Button));
    const QRect target = fitRect(size(), m_picture.size());
    // Also empty when scaling truncates a side to 0, as for 1000 by 5 in 100 by 100: 5 * 100 /
    // 1000.
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != m_picture.size());
    painter.drawImage(target, m_picture);
}

}  // namespace quillet
