/*
 * Describes the follow-us window as data: a picture, a notice above it and one button whose click
 * handler unloads the window.
 */
#include "startup.h"
#include "windows.h"

namespace quillet {

const WindowTemplate& followUsWindow()
{
    // Built on the first call and kept until the program ends. The callers in startup.cpp pass
    // this same object to loadWindow to show the window and to loadedWindow to find it again, so
    // it is returned by reference, not copied.
    static const WindowTemplate window{
        .name = QStringLiteral("followUsWindow"),
        .caption = QString::fromUtf8("关注 Tovrim Software Lab 微信公众号！"),
        .outerWidth = 439,
        .outerHeight = 413,
        .components = {
            {
                .name = QString::fromUtf8("按钮1"),
                .geometry = {112, 344, 208, 32},
                .properties = ButtonProperties{.caption = QString::fromUtf8("谢谢您！")},
                .tabStop = true,
                .events = {.clicked = onThanksButtonClicked},
            },
            {
                .name = QString::fromUtf8("图片框1"),
                .geometry = {88, 59, 256, 256},
                .properties = PictureBoxProperties{.picture = QStringLiteral(":/assets/followUs.jpg")},
            },
            {
                .name = QString::fromUtf8("标签1"),
                .geometry = {9, 16, 414, 32},
                .properties = LabelProperties{
                    .text = QString::fromUtf8(
                        "使用微信扫描下面的二维码，关注Tovrim Software Lab 公众号可以获得更多实用软件及丰富信息！"),
                    .textColour = 0x0000FF,
                    .font = {.pixelHeight = 12, .weight = 700},
                    .wordWrap = true,
                },
            },
        },
    };
    return window;
}

}  // namespace quillet
