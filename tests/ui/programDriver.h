#pragma once

// Drives the program from a test: its windows, its boxes answered from timers, and steps that run
// when the program has reached them.
#include "platform/gui/runtime.h"
#include "platform/gui/runtimeWindow.h"
#include "ui/startup.h"
#include "ui/windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace quillet::testing {

// What a message box showed before the test answered it.
struct SeenBox {
    QString text;
    QString caption;
    int count = 0;
};

// Answers the next message box with button once it is the active modal widget.
inline void answerNextBox(QMessageBox::StandardButton button, SeenBox* seen = nullptr)
{
    QTimer::singleShot(0, [button, seen] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (seen) {
            seen->text = box->text();
            seen->caption = box->windowTitle();
            ++seen->count;
        }
        box->button(button)->click();
    });
}

inline RuntimeWindow* followUs()
{
    return loadedWindow(followUsWindow());
}

inline RuntimeWindow* liveMainWindow()
{
    return loadedWindow(mainWindow());
}

inline QPushButton* thanksButton()
{
    return followUs() ? followUs()->component<QPushButton>(QString::fromUtf8("按钮1")) : nullptr;
}

// Runs action once condition holds, from whichever event loop runs then: the program's loops nest,
// so a step must not wait inside the step before it. A step that never comes fails the test and
// ends the program.
inline void when(std::function<bool()> condition, std::function<void()> action)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, condition, action] {
        if (!condition()) {
            if (++*ticks < 2000)
                return;
            QTest::qFail("the program never reached the next step", __FILE__, __LINE__);
            for (RuntimeWindow* window : {loadedWindow(followUsWindow()), loadedWindow(mainWindow())}) {
                if (window)
                    unloadWindow(*window);
            }
        } else {
            action();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

inline bool mainWindowUp()
{
    return liveMainWindow() && liveMainWindow()->isVisible() && liveMainWindow()->isEnabled() && !followUs();
}

// Runs the program; script runs once the main window is up after the follow-us window at start has
// been closed. Gives the exit code.
inline int runWithMainWindow(std::function<void()> script)
{
    when([] { return thanksButton() && thanksButton()->isVisible(); }, [] { thanksButton()->click(); });
    when(mainWindowUp, [script] {
        script();
        // A script that failed leaves the program to be ended here.
        if (QTest::currentTestFailed() && liveMainWindow())
            unloadWindow(*liveMainWindow());
    });
    return runProgram(programStart);
}


}  // namespace quillet::testing
