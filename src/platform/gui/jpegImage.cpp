#include "platform/gui/jpegImage.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace quillet {

namespace {

// Far more than any picture this program shows; a forged header must not make us allocate gigabytes.
constexpr qint64 maximumPixels = 64LL * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool cutShort = false;
};

[[noreturn]] void leaveOnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(errors->jump, 1);
}

void noteWarning(j_common_ptr info, int level)
{
    // libjpeg pads data that end early with grey and goes on; a half-grey picture is not the picture.
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        errors->cutShort = true;
}

void stayQuiet(j_common_ptr) {}

// Every libjpeg call that can fail runs here, and nothing with a destructor lives in this frame, so
// the longjmp back from the error handler skips no C++ clean-up.
bool decodeInto(QByteArrayView bytes, jpeg_decompress_struct* info, ErrorManager* errors, QImage* image)
{
    if (setjmp(errors->jump) != 0)
        return false;

    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(info);
    if (info->output_components != 3
        || static_cast<qint64>(info->output_width) * info->output_height > maximumPixels)
        return false;

    jpeg_start_decompress(info);
    *image = QImage(static_cast<int>(info->output_width), static_cast<int>(info->output_height),
                    QImage::Format_RGB888);
    if (image->isNull())
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
        if (errors->cutShort)
            return false;
    }
    jpeg_finish_decompress(info);
    return !errors->cutShort;
}

}  // namespace

QImage decodeJpeg(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};

    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveOnError;
    errors.base.emit_message = noteWarning;
    errors.base.output_message = stayQuiet;

    QImage image;
    const bool decoded = decodeInto(bytes, &info, &errors, &image);
    // Safe also when the decoder was never created: it then holds no memory.
    jpeg_destroy_decompress(&info);
    return decoded ? image : QImage();
}

QImage loadJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeJpeg(file.readAll());
}

}  // namespace quillet
