#include "platform/gui/spinArrows.h"

#include "platform/encoding.h"
#include "platform/text.h"

#include <QAccessible>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

namespace quillet {

namespace {

QToolButton* makeArrow(QWidget* parent, Qt::ArrowType direction, const char* name)
{
    auto* arrow = new QToolButton(parent);
    arrow->setArrowType(direction);
    arrow->setAutoRaise(false);
    // Held down, an arrow steps again at the platform's delay and rate; it never takes the focus,
    // so a step gives it to the box.
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAccessibleName(QString::fromUtf8(name));
    return arrow;
}

int leadingInteger(const QString& text)
{
    // The boxes hold ASCII digits; a text that cannot be named in GBK has no integer to read.
    const std::optional<Text> bytes = textFromUtf8(text.toStdString());
    return bytes ? toInteger(*bytes) : 0;
}

}  // namespace

SpinArrows::SpinArrows(QLineEdit* box)
    : QFrame(box->parentWidget())
    , m_box(box)
    , m_up(makeArrow(this, Qt::UpArrow, "Up"))
    , m_down(makeArrow(this, Qt::DownArrow, "Down"))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(box->accessibleName());

    // A step comes with the press and with every repeat while held; the release makes none.
    connect(m_up, &QToolButton::pressed, this, &SpinArrows::stepUp);
    connect(m_down, &QToolButton::pressed, this, &SpinArrows::stepDown);
    connect(box, &QObject::destroyed, this, &QWidget::hide);
    box->installEventFilter(this);
    followBox();
}

void SpinArrows::stepUp()
{
    step(+1);
}

void SpinArrows::stepDown()
{
    step(-1);
}

void SpinArrows::step(int delta)
{
    if (!m_box || !m_box->isEnabled() || !m_box->isVisibleTo(m_box->window()))
        return;

    // In 64 bits, so the step from a text at the integer limit wraps instead of overflowing.
    qint64 value = static_cast<qint64>(leadingInteger(m_box->text())) + delta;
    if (value < minimum || value > maximum)
        value = delta > 0 ? minimum : maximum;

    m_box->setText(QString::number(value));
    m_box->setFocus(Qt::OtherFocusReason);
    m_box->selectAll();
    // The box reads as a spin box whose value is its number.
    QAccessibleValueChangeEvent changed(m_box, static_cast<int>(value));
    QAccessible::updateAccessibility(&changed);
    Q_EMIT stepped(static_cast<int>(value));
}

bool SpinArrows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::EnabledChange:
        case QEvent::ParentChange:
            followBox();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SpinArrows::resizeEvent(QResizeEvent* event)
{
    const QRect inside = contentsRect();
    const int upHeight = inside.height() / 2;
    m_up->setGeometry(inside.left(), inside.top(), inside.width(), upHeight);
    m_down->setGeometry(inside.left(), inside.top() + upHeight, inside.width(), inside.height() - upHeight);
    QFrame::resizeEvent(event);
}

void SpinArrows::followBox()
{
    if (!m_box)
        return;
    if (parentWidget() != m_box->parentWidget())
        setParent(m_box->parentWidget());
    const QRect place = m_box->geometry();
    setGeometry(place.right() + 1, place.top(), arrowsWidth, place.height());
    // Only the box's own state is mirrored: a disabled or hidden parent already acts on both.
    setEnabled(m_box->isEnabledTo(m_box->parentWidget()));
    setVisible(!m_box->isHidden());
    stackUnder(m_box);
}

}  // namespace quillet
