#include "platform/gui/hyperlink.h"

#include "platform/gui/runtimeWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quillet {

namespace {

bool openInBrowser(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

// Screen readers and test tools meet the link as a link they can press, as they would a browser's.
class AccessibleHyperlink : public QAccessibleWidget {
public:
    explicit AccessibleHyperlink(Hyperlink* link)
        : QAccessibleWidget(link, QAccessible::Link)
    {
        addControllingSignal(QStringLiteral("destroyed()"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return link()->caption();
        if (t == QAccessible::Value || t == QAccessible::Description)
            return link()->address().toString();
        return QAccessibleWidget::text(t);
    }

    // While its window takes no input, the link reads as unavailable and cannot be pressed.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (isInputBlocked(link()))
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override
    {
        if (isInputBlocked(link()) || !link()->isEnabled())
            return {};
        return {pressAction()};
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && !isInputBlocked(link()) && link()->isEnabled())
            link()->open();
    }

private:
    Hyperlink* link() const { return static_cast<Hyperlink*>(widget()); }
};

// Qt asks with the class name of the object and then of its base classes; a null answer lets it go
// on to other factories.
QAccessibleInterface* accessibleHyperlink(const QString& className, QObject* object)
{
    if (className == QLatin1String(Hyperlink::staticMetaObject.className()) && object->isWidgetType())
        return new AccessibleHyperlink(static_cast<Hyperlink*>(object));
    return nullptr;
}

}  // namespace

Hyperlink::Hyperlink(QWidget* parent)
    : QWidget(parent)
    , m_opener(openInBrowser)
{
    // The static's initialiser runs for the first link only, so later links do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleHyperlink);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    QFont bold = font();
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    bold.setUnderline(false);
    setFont(bold);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Qt then does not clear the background beforehand, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Hyperlink::Hyperlink(const QString& caption, const QUrl& address, QWidget* parent)
    : Hyperlink(parent)
{
    setCaption(caption);
    setAddress(address);
}

void Hyperlink::setCaption(const QString& caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    // Layouts ask for sizeHint() again, since it depends on the caption.
    updateGeometry();
    update();
}

void Hyperlink::setAddress(const QUrl& address)
{
    m_address = address;
    setAccessibleDescription(address.toString());
}

void Hyperlink::setOpener(Opener opener)
{
    // Calling an empty std::function throws, so m_opener always holds something callable.
    m_opener = opener ? std::move(opener) : Opener(openInBrowser);
}

Hyperlink::LinkState Hyperlink::state() const
{
    if (m_hovered)
        return LinkState::Hover;
    return m_visited ? LinkState::Visited : LinkState::Normal;
}

QColor Hyperlink::textColor() const
{
    switch (state()) {
    case LinkState::Hover:
        return hoverColor;
    case LinkState::Visited:
        return visitedColor;
    case LinkState::Normal:
        break;
    }
    return normalColor;
}

// The result of the latest attempt replaces the earlier one: a failure after a success takes the
// link back to Normal. Under the pointer the hover colour hides the change until the pointer
// leaves.
bool Hyperlink::open()
{
    // An address that is not a valid URL would make the desktop guess; it simply fails.
    m_visited = m_address.isValid() && m_opener(m_address);
    update();
    return m_visited;
}

QSize Hyperlink::sizeHint() const
{
    // The caption is centred, so the extra 8 by 4 pixels leave 4 at each side and 2 above and
    // below: a 60 by 17 text asks for 68 by 21.
    return fontMetrics().size(Qt::TextSingleLine, m_caption) + QSize(8, 4);
}

void Hyperlink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void Hyperlink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    open();
}

void Hyperlink::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the link keeps getting moves from outside itself; the hover colour
    // must follow the pointer, not the grab.
    setHovered(rect().contains(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void Hyperlink::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void Hyperlink::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void Hyperlink::setHovered(bool hovered)
{
    // mouseMoveEvent calls this for every move, so an unchanged state must not cost a repaint.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

}  // namespace quillet
