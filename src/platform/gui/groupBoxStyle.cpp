#include "groupBoxStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

namespace quillet {

namespace {

// Where the caption's box starts, and the gap it leaves in the line on either side of its text.
constexpr int captionIndent = 6;
constexpr int captionGap = 2;

class GroupBoxStyle : public QProxyStyle {
public:
    // A style of its own of the application's kind: a proxy would own the style it is given.
    GroupBoxStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
        const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget) const override;
};

// The style draws a plain group box only; a checkable one is left to the application's style.
const QStyleOptionGroupBox* plainGroupBox(QStyle::ComplexControl control, const QStyleOptionComplex* option)
{
    if (control != QStyle::CC_GroupBox)
        return nullptr;
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return group && !(group->subControls & QStyle::SC_GroupBoxCheckBox) ? group : nullptr;
}

QRect captionRect(const QStyleOptionGroupBox& group)
{
    if (group.text.isEmpty())
        return {};
    const QFontMetrics& metrics = group.fontMetrics;
    return QRect(group.rect.left() + captionIndent, group.rect.top(),
        metrics.horizontalAdvance(group.text) + 2 * captionGap, metrics.height());
}

QRect GroupBoxStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl subControl, const QWidget* widget) const
{
    const QStyleOptionGroupBox* group = plainGroupBox(control, option);
    if (!group)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect caption = captionRect(*group);
    QRect frame = group->rect;
    if (!caption.isEmpty())
        frame.setTop(caption.top() + caption.height() / 2);
    switch (subControl) {
    case SC_GroupBoxLabel: return caption;
    case SC_GroupBoxFrame: return frame;
    case SC_GroupBoxContents: {
        QRect contents = frame.adjusted(2, 2, -2, -2);
        if (!caption.isEmpty())
            contents.setTop(caption.bottom() + 1);
        return contents;
    }
    default: return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void GroupBoxStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    const QStyleOptionGroupBox* group = plainGroupBox(control, option);
    if (!group) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (group->subControls & SC_GroupBoxFrame) {
        painter->save();
        painter->setClipRegion(QRegion(group->rect).subtracted(caption));
        // Dark line, light line: the etched groove, with nothing filled inside it.
        qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), group->palette, true, 1, 0);
        painter->restore();
    }
    if ((group->subControls & SC_GroupBoxLabel) && !caption.isEmpty()) {
        proxy()->drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, group->palette,
            group->state & State_Enabled, group->text, QPalette::WindowText);
    }
}

}  // namespace

QStyle* groupBoxStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new GroupBoxStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace quillet
