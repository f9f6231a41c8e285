/*
 * Supplies the accessibility interfaces for components in runtime windows. Qt hands the factory
 * accessibleComponent a class name and an object; it answers with one of the classes below, or
 * with nullptr so that Qt goes on looking. AccessibleComponent asks isInputBlocked afresh on each
 * request instead of storing the answer, and leaves names and actions to the own... hooks that
 * derived classes override. A length box finds its arrows through spinArrowsOf when an action
 * arrives. The factory takes effect once installAccessibleComponents has run.
 */
#include "accessibleComponents.h"

#include "editBox.h"
#include "pictureBox.h"
#include "runtimeWindow.h"
#include "spinArrows.h"

#include <QAbstractButton>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace quillet {

namespace {

// The common part of every component: unavailable, without actions, while the window is blocked.
class AccessibleComponent : public QAccessibleWidget {
public:
    AccessibleComponent(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (isInputBlocked(widget())) {
            // Only these two bits are overridden; the rest of the state stays as Qt reports it.
            state.disabled = true;
            state.focusable = false;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        if (isInputBlocked(widget()) || !widget()->isEnabled())
            return {};
        // The component's own actions come first, then those Qt offers for the widget.
        return ownActionNames() + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // Checked again here because a client may have fetched the action names before the window
        // was blocked or the widget disabled.
        if (isInputBlocked(widget()) || !widget()->isEnabled())
            return;
        if (!doOwnAction(actionName))
            QAccessibleWidget::doAction(actionName);
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set explicitly on the widget wins. Otherwise ownName is used, and when that is
        // empty too, Qt's own choice.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const QString name = ownName(); !name.isEmpty())
                return name;
        }
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (!isInputBlocked(widget()))
            QAccessibleWidget::setText(t, text);
    }

protected:
    /// The name the component reads by when none is set: its caption or text.
    virtual QString ownName() const { return {}; }
    // Goes together with doOwnAction: a name listed here but not handled there would be passed on
    // to QAccessibleWidget.
    virtual QStringList ownActionNames() const { return {}; }
    /// True when the action was one of the component's own.
    virtual bool doOwnAction(const QString&) { return false; }
};

class AccessibleButton : public AccessibleComponent {
public:
    explicit AccessibleButton(QAbstractButton* button) : AccessibleComponent(button, QAccessible::Button) {}

protected:
    QString ownName() const override { return button()->text(); }
    QStringList ownActionNames() const override { return {pressAction()}; }

    // True means that the press was taken on, not that the click has happened yet.
    bool doOwnAction(const QString& actionName) override
    {
        if (actionName != pressAction())
            return false;
        // The click comes from the event loop, not from inside the caller's request, since its
        // handler may run a modal window; by then the window may have been blocked after all.
        QPointer<QAbstractButton> pressed = button();
        // The button is also the timer's context, so if it is deleted first the call is dropped.
        QTimer::singleShot(0, pressed, [pressed] {
            if (pressed && pressed->isEnabled() && !isInputBlocked(pressed))
                pressed->click();
        });
        return true;
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

class AccessibleLabel : public AccessibleComponent {
public:
    explicit AccessibleLabel(QLabel* label) : AccessibleComponent(label, QAccessible::StaticText) {}

    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        // Keeps the relations Qt finds and adds the buddy, as the labelled end of the pair. match
        // is a set of bits, so the buddy is added only when that relation is asked for.
        auto found = AccessibleComponent::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            if (QAccessibleInterface* named = QAccessible::queryAccessibleInterface(label()->buddy()))
                found.append({named, QAccessible::Labelled});
        }
        return found;
    }

protected:
    QString ownName() const override { return label()->text(); }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

// The group box holds its components; the spin arrows are read as part of their box, not here.
class AccessibleGroup : public AccessibleComponent {
public:
    explicit AccessibleGroup(QGroupBox* group) : AccessibleComponent(group, QAccessible::Grouping) {}

    // childCount, child and indexOfChild all go through parts(), so that counts and indexes agree.
    // A group holding a label, a length box and its arrows, in that order, has 2 children: the
    // label at 0 and the box at 1.
    int childCount() const override { return static_cast<int>(parts().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> held = parts();
        if (index < 0 || index >= held.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(held[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The cast below needs a widget. One that parts() leaves out, such as the spin arrows or a
        // grandchild, gives -1 as well, from indexOf.
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(parts().indexOf(static_cast<QWidget*>(child->object())));
    }

protected:
    QString ownName() const override { return static_cast<QGroupBox*>(widget())->title(); }

private:
    // Rebuilt on each call, so it follows children that are added or removed; an index is good
    // only until the children change.
    QList<QWidget*> parts() const
    {
        QList<QWidget*> held;
        for (QWidget* part : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!part->isWindow() && !qobject_cast<SpinArrows*>(part))
                held.append(part);
        }
        return held;
    }
};

// A length box reads as a spin box named by its label. Its value changes only as its arrows change
// it: the increase and decrease actions are their steps, and neither text nor value can be set.
class AccessibleLengthBox : public AccessibleComponent, public QAccessibleValueInterface {
public:
    explicit AccessibleLengthBox(EditBox* box) : AccessibleComponent(box, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast matters: the result is a void pointer, and with two base classes the value part
        // lies at another address than the component part. Without this branch clients would find
        // no value interface.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return AccessibleComponent::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        // The text exactly as it stands in the box, even halfway through typing; currentValue
        // gives the number read from it.
        if (t == QAccessible::Value)
            return box()->text();
        return AccessibleComponent::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        // A new value is dropped without notice; a name or description still goes through the
        // blocked check of the base class.
        if (t != QAccessible::Value)
            AccessibleComponent::setText(t, text);
    }

    // For "12a" this gives 12. For "0" the canonical text is empty, and toInt turns that back into
    // 0.
    QVariant currentValue() const override { return EditBox::canonicalInteger(box()->text()).toInt(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return SpinArrows::maximum; }
    QVariant minimumValue() const override { return SpinArrows::minimum; }
    QVariant minimumStepSize() const override { return 1; }

protected:
    QStringList ownActionNames() const override { return {increaseAction(), decreaseAction()}; }

    bool doOwnAction(const QString& actionName) override
    {
        // Looked up at each action, since this interface can be created before the arrows exist.
        // With no arrows the action counts as not the component's own and goes on to Qt.
        SpinArrows* arrows = spinArrowsOf(box());
        if (!arrows || (actionName != increaseAction() && actionName != decreaseAction()))
            return false;
        if (actionName == increaseAction())
            arrows->stepUp();
        else
            arrows->stepDown();
        return true;
    }

private:
    EditBox* box() const { return static_cast<EditBox*>(widget()); }
};

// An exact match, with no regard to inheritance: Qt asks for the object's own class first and then
// for each base class in turn, so a subclass is met under its base's name.
bool isClass(const QString& className, const QMetaObject& metaObject)
{
    return className == QLatin1String(metaObject.className());
}

// The name is that of the object's class or one of its bases, which the static casts below rely
// on. One name is compared per call, so the order of the class tests does not decide which
// interface a widget gets.
QAccessibleInterface* accessibleComponent(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Only the runtime's own windows: message boxes and dialogs keep Qt's interfaces.
    if (!qobject_cast<RuntimeWindow*>(widget->window()))
        return nullptr;

    // Qt would make a plain top-level widget a filler.
    if (isClass(className, RuntimeWindow::staticMetaObject)) {
        // The window type alone tells a dialog from a frame; both use the common class unchanged.
        return new AccessibleComponent(
            widget, widget->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    // Other kinds of button, such as check boxes, match neither name and keep Qt's interfaces.
    if (isClass(className, QPushButton::staticMetaObject) || isClass(className, QToolButton::staticMetaObject))
        return new AccessibleButton(static_cast<QAbstractButton*>(widget));
    if (isClass(className, QLabel::staticMetaObject))
        return new AccessibleLabel(static_cast<QLabel*>(widget));
    if (isClass(className, QGroupBox::staticMetaObject))
        return new AccessibleGroup(static_cast<QGroupBox*>(widget));
    // Asked while the box is being built, before its arrows are: the box itself knows it has them.
    if (isClass(className, EditBox::staticMetaObject) && static_cast<EditBox*>(widget)->hasSpinArrows())
        return new AccessibleLengthBox(static_cast<EditBox*>(widget));
    if (isClass(className, PictureBox::staticMetaObject))
        return new AccessibleComponent(widget, QAccessible::Graphic);
    if (isClass(className, QToolBar::staticMetaObject))
        return new AccessibleComponent(widget, QAccessible::ToolBar);
    // Not an error: Qt carries on with the next base class. An edit box without arrows passes here
    // and is then asked for as a QLineEdit.
    return nullptr;
}

}  // namespace

void installAccessibleComponents()
{
    // The initialiser of a local static runs on the first call only, which is what keeps the
    // factory from being installed again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleComponent);
        return true;
    }();
    Q_UNUSED(installed);
}

// Looks among the direct children of the box's parent, so arrows must be siblings of their box to
// be found. A box without a parent has none.
SpinArrows* spinArrowsOf(const QLineEdit* box)
{
    if (!box || !box->parentWidget())
        return nullptr;
    for (SpinArrows* arrows : box->parentWidget()->findChildren<SpinArrows*>(Qt::FindDirectChildrenOnly)) {
        if (arrows->box() == box)
            return arrows;
    }
    return nullptr;
}

}  // namespace quillet
