#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPointer>

class QToolButton;

namespace quillet {

/// The spin arrows of a length box: a separate vertical pair of arrows, 18 pixels wide and as high
/// as the box, in the box's parent with its left edge on the box's right edge, just below the box
/// in the z-order. They follow the box (shown, hidden, enabled, disabled, moved or resized with
/// it), have no keyboard handling, and repeat while held. A step reads the leading integer of the
/// box's text, adds or takes 1 within 1 to 100 (up past 100 gives 1, down below 1 gives 100),
/// writes the value in plain decimal, selects the whole text and gives the box the focus. The
/// box's text is the only state.
class SpinArrows : public QFrame {
    Q_OBJECT

public:
    static constexpr int arrowsWidth = 18;
    static constexpr int minimum = 1;
    static constexpr int maximum = 100;

    /// The arrows for box; box must have a parent widget, which becomes theirs.
    explicit SpinArrows(QLineEdit* box);

    QLineEdit* box() const { return m_box; }
    QToolButton* upArrow() const { return m_up; }
    QToolButton* downArrow() const { return m_down; }

    /// One step, as a press of the up or down arrow makes; nothing while the box is disabled or hidden.
    void stepUp();
    void stepDown();

Q_SIGNALS:
    /// A step has written value into the box.
    void stepped(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int delta);
    void followBox();

    QPointer<QLineEdit> m_box;
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace quillet
