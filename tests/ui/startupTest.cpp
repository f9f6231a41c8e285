// The program's start and end as a user meets them: the follow-us window first, then the main
// window, the close question, and the follow-us window again from the label.
#include "programDriver.h"

#include "platform/gui/listViewComponent.h"
#include "platform/gui/runtime.h"
#include "platform/gui/runtimeWindow.h"
#include "ui/fileRecords.h"
#include "ui/startup.h"
#include "ui/windows.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace quillet;
using namespace quillet::testing;


// Runs the whole program inside each test and checks it from steps queued beforehand, because
// runProgram returns only when the program has ended. Some tests queue both steps themselves with
// when; the others let runWithMainWindow dismiss the follow-us window and hand over a script for
// the main window. A script ends the run by unloading the main window or by answering its close
// question with Ok, and exit code 0 is expected either way. A failed QVERIFY or QCOMPARE in a
// lambda leaves only that lambda, so flags and SeenBox counts set inside are compared again
// outside it.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followUsWindowComesFirstAlone();
    // QTest calls a slot whose name ends in _data first, then runs the slot of the same name
    // without that ending once for each row.
    void followUsWindowClosesWithoutQuestion_data();
    void followUsWindowClosesWithoutQuestion();
    void enterOnThanksButtonDoesNothing();
    void closeQuestionKeepsOrEndsProgram_data();
    void closeQuestionKeepsOrEndsProgram();
    void labelOpensFollowUsWindowModally();
    void disabledWindowKeepsItsLook();
    void pressOnDisabledWindowActivatesFollowUsWindow();
    void windowsReadAsWindows();
    void pressOnLabelReleasedElsewhereOpensNothing();
    void exitButtonAsksOnce();
};

void StartupTest::followUsWindowComesFirstAlone()
{
    bool checked = false;
    // Both steps are queued before the program starts and wait on timers. The second cannot
    // overtake the first, because mainWindowUp also requires that the follow-us window is gone.
    when([] { return thanksButton() && thanksButton()->isVisible(); }, [] {
        RuntimeWindow* window = followUs();
        QCOMPARE(window->windowTitle(), QString::fromUtf8("关注 Tovrim Software Lab 微信公众号！"));
        // The main window is already loaded at this point, but hidden and disabled until the
        // follow-us window closes.
        QVERIFY(liveMainWindow());
        QVERIFY(!liveMainWindow()->isVisible());
        QVERIFY(!liveMainWindow()->isWindowEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), thanksButton());
        QCOMPARE(thanksButton()->text(), QString::fromUtf8("谢谢您！"));
        // Owned by the hidden owner: no task-bar button of its own.
        QVERIFY(window->parentWidget());
        QCOMPARE(window->windowType(), Qt::Dialog);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The window is centred on the full screen geometry as 439 by 413 pixels, with integer
        // division: on an 800 by 600 screen it belongs at (180, 93).
        QCOMPARE(window->pos(), QPoint((screen.width() - 439) / 2, (screen.height() - 413) / 2));
        QVERIFY(!window->isMaximized());
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());

        // Space presses the focused button and closes the window, which lets the main window step
        // below run.
        QTest::keyClick(thanksButton(), Qt::Key_Space);
    });
    when(mainWindowUp, [&] {
        auto* listView = liveMainWindow()->component<ListViewComponent>(QString::fromUtf8("超级列表框1"));
        QTRY_COMPARE(QApplication::focusWidget(), listView);
        QCOMPARE(listView->rowCount(), 0);
        QCOMPARE(fileRecords->count(), 0);
        // Set after the checks, so it stays false when one of them has left the lambda early.
        checked = true;
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(runProgram(programStart), 0);
    QVERIFY(checked);
    // The records exist only during a run: they were there, empty, in the step above and must be
    // gone once runProgram has returned.
    QVERIFY(!fileRecords);
}

void StartupTest::followUsWindowClosesWithoutQuestion_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Alt+F4") << "altF4";
    QTest::newRow("close box") << "close";
}

void StartupTest::followUsWindowClosesWithoutQuestion()
{
    QFETCH(QString, way);
    bool shown = false;
    when([] { return thanksButton() && thanksButton()->isVisible(); }, [&] {
        if (way == QLatin1String("esc"))
            QTest::keyClick(thanksButton(), Qt::Key_Escape);
        else if (way == QLatin1String("altF4"))
            QTest::keyClick(thanksButton(), Qt::Key_F4, Qt::AltModifier);
        else
            followUs()->close();
        // Unlike the main window, this one must go without a message box, whichever way it was
        // closed.
        QVERIFY(!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
    });
    // Reaching this step shows that the program went on to the main window instead of ending with
    // the follow-us window.
    when(mainWindowUp, [&] {
        shown = true;
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(runProgram(programStart), 0);
    QVERIFY(shown);
}

void StartupTest::enterOnThanksButtonDoesNothing()
{
    when([] { return thanksButton() && thanksButton()->isVisible(); }, [] {
        // Return is the main key and Enter the one on the keypad; Qt reports them as different
        // keys, so both are tried.
        QTest::keyClick(thanksButton(), Qt::Key_Return);
        QTest::keyClick(thanksButton(), Qt::Key_Enter);
        // Gives a close that was only queued the chance to happen before the window is looked for.
        processPendingEvents();
        QVERIFY(followUs());
        QVERIFY(!liveMainWindow()->isVisible());
        thanksButton()->click();
    });
    when(mainWindowUp, [] { unloadWindow(*liveMainWindow()); });
    QCOMPARE(runProgram(programStart), 0);
}

void StartupTest::closeQuestionKeepsOrEndsProgram_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("close box") << false;
}

void StartupTest::closeQuestionKeepsOrEndsProgram()
{
    QFETCH(bool, byEsc);
    SeenBox seen;
    // Esc goes to the list view rather than the window, so the row also covers a key that starts
    // in a component.
    const auto askToClose = [byEsc] {
        if (byEsc)
            QTest::keyClick(liveMainWindow()->component(QString::fromUtf8("超级列表框1")), Qt::Key_Escape);
        else
            liveMainWindow()->close();
    };
    const int code = runWithMainWindow([&] {
        // Queued before the close is asked for: the answer runs from the event loop that turns
        // while the box is up, and askToClose returns after it.
        answerNextBox(QMessageBox::Cancel, &seen);
        askToClose();
        QCOMPARE(seen.count, 1);
        QCOMPARE(seen.text, QString::fromUtf8("确实要退出工具？"));
        QCOMPARE(seen.caption, QString::fromUtf8("确认退出"));
        // After Cancel the window and the records must outlast any events still queued, not just
        // the call itself.
        processPendingEvents();
        QVERIFY(liveMainWindow() && liveMainWindow()->isVisible());
        QVERIFY(fileRecords);

        answerNextBox(QMessageBox::Ok, &seen);
        askToClose();
        // The same SeenBox serves both questions, so its count goes from 0 to 1 on Cancel and to 2
        // on Ok. Ok ends the program, so nothing is unloaded here.
        QCOMPARE(seen.count, 2);
    });
    QCOMPARE(code, 0);
    QVERIFY(!liveMainWindow());
    QVERIFY(!fileRecords);
}

void StartupTest::labelOpensFollowUsWindowModally()
{
    const int code = runWithMainWindow([] {
        // One record is put in so that the count at the end can show that the visit to the
        // follow-us window left the list alone.
        fileRecords->append({"a.txt", "", "txt", "/tmp/a.txt", "/tmp/", RenameStatus::NotProcessed});
        auto* label = liveMainWindow()->component<QLabel>(QString::fromUtf8("标签3"));
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        bool checkedWhileOpen = false;
        // Must be queued before the click on the label, which returns only when the follow-us
        // window has gone. For the same reason the lambda may capture locals by reference.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(thanksButton() && thanksButton()->isVisible());
            QVERIFY(!liveMainWindow()->isWindowEnabled());
            // Through the window system, as a user's click comes: the main window takes none.
            QWindow* handle = liveMainWindow()->windowHandle();
            auto* clearButton = liveMainWindow()->component<QPushButton>(QString::fromUtf8("按钮1"));
            QSignalSpy clicks(clearButton, &QPushButton::clicked);
            // The click is sent to the native window, so the button's centre is translated into
            // the window's coordinates.
            const QPoint at = clearButton->mapTo(liveMainWindow(), clearButton->rect().center());
            QTest::mouseClick(handle, Qt::LeftButton, {}, at);
            QTest::keyClick(handle, Qt::Key_Escape);
            QCOMPARE(clicks.count(), 0);
            // Esc in the main window normally brings up the close question; while the window is
            // disabled it must not.
            QVERIFY(!qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            // Esc closes the follow-us window alone.
            QTest::keyClick(thanksButton(), Qt::Key_Escape);
            checkedWhileOpen = true;
        });
        QTest::mouseClick(label, Qt::LeftButton);
        // The click returns once the follow-us window has gone.
        QVERIFY(checkedWhileOpen);
        // The window may take a few more event loop passes to be unloaded, hence the wait.
        QTRY_VERIFY(!followUs());
        QVERIFY(liveMainWindow()->isWindowEnabled());
        QCOMPARE(fileRecords->count(), 1);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void StartupTest::disabledWindowKeepsItsLook()
{
    const int code = runWithMainWindow([] {
        RuntimeWindow* main = liveMainWindow();
        // One component disabled of its own: it must stay so, the others enabled.
        toolBarAddButtonState(*mainToolBar(), 7, toolBarDisabledState);
        // Collected after item 7 was disabled, so its state is recorded as false and must read
        // false both while the follow-us window is up and afterwards.
        const QList<QWidget*> parts = main->findChildren<QWidget*>();
        QList<bool> enabledBefore;
        for (QWidget* part : parts)
            enabledBefore.append(part->isEnabled());
        const QImage before = main->grab().toImage();
        // isEnabled gives the effective state, which is false for every child of a widget turned
        // off with setEnabled. The check therefore holds only if the main window is blocked
        // without disabling its component tree.
        const auto verifyOwnStates = [&] {
            for (qsizetype index = 0; index < parts.size(); ++index)
                QVERIFY2(parts[index]->isEnabled() == enabledBefore[index], qPrintable(parts[index]->objectName()));
        };

        // Gives false when a check inside has failed; the script then stops here and
        // runWithMainWindow unloads the main window.
        QVERIFY(whileFollowUsIsUp([&] {
            const int differing = differingPixels(before, main->grab().toImage());
            // differingPixels gives -1 for drawings of different sizes, so comparing with 0 covers
            // a changed size as well.
            QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
            verifyOwnStates();

            // Nothing gets in, not even input sent straight to a component, nor a close request
            // as the window manager sends it.
            UnexpectedModals boxes;
            auto* clearButton = mainButton("按钮1");
            QSignalSpy clicks(clearButton, &QPushButton::clicked);
            QTest::mouseClick(clearButton, Qt::LeftButton);
            QTest::keyClick(clearButton, Qt::Key_Space);
            QTest::keyClick(mainRows(), Qt::Key_Escape);
            QTest::keyClick(mainRows(), Qt::Key_F4, Qt::AltModifier);
            main->windowHandle()->close();
            // UnexpectedModals counts from a timer, so the event loop has to turn before its count
            // means anything.
            processPendingEvents();
            QCOMPARE(clicks.count(), 0);
            QCOMPARE(boxes.count(), 0);
            QVERIFY(isWindowLoaded(main));
        }));
        QVERIFY(!followUs());
        verifyOwnStates();
        unloadWindow(*main);
    });
    QCOMPARE(code, 0);
}

void StartupTest::pressOnDisabledWindowActivatesFollowUsWindow()
{
    const int code = runWithMainWindow([] {
        RuntimeWindow* main = liveMainWindow();
        QVERIFY(whileFollowUsIsUp([main] {
            // On a button and on the window's own ground: each time the main window has come in
            // front and been activated, as the desktop does with a window raised over the others.
            for (QWidget* target : {static_cast<QWidget*>(mainButton("按钮1")), static_cast<QWidget*>(main)}) {
                // Repeated for each target, because the press before it has moved activation to
                // the follow-us window.
                QApplication::setActiveWindow(main);
                QTRY_COMPARE(QApplication::activeWindow(), main);
                QTest::mousePress(target, Qt::LeftButton, {}, QPoint(4, 4));
                QTRY_COMPARE(QApplication::activeWindow(), followUs());
                // Releases the button so that the next press starts from a clean mouse state.
                QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(4, 4));
            }
            // Activating the main window and pressing on it must not have enabled it.
            QVERIFY(!main->isWindowEnabled());
        }));
        unloadWindow(*main);
    });
    QCOMPARE(code, 0);
}

namespace {

// Whether an accessible object or one inside it reads text, as its name or its value.
bool readsText(QAccessibleInterface* object, const QString& text)
{
    // Ends the recursion for a child that has no accessible object. The search goes depth first
    // and needs the whole text to be equal; a part of it does not match.
    if (!object)
        return false;
    if (object->text(QAccessible::Name) == text || object->text(QAccessible::Value) == text)
        return true;
    for (int child = 0; child < object->childCount(); ++child) {
        if (readsText(object->child(child), text))
            return true;
    }
    return false;
}

}  // namespace

void StartupTest::windowsReadAsWindows()
{
    bool checked = false;
    // Each step checks in a call of its own, so a failed check still closes its window.
    when([] { return thanksButton() && thanksButton()->isVisible(); }, [] {
        [] {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(followUs());
            QVERIFY(window);
            QVERIFY2(window->role() == QAccessible::Dialog || window->role() == QAccessible::Window,
                qPrintable(QString::number(window->role(), 16)));
            QCOMPARE(window->text(QAccessible::Name), QString::fromUtf8("关注 Tovrim Software Lab 微信公众号！"));
        }();
        thanksButton()->click();
    });
    when(mainWindowUp, [&] {
        [&] {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(liveMainWindow());
            QVERIFY(window);
            QVERIFY2(window->role() == QAccessible::Window, qPrintable(QString::number(window->role(), 16)));
            QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Quillet   by Tovrim Software Lab"));
            // The close question reads as before: an alert or a dialog with its text.
            answerNextBox(QMessageBox::Cancel, nullptr, [&] {
                QAccessibleInterface* box = QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
                QVERIFY(box);
                QVERIFY2(box->role() == QAccessible::AlertMessage || box->role() == QAccessible::Dialog,
                    qPrintable(QString::number(box->role(), 16)));
                QVERIFY(readsText(box, QString::fromUtf8("确实要退出工具？")));
                // Reached only if the box came up and read correctly, which the check after the
                // run relies on.
                checked = true;
            });
            QTest::keyClick(mainRows(), Qt::Key_Escape);
        }();
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(runProgram(programStart), 0);
    QVERIFY(checked);
}

void StartupTest::pressOnLabelReleasedElsewhereOpensNothing()
{
    const int code = runWithMainWindow([] {
        auto* label = liveMainWindow()->component<QLabel>(QString::fromUtf8("标签3"));
        QTest::mousePress(label, Qt::LeftButton);
        // The position is relative to the label: x = -40 lies left of its edge, so press and
        // release do not make a click on it.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-40, 80));
        processPendingEvents();
        QVERIFY(!followUs());
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void StartupTest::exitButtonAsksOnce()
{
    SeenBox seen;
    const int code = runWithMainWindow([&] {
        answerNextBox(QMessageBox::Ok, &seen);
        auto* toolBar = liveMainWindow()->component(QString::fromUtf8("工具条1"));
        QWidget* exitButton = nullptr;
        for (QWidget* child : toolBar->findChildren<QWidget*>()) {
            // The button is found by its caption through the property system; a child without a
            // text property gives an empty string and does not match.
            if (child->property("text").toString() == QString::fromUtf8("退出"))
                exitButton = child;
        }
        QVERIFY(exitButton);
        // The queued Ok ends the program, so the script unloads nothing itself.
        QTest::mouseClick(exitButton, Qt::LeftButton);
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.count, 1);
    QVERIFY(!fileRecords);
}

QTEST_MAIN(StartupTest)
#include "startupTest.moc"
