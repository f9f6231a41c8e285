#include "runtime.h"

#include "accessibleComponents.h"
#include "componentStyle.h"
#include "editBox.h"
#include "listViewComponent.h"
#include "runtimeWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QPointer>
#include <QSessionManager>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace quillet {

namespace {

const QEvent::Type unloadEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class UnloadEvent : public QEvent {
public:
    explicit UnloadEvent(RuntimeWindow* window) : QEvent(unloadEventType), window(window) {}
    QPointer<RuntimeWindow> window;
};

// Carries the queued unload requests, and sees every input event first, so a window's own keys
// come before the component events and those before the component itself.
class RuntimeEvents : public QObject {
public:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A press of the window system's on a window that a modal one blocks: Qt's modality drops it
// before any widget sees it, so it is read here, from the X server's own event.
class BlockedWindowPresses : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
};

struct RuntimeState {
    bool initialised = false;
    RuntimeEvents* events = nullptr;
    BlockedWindowPresses* presses = nullptr;
    QWidget* owner = nullptr;
    std::vector<RuntimeWindow*> loaded;
    RuntimeWindow* startWindow = nullptr;
    bool ending = false;
    QEventLoop* mainLoop = nullptr;
    std::vector<void (*)()> exitRoutines;
};

RuntimeState& state()
{
    static RuntimeState runtime;
    return runtime;
}

void destroyWindow(RuntimeWindow* window)
{
    RuntimeState& runtime = state();
    const auto found = std::find(runtime.loaded.begin(), runtime.loaded.end(), window);
    if (found == runtime.loaded.end())
        return;
    runtime.loaded.erase(found);
    // The other windows get back their enabled state before the modal one goes.
    for (const auto& [other, enabled] : window->disabledWindows) {
        if (other)
            other->setWindowEnabled(enabled);
    }
    const QPointer<QWidget> reactivate = window->previouslyActive;
    if (window == runtime.startWindow) {
        runtime.startWindow = nullptr;
        runtime.ending = true;
    }
    if (window->modalLoop)
        window->modalLoop->exit(0);
    window->destroyWhenIdle();
    if (reactivate && reactivate->isVisible())
        reactivate->activateWindow();
    if (runtime.loaded.empty() && runtime.mainLoop)
        runtime.mainLoop->exit(0);
}

bool RuntimeEvents::event(QEvent* event)
{
    if (event->type() == unloadEventType) {
        if (RuntimeWindow* window = static_cast<UnloadEvent*>(event)->window)
            destroyWindow(window);
        return true;
    }
    return QObject::event(event);
}

bool RuntimeEvents::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* window = qobject_cast<RuntimeWindow*>(widget->window());
    return window && window->filterInput(widget, event);
}

// The byte layout of the X protocol's button presses, core and XInput 2: the event's type, and the
// window that the press is reported to.
constexpr std::uint8_t xcbButtonPress = 4;
constexpr std::uint8_t xcbGenericEvent = 35;
constexpr std::uint16_t xinputButtonPress = 4;
constexpr std::size_t xcbButtonPressWindowAt = 12;
constexpr std::size_t xinputEventTypeAt = 8;
constexpr std::size_t xinputButtonPressWindowAt = 24;

bool BlockedWindowPresses::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(message);
    std::uint32_t target = 0;
    const auto type = static_cast<std::uint8_t>(bytes[0] & 0x7F);
    if (type == xcbButtonPress) {
        std::memcpy(&target, bytes + xcbButtonPressWindowAt, sizeof target);
    } else if (type == xcbGenericEvent) {
        std::uint16_t genericType = 0;
        std::memcpy(&genericType, bytes + xinputEventTypeAt, sizeof genericType);
        if (genericType != xinputButtonPress)
            return false;
        std::memcpy(&target, bytes + xinputButtonPressWindowAt, sizeof target);
    } else {
        return false;
    }
    for (RuntimeWindow* window : state().loaded) {
        if (window->testAttribute(Qt::WA_WState_Created) && window->internalWinId() == target) {
            window->bringBlockingWindowForward();
            break;
        }
    }
    return false;
}

// Asked when the desktop session is about to end: each window's close query may refuse.
void askSessionEnd(QSessionManager& manager)
{
    if (!manager.allowsInteraction())
        return;
    const std::vector<RuntimeWindow*> windows = state().loaded;
    for (RuntimeWindow* window : windows) {
        if (window->windowTemplate().closeQuery && !window->callHandler(window->windowTemplate().closeQuery)) {
            manager.cancel();
            break;
        }
    }
    manager.release();
}

bool loadAnyWindow(const WindowTemplate& source, RuntimeWindow* parent, bool modal, bool start)
{
    initialiseRuntime();
    RuntimeState& runtime = state();
    QWidget* owner = parent ? parent : (modal ? runtime.owner : nullptr);
    RuntimeWindow* window = nullptr;
    try {
        window = new RuntimeWindow(source, owner);
    } catch (const std::bad_alloc&) {
        fatalError();
    }
    runtime.loaded.push_back(window);
    if (start) {
        runtime.startWindow = window;
        runtime.ending = false;
    }
    if (source.created)
        window->callHandler(source.created);
    if (!isWindowLoaded(window))
        return true;

    if (modal) {
        window->previouslyActive = QApplication::activeWindow();
        for (RuntimeWindow* other : runtime.loaded) {
            if (other == window)
                continue;
            window->disabledWindows.emplace_back(other, other->isWindowEnabled());
            other->setWindowEnabled(false);
        }
        // Qt's modality keeps the window system's input and close requests from the others;
        // disabling them in Qt's sense as well would grey every component they hold.
        window->setWindowModality(Qt::ApplicationModal);
    }
    window->focusFirstTabStop();
    window->show();
    window->activateWindow();
    window->focusFirstTabStop();
    if (modal) {
        QEventLoop loop;
        window->modalLoop = &loop;
        loop.exec();
    }
    return true;
}

}  // namespace

void initialiseRuntime()
{
    RuntimeState& runtime = state();
    if (runtime.initialised)
        return;
    runtime.initialised = true;
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icon.png")));
    installAccessibleComponents();
    runtime.events = new RuntimeEvents;
    qApp->installEventFilter(runtime.events);
    runtime.presses = new BlockedWindowPresses;
    qApp->installNativeEventFilter(runtime.presses);
    // The owner of modal windows: never shown, it only keeps them off the task bar.
    runtime.owner = new QWidget(nullptr, Qt::Tool);
    runtime.owner->setObjectName(QStringLiteral("hiddenOwner"));
    runtime.owner->winId();
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, runtime.events, askSessionEnd);
}

int runProgram(const std::function<int()>& startRoutine)
{
    initialiseRuntime();
    RuntimeState& runtime = state();
    runtime.ending = false;
    int code = 0;
    try {
        code = startRoutine();
    } catch (const std::bad_alloc&) {
        fatalError();
    }
    while (!runtime.loaded.empty())
        destroyWindow(runtime.loaded.back());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (void (*routine)() : std::exchange(runtime.exitRoutines, {}))
        routine();
    return code;
}

RuntimeWindow* loadStartWindow(const WindowTemplate& source)
{
    loadAnyWindow(source, nullptr, false, true);
    return state().startWindow;
}

bool loadWindow(const WindowTemplate& source, RuntimeWindow* parent, bool modal)
{
    return loadAnyWindow(source, parent, modal, false);
}

void unloadWindow(RuntimeWindow& window)
{
    initialiseRuntime();
    QCoreApplication::postEvent(state().events, new UnloadEvent(&window));
}

RuntimeWindow* loadedWindow(const WindowTemplate& source)
{
    for (RuntimeWindow* window : state().loaded) {
        if (&window->windowTemplate() == &source)
            return window;
    }
    return nullptr;
}

bool isWindowLoaded(const RuntimeWindow* window)
{
    const std::vector<RuntimeWindow*>& loaded = state().loaded;
    return std::find(loaded.begin(), loaded.end(), window) != loaded.end();
}

void runMessageLoop()
{
    RuntimeState& runtime = state();
    if (runtime.loaded.empty())
        return;
    QEventLoop loop;
    runtime.mainLoop = &loop;
    loop.exec();
    runtime.mainLoop = nullptr;
}

void registerExitCallback(void (*routine)())
{
    std::vector<void (*)()>& routines = state().exitRoutines;
    if (std::find(routines.begin(), routines.end(), routine) == routines.end())
        routines.push_back(routine);
}

void processPendingEvents()
{
    // The end of the message loop is only marked here; the loop itself ends when control is back.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Qt holds back what the handlers of that pass posted, such as the unload that a confirmed
    // close query queues; the pump takes it too, so a scan sees the program ending at once.
    QCoreApplication::sendPostedEvents();
}

bool isProgramEnding()
{
    return state().ending;
}

PropertyValue readProperty(const RuntimeWindow& window, const QString& component, int property)
{
    switch (property) {
    case editBoxTextProperty:
        if (const auto* box = window.component<EditBox>(component))
            return textOf(box->text()).value_or(Text());
        break;
    case dialogFileNameProperty:
        if (const auto dialog = window.commonDialog(component))
            return dialog->fileName;
        break;
    case listViewSelectedRowProperty:
        if (const auto* view = window.component<ListViewComponent>(component))
            return view->selectedRow();
        break;
    default:
        break;
    }
    return std::monostate{};
}

}  // namespace quillet
