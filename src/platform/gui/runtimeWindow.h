#pragma once

#include "platform/desktop.h"
#include "windowTemplate.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <new>
#include <utility>
#include <vector>

class QEventLoop;

namespace quillet {

/// A component as it lives in a built window.
struct LiveComponent {
    const ComponentTemplate* source = nullptr;
    /// nullptr for a component without a window of its own (the common dialog).
    QPointer<QWidget> widget;
    /// The common dialog's settings and chosen file name; shared so a running command keeps them.
    std::shared_ptr<CommonDialog> dialog;
    /// Whether the last mouse-button or key message aimed at it was dropped by its handler: a context
    /// menu that Qt makes of such a message is dropped with it.
    bool lastInputDropped = false;
};

/// A window built from its template: its components by name, its Tab order, the window's own keys
/// and the dispatch of component events to the template's handlers.
class RuntimeWindow : public QWidget {
    Q_OBJECT

public:
    RuntimeWindow(const WindowTemplate& source, QWidget* owner);
    ~RuntimeWindow() override;

    const WindowTemplate& windowTemplate() const { return *m_template; }

    /// A component's widget by its template name; nullptr when there is none.
    QWidget* component(const QString& name) const;
    template <class Widget>
    Widget* component(const QString& name) const
    {
        return dynamic_cast<Widget*>(component(name));
    }
    /// A common-dialog component's settings; nullptr when there is no such component.
    std::shared_ptr<CommonDialog> commonDialog(const QString& name) const;

    /// The Tab stops in Tab order: by focus order, ties in reverse template order.
    std::vector<QWidget*> tabOrder() const;
    /// Moves the focus to the next or previous visible, enabled Tab stop, round at the ends.
    void moveFocus(bool forward);
    /// Gives the focus to the first visible, enabled Tab stop.
    void focusFirstTabStop();

    /// Raises the close query, if any, and queues the window's destruction when it allows.
    void requestClose();

    /// Runs a handler of this window's template; memory running out ends the program.
    template <class Handler, class... Arguments>
    auto callHandler(const Handler& handler, Arguments&&... arguments);

    /// The window's own keys and the components' events for an input event aimed at one of its
    /// widgets; true when the event is consumed or dropped.
    bool filterInput(QWidget* receiver, QEvent* event);

    /// The window's enabled state as the runtime keeps it. A disabled window takes no input: no
    /// mouse, keys or close request reach it or its components. It keeps its look, since the
    /// enabled states of its widgets are left as they are.
    bool isWindowEnabled() const { return m_windowEnabled; }
    void setWindowEnabled(bool enabled) { m_windowEnabled = enabled; }
    /// Whether the window takes no input now: it is disabled, or a modal window that it does not
    /// own holds the program. Its components then read as unavailable to assistive technology and
    /// refuse its actions too.
    bool isInputBlocked() const;
    /// Brings the modal window that blocks this one to the front and gives it the focus, as a click
    /// on a window disabled for a modal one does; nothing when none blocks it.
    void bringBlockingWindowForward();

    /// Set by the runtime for a modal load: the loop to end and the windows to give back their
    /// enabled state.
    QEventLoop* modalLoop = nullptr;
    std::vector<std::pair<QPointer<RuntimeWindow>, bool>> disabledWindows;
    QPointer<QWidget> previouslyActive;

    /// The runtime destroys the window; while one of its handlers runs, the widgets live on hidden
    /// until the handler has returned.
    void destroyWhenIdle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QWidget* buildComponent(std::size_t index, std::vector<bool>& built);
    void nameByLabel(QWidget* box);
    bool filterComponentEvent(LiveComponent& component, QWidget* receiver, QEvent* event);
    void enterHandler() { ++m_handlerDepth; }
    void leaveHandler();

    const WindowTemplate* m_template;
    std::vector<LiveComponent> m_components;
    QHash<const QObject*, std::size_t> m_componentOfWidget;
    int m_handlerDepth = 0;
    bool m_deletePending = false;
    bool m_inCloseQuery = false;
    bool m_windowEnabled = true;
};

/// Whether widget lies in a runtime window that takes no input now (RuntimeWindow::isInputBlocked);
/// false for a widget of any other window.
bool isInputBlocked(const QWidget* widget);

/// Shows the runtime's fatal-error box and ends the process with exit code -1; no exit routine runs.
[[noreturn]] void fatalError(const QString& message = {});

template <class Handler, class... Arguments>
auto RuntimeWindow::callHandler(const Handler& handler, Arguments&&... arguments)
{
    struct Depth {
        RuntimeWindow* window;
        ~Depth() { window->leaveHandler(); }
    };
    enterHandler();
    Depth depth{this};
    try {
        return handler(std::forward<Arguments>(arguments)...);
    } catch (const std::bad_alloc&) {
        fatalError();
    }
}

}  // namespace quillet
