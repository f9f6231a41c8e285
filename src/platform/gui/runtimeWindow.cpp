#include "runtimeWindow.h"

#include "componentStyle.h"
#include "editBox.h"
#include "runtime.h"
#include "spinArrows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace quillet {

namespace {

// Kinds that never take part in Tab, whatever their template says.
bool canBeTabStop(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Button:
    case ComponentKind::EditBox:
    case ComponentKind::ListView:
        return true;
    default:
        return false;
    }
}

Qt::WindowFlags windowFlagsOf(const WindowTemplate& source, bool owned)
{
    // With CustomizeWindowHint Qt adds no title-bar hints of its own, so the window gets just the
    // buttons named here.
    Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (source.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (source.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

// Only the template's address is kept, so the template must outlive the window; loadedWindow()
// also finds a window by that address.
RuntimeWindow::RuntimeWindow(const WindowTemplate& source, QWidget* owner)
    : QWidget(owner, windowFlagsOf(source, owner != nullptr)), m_template(&source)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(source.name);
    setWindowTitle(source.caption);
    // The template gives outer sizes, while setFixedSize() takes the area inside the frame and
    // below the caption.
    const int clientWidth = source.outerWidth - 2 * windowFrameWidth;
    const int clientHeight = source.outerHeight - 2 * windowFrameWidth - windowCaptionHeight;
    setFixedSize(clientWidth, clientHeight);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colourOf(source.backgroundColour));
    setPalette(palette);
    setAutoFillBackground(true);

    if (source.centred) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // move() places the frame of a top-level window, hence the outer size: 800 wide on a 1920
        // wide screen at 0 gives (1920 - 800) / 2 = 560.
        move(screen.left() + (screen.width() - source.outerWidth) / 2,
            screen.top() + (screen.height() - source.outerHeight) / 2);
    } else {
        move(source.left, source.top);
    }
    build();
}

RuntimeWindow::~RuntimeWindow() = default;

void RuntimeWindow::build()
{
    m_components.reserve(m_template->components.size());
    for (const ComponentTemplate& source : m_template->components)
        m_components.push_back(LiveComponent{&source, nullptr, nullptr, false});
    // Bottom of the z-order first, so each later component lies above the earlier ones.
    std::vector<bool> built(m_components.size(), false);
    for (std::size_t index = m_components.size(); index-- > 0;)
        buildComponent(index, built);
    for (std::size_t index = m_components.size(); index-- > 0;) {
        if (QWidget* widget = m_components[index].widget)
            widget->raise();
    }
    // Spin arrows lie just below their box.
    for (SpinArrows* arrows : findChildren<SpinArrows*>())
        arrows->stackUnder(arrows->box());
    for (EditBox* box : findChildren<EditBox*>())
        nameByLabel(box);
}

void RuntimeWindow::nameByLabel(QWidget* box)
{
    // A box is read by the label on its left on the same line, the nearest one; the label names
    // no other box.
    QLabel* nearest = nullptr;
    const QRect place = box->geometry();
    for (QLabel* label : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = label->geometry();
        const bool sameLine = at.top() <= place.bottom() && place.top() <= at.bottom();
        if (label->buddy() || !sameLine || at.right() >= place.left())
            continue;
        if (!nearest || at.right() > nearest->geometry().right())
            nearest = label;
    }
    if (nearest)
        nearest->setBuddy(box);
}

QWidget* RuntimeWindow::component(const QString& name) const
{
    // With duplicate names the first in template order is found, even if it has no widget and the
    // result is nullptr.
    for (const LiveComponent& live : m_components) {
        if (live.source->name == name)
            return live.widget;
    }
    return nullptr;
}

std::shared_ptr<CommonDialog> RuntimeWindow::commonDialog(const QString& name) const
{
    for (const LiveComponent& live : m_components) {
        if (live.source->name == name)
            return live.dialog;
    }
    return nullptr;
}

std::vector<QWidget*> RuntimeWindow::tabOrder() const
{
    std::vector<const LiveComponent*> stops;
    // The backward walk and the stable sort together settle ties: A, B, C with focus orders 1, 0,
    // 1 are collected as C, B, A and sorted to B, C, A.
    for (auto live = m_components.rbegin(); live != m_components.rend(); ++live) {
        if (live->widget && live->source->tabStop && canBeTabStop(live->source->kind()))
            stops.push_back(&*live);
    }
    std::stable_sort(stops.begin(), stops.end(), [](const LiveComponent* left, const LiveComponent* right) {
        return left->source->focusOrder < right->source->focusOrder;
    });
    std::vector<QWidget*> order;
    for (const LiveComponent* live : stops)
        order.push_back(live->widget);
    return order;
}

void RuntimeWindow::moveFocus(bool forward)
{
    std::vector<QWidget*> order = tabOrder();
    std::erase_if(order, [](QWidget* widget) { return !widget->isVisible() || !widget->isEnabled(); });
    if (order.empty())
        return;
    // The component that holds the focus: the focus widget itself or the component it is part of.
    QWidget* focus = QApplication::focusWidget();
    // Climbs from the focus widget through its parents until one is a Tab stop. If none is,
    // current stays at the end and the move starts at the first stop, or at the last when going
    // backward.
    auto current = order.end();
    for (QWidget* widget = focus; widget && widget != this && current == order.end(); widget = widget->parentWidget())
        current = std::find(order.begin(), order.end(), widget);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t next = forward ? 0 : count - 1;
    if (current != order.end()) {
        const std::ptrdiff_t at = current - order.begin();
        // Adding count - 1 instead of subtracting 1 keeps the index from going negative: of 3
        // stops, back from 0 is (0 + 2) % 3 = 2.
        next = forward ? (at + 1) % count : (at + count - 1) % count;
    }
    // The keyboard has moved the focus, so the style draws where it is from now on, as Qt does for
    // its own Tab. Not a Tab focus reason, though: an edit box would select its whole text for that.
    setAttribute(Qt::WA_KeyboardFocusChange);
    order[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
}

void RuntimeWindow::focusFirstTabStop()
{
    for (QWidget* widget : tabOrder()) {
        // loadAnyWindow() calls this before show() as well, when isVisible() would still be false
        // for every component; isVisibleTo() asks whether it would show along with the window.
        if (widget->isVisibleTo(this) && widget->isEnabled()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void RuntimeWindow::requestClose()
{
    // A close query may pump events, so a second close request can arrive while the first is being
    // answered; it must not raise the query again.
    if (m_inCloseQuery || m_deletePending || !isWindowLoaded(this))
        return;
    if (m_template->closeQuery) {
        m_inCloseQuery = true;
        const bool allowed = callHandler(m_template->closeQuery);
        m_inCloseQuery = false;
        if (!allowed)
            return;
    }
    unloadWindow(*this);
}

void RuntimeWindow::closeEvent(QCloseEvent* event)
{
    // The runtime destroys its windows itself; Qt must not hide one behind its back.
    event->ignore();
    if (m_windowEnabled)
        requestClose();
}

bool RuntimeWindow::isInputBlocked() const
{
    if (!m_windowEnabled)
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    // A modal window blocks every window but itself and those it owns.
    for (const QWidget* owner = this; owner; owner = owner->parentWidget()) {
        if (owner == modal)
            return false;
    }
    return true;
}

void RuntimeWindow::bringBlockingWindowForward()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !isInputBlocked() || !modal->isVisible())
        return;
    modal->raise();
    modal->activateWindow();
}

bool isInputBlocked(const QWidget* widget)
{
    const auto* window = widget ? qobject_cast<const RuntimeWindow*>(widget->window()) : nullptr;
    return window && window->isInputBlocked();
}

void RuntimeWindow::leaveHandler()
{
    // Handlers can nest, and only the return of the outermost one may delete. It uses
    // deleteLater() because callers still touch the window after callHandler(): requestClose()
    // resets m_inCloseQuery.
    if (--m_handlerDepth == 0 && m_deletePending)
        deleteLater();
}

void RuntimeWindow::destroyWhenIdle()
{
    // Without a running handler the object is gone on return, so the caller must not use it again;
    // destroyWindow() copies previouslyActive beforehand.
    hide();
    if (m_handlerDepth > 0)
        m_deletePending = true;
    else
        delete this;
}

}  // namespace quillet
