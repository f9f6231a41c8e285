#pragma once

#include "platform/text.h"
#include "windowTemplate.h"

#include <QString>

#include <functional>
#include <variant>

namespace quillet {

class RuntimeWindow;

/// Sets the runtime up for the program: the program's folder becomes the current directory, the
/// hidden owner of modal windows is made, Qt's quit-on-last-window-closed is switched off. Runs
/// once per program; later calls do nothing.
void initialiseRuntime();

/// Runs a start-up routine under the runtime and gives its result: a std::bad_alloc ends the
/// process through the fatal error. Afterwards every window still loaded is destroyed and the exit
/// routines run, in the order of registration. Needs the QApplication.
int runProgram(const std::function<int()>& startRoutine);

/// Builds the start window, not modal, without parent: its creation event runs, then, when it
/// still exists, it is shown. A start window that cannot be built is a fatal error.
RuntimeWindow* loadStartWindow(const WindowTemplate& source);

/// Builds a window as loadStartWindow does. Modal: every other loaded window is disabled while it
/// is open (RuntimeWindow::isWindowEnabled: it takes no input, from assistive technology neither,
/// and keeps its look; a press on it brings the modal one forward) and gets back its enabled state
/// before the modal one is destroyed; the call returns
/// only when the window has been destroyed. A modal window without parent belongs to the hidden
/// owner and has no task-bar button. True when the window was built.
bool loadWindow(const WindowTemplate& source, RuntimeWindow* parent = nullptr, bool modal = false);

/// Queues the window's destruction and returns at once; the window goes when the event loop next
/// takes the request, without its close query.
void unloadWindow(RuntimeWindow& window);

/// The loaded window built from a template; nullptr when none is.
RuntimeWindow* loadedWindow(const WindowTemplate& source);
bool isWindowLoaded(const RuntimeWindow* window);

/// Runs the message loop until the last loaded window has been destroyed; returns at once when no
/// window is loaded.
void runMessageLoop();

/// Adds a routine to those run at normal shutdown; one already registered is not added again.
void registerExitCallback(void (*routine)());

/// Runs every event that is queued and returns; the end of the message loop waits for it.
void processPendingEvents();

/// True once the start window has been destroyed.
bool isProgramEnding();

/// A component property as readProperty gives it.
using PropertyValue = std::variant<std::monostate, Text, int>;

/// A fresh copy of a component's property: 8, an edit box's text; 10, a common dialog's file name;
/// 35, a list view's selected row (-1 when none is). Empty for anything else.
PropertyValue readProperty(const RuntimeWindow& window, const QString& component, int property);

inline constexpr int editBoxTextProperty = 8;
inline constexpr int dialogFileNameProperty = 10;
inline constexpr int listViewSelectedRowProperty = 35;

}  // namespace quillet
