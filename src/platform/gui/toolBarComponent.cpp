/*
 * Builds a toolbar from a template's item list and keeps one record for each item, separators
 * included, so a position means the same in the template, the state calls and the click handler. A
 * state change updates the stored flags first and then passes the disabled flag on to the item's
 * action. Tooltip events are swallowed both on the bar and on its buttons.
 */
#include "toolBarComponent.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QToolButton>

namespace quillet {

ToolBarComponent::ToolBarComponent(const ToolBarProperties& properties, QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAutoFillBackground(true);
    setContentsMargins(0, 0, 0, 0);

    for (const ToolBarItem& templateItem : properties.items) {
        Item item;
        if (templateItem.separator) {
            item.action = addSeparator();
        } else {
            QIcon icon;
            // An index outside the image list, such as the default -1, leaves the icon empty
            // instead of reading past the vector.
            if (templateItem.image >= 0 && templateItem.image < static_cast<int>(properties.images.size()))
                icon = QIcon(properties.images[static_cast<std::size_t>(templateItem.image)]);
            item.action = addAction(icon, templateItem.caption);
            // The size before the push is this item's own index: after one button and one
            // separator, the next button gets 2.
            const int position = static_cast<int>(m_items.size());
            connect(item.action, &QAction::triggered, this, [this, position] {
                if (m_clickHandler && !(m_items[static_cast<std::size_t>(position)].state & toolBarDisabledState))
                    m_clickHandler(position);
            });
            if (QWidget* button = widgetForAction(item.action)) {
                // Tooltip events go first to the button under the pointer, so event() alone would
                // be too late to stop the caption showing.
                button->installEventFilter(this);
                button->setFocusPolicy(Qt::NoFocus);
            }
        }
        m_items.push_back(item);
    }
}

void ToolBarComponent::addButtonState(int item, int flags)
{
    if (item < 0 || item >= itemCount())
        return;
    m_items[static_cast<std::size_t>(item)].state |= flags;
    applyState(item);
}

void ToolBarComponent::removeButtonState(int item, int flags)
{
    if (item < 0 || item >= itemCount())
        return;
    // Clears just the given bits: state 5 with flags 4 leaves 1.
    m_items[static_cast<std::size_t>(item)].state &= ~flags;
    applyState(item);
}

int ToolBarComponent::buttonState(int item) const
{
    if (item < 0 || item >= itemCount())
        return 0;
    return m_items[static_cast<std::size_t>(item)].state;
}

QWidget* ToolBarComponent::buttonOf(int item) const
{
    if (item < 0 || item >= itemCount())
        return nullptr;
    QAction* action = m_items[static_cast<std::size_t>(item)].action;
    return action->isSeparator() ? nullptr : widgetForAction(action);
}

void ToolBarComponent::applyState(int item)
{
    QAction* action = m_items[static_cast<std::size_t>(item)].action;
    // Only the disabled flag reaches the action; other bits are merely kept for buttonState().
    if (!action->isSeparator())
        action->setEnabled(!(m_items[static_cast<std::size_t>(item)].state & toolBarDisabledState));
}

bool ToolBarComponent::event(QEvent* event)
{
    // No item has a tooltip text; Qt would show the caption as one.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::event(event);
}

bool ToolBarComponent::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}

void ToolBarComponent::paintEvent(QPaintEvent* event)
{
    // The base class paints first, or its background would cover the two lines drawn on pixel rows
    // 0 and 1.
    QToolBar::paintEvent(event);
    // The divider line along the top edge.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}

}  // namespace quillet
