#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace quillet {

/// Decodes a JPEG held in memory with libjpeg. Gives a null image when the bytes are not a whole,
/// valid JPEG (corrupt or cut short) or the picture is too large to hold; never ends the program.
QImage decodeJpeg(QByteArrayView bytes);

/// Reads a file or a resource (":/assets/followUs.jpg") and decodes it as decodeJpeg does; a null
/// image when it cannot be read.
QImage loadJpeg(const QString& path);

}  // namespace quillet
