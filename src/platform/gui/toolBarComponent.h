#pragma once

#include "platform/desktop.h"
#include "windowTemplate.h"

#include <QToolBar>

#include <functional>
#include <vector>

class QAction;

namespace quillet {

/// A toolbar docked along the top of its window: flat buttons with 32 × 32 images and their
/// captions below, separators that are items too, no tooltips. State flag 4 disables a button.
class ToolBarComponent : public QToolBar, public ToolBar {
    Q_OBJECT

public:
    explicit ToolBarComponent(const ToolBarProperties& properties, QWidget* parent = nullptr);

    void addButtonState(int item, int flags) override;
    void removeButtonState(int item, int flags) override;
    int buttonState(int item) const override;

    /// The button of an item; nullptr for a separator or a position outside the items.
    QWidget* buttonOf(int item) const;
    int itemCount() const { return static_cast<int>(m_items.size()); }

    /// Runs with an item's position when its enabled button is clicked.
    void setClickHandler(std::function<void(int)> handler) { m_clickHandler = std::move(handler); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        QAction* action = nullptr;
        int state = 0;
    };
    void applyState(int item);

    std::vector<Item> m_items;
    std::function<void(int)> m_clickHandler;
};

}  // namespace quillet
