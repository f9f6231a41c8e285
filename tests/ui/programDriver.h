#pragma once

// Drives the program from a test: its windows, its boxes answered from timers, and steps that run
// when the program has reached them.
#include "platform/gui/folderBrowser.h"
#include "platform/gui/listViewComponent.h"
#include "platform/gui/runtime.h"
#include "platform/gui/runtimeWindow.h"
#include "platform/gui/toolBarComponent.h"
#include "ui/startup.h"
#include "ui/windows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <array>
#include <functional>
#include <memory>

namespace quillet::testing {

// What a message box showed before the test answered it.
struct SeenBox {
    QString text;
    QString caption;
    int count = 0;
};

// Answers the next message box with button once it is the active modal widget, after whileUp has
// looked at the program.
inline void answerNextBox(QMessageBox::StandardButton button, SeenBox* seen = nullptr,
    std::function<void()> whileUp = [] {})
{
    QTimer::singleShot(0, [button, seen, whileUp] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (seen) {
            seen->text = box->text();
            seen->caption = box->windowTitle();
            ++seen->count;
        }
        whileUp();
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

// Runs action at the first tick, every interval milliseconds, at which condition holds. A step that
// never comes fails the test and ends the program.
inline void stepWhen(int interval, std::function<bool()> condition, std::function<void()> action)
{
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(10000);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, condition, action] {
        if (!condition()) {
            if (!deadline->hasExpired())
                return;
            QTest::qFail("the program never reached the next step", __FILE__, __LINE__);
            for (RuntimeWindow* window : {loadedWindow(followUsWindow()), loadedWindow(mainWindow())}) {
                if (window)
                    unloadWindow(*window);
            }
        } else {
            // Stopped first: the action may run nested loops, in which the timer must not fire again.
            timer->stop();
            action();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

// Runs action once condition holds, from whichever event loop runs then: the program's loops nest,
// so a step must not wait inside the step before it.
inline void when(std::function<bool()> condition, std::function<void()> action)
{
    stepWhen(5, std::move(condition), std::move(action));
}

inline bool mainWindowUp()
{
    return liveMainWindow() && liveMainWindow()->isVisible() && liveMainWindow()->isWindowEnabled() && !followUs();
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

// Opens the follow-us window from the main window's label, as a click there does, and runs check
// while it is up; the window is closed afterwards even when a check has failed. Returns once the
// window has gone: whether check ran to its end.
inline bool whileFollowUsIsUp(std::function<void()> check)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        [&] {
            QTRY_VERIFY(thanksButton() && thanksButton()->isVisible());
            check();
            ran = !QTest::currentTestFailed();
        }();
        if (thanksButton())
            thanksButton()->click();
    });
    QTest::mouseClick(liveMainWindow()->component(QString::fromUtf8("标签3")), Qt::LeftButton);
    return QTest::qWaitFor([] { return !followUs(); }) && ran;
}

// The toolbar's six buttons; the separators sit at 2 and 5.
inline constexpr std::array<int, 6> commandButtons = {0, 1, 3, 4, 6, 7};

inline ToolBarComponent* mainToolBar()
{
    return liveMainWindow() ? liveMainWindow()->component<ToolBarComponent>(QString::fromUtf8("工具条1")) : nullptr;
}

inline ListViewComponent* mainRows()
{
    return liveMainWindow() ? liveMainWindow()->component<ListViewComponent>(QString::fromUtf8("超级列表框1")) : nullptr;
}

inline QPushButton* mainButton(const char* name)
{
    return liveMainWindow() ? liveMainWindow()->component<QPushButton>(QString::fromUtf8(name)) : nullptr;
}

// The enabled states of the six command buttons, as one word for failure messages: "111111".
inline QString commandButtonStates()
{
    QString states;
    for (const int item : commandButtons)
        states += mainToolBar() && mainToolBar()->buttonOf(item)->isEnabled() ? u'1' : u'0';
    return states;
}

inline void verifyCommandButtons(bool enabled)
{
    QCOMPARE(commandButtonStates(), enabled ? QStringLiteral("111111") : QStringLiteral("000000"));
}

// A user's click on a toolbar item; returns when its command has ended.
inline void clickToolItem(int item)
{
    QTest::mouseClick(mainToolBar()->buttonOf(item), Qt::LeftButton);
}

// Types text key by key into the focused widget; QTest::keyClicks knows only ASCII keys.
inline void typeInto(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        if (character.unicode() < 0x80)
            QTest::keyClick(widget, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

inline FolderBrowser* openFolderBrowser()
{
    auto* browser = qobject_cast<FolderBrowser*>(QApplication::activeModalWidget());
    return browser && browser->isVisible() ? browser : nullptr;
}

inline QPushButton* browserButton(FolderBrowser* browser, QDialogButtonBox::StandardButton which)
{
    return browser->findChild<QDialogButtonBox*>()->button(which);
}

// Types folder into the browser's edit box, cleared first as with Backspace.
inline void typeIntoBrowser(FolderBrowser* browser, const QString& folder)
{
    QLineEdit* edit = browser->folderEdit();
    QApplication::setActiveWindow(browser);
    edit->setFocus();
    edit->clear();
    typeInto(edit, folder);
}

// Presses the browser's OK. A browser that stays open fails the test and is cancelled, so the
// command ends instead of waiting for an answer that never comes.
inline void pressBrowserOk(FolderBrowser* browser)
{
    browserButton(browser, QDialogButtonBox::Ok)->click();
    if (!browser->isVisible())
        return;
    if (!QTest::currentTestFailed())
        QTest::qFail("the folder browser stayed open after OK", __FILE__, __LINE__);
    browserButton(browser, QDialogButtonBox::Cancel)->click();
}

// Answers the next folder browser by typing folder into its edit box and pressing OK; an empty
// folder cancels. whileUp looks at the program first.
inline void answerFolderBrowser(const QString& folder, std::function<void()> whileUp = [] {})
{
    when([] { return openFolderBrowser() != nullptr; }, [folder, whileUp] {
        FolderBrowser* browser = openFolderBrowser();
        whileUp();
        if (folder.isEmpty()) {
            browserButton(browser, QDialogButtonBox::Cancel)->click();
            return;
        }
        typeIntoBrowser(browser, folder);
        pressBrowserOk(browser);
    });
}

// The row under parent in the browser's tree that names exactly this folder; invalid until the
// tree has read parent's folders.
inline QModelIndex folderRow(QTreeView* tree, const QModelIndex& parent, const QString& name)
{
    const auto* model = qobject_cast<const QFileSystemModel*>(tree->model());
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (model->fileName(index) == name)
            return index;
    }
    return {};
}

// Answers the next folder browser as a user picks folder (an absolute path) in its tree: each
// folder above it opened by a click on its arrow where it is closed, the folder itself clicked, OK.
inline void pickInFolderBrowser(const QString& folder)
{
    when([] { return openFolderBrowser() != nullptr; }, [folder] {
        FolderBrowser* browser = openFolderBrowser();
        QTreeView* tree = browser->tree();
        QApplication::setActiveWindow(browser);
        [&] {
            QPersistentModelIndex at(tree->rootIndex());
            const QStringList names = folder.split(u'/', Qt::SkipEmptyParts);
            for (qsizetype depth = 0; depth < names.size(); ++depth) {
                if (depth > 0 && !tree->isExpanded(at)) {
                    tree->scrollTo(at);
                    // The arrow in front of the row.
                    const QRect row = tree->visualRect(at);
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                        QPoint(row.left() - tree->indentation() / 2, row.center().y()));
                    QTRY_VERIFY(tree->isExpanded(at));
                }
                QTRY_VERIFY2(folderRow(tree, at, names[depth]).isValid(), qPrintable(names[depth]));
                at = folderRow(tree, at, names[depth]);
            }
            tree->scrollTo(at);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
            QCOMPARE(QPersistentModelIndex(tree->currentIndex()), at);
        }();
        if (QTest::currentTestFailed())
            browserButton(browser, QDialogButtonBox::Cancel)->click();
        else
            pressBrowserOk(browser);
    });
}

inline QFileDialog* openFileDialogShown()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Answers the next open-file dialog: atOpening looks at it, then the path is typed into its file
// name box and Open pressed; an empty path cancels.
inline void answerFileDialog(const QString& path, std::function<void(QFileDialog*)> atOpening = [](QFileDialog*) {})
{
    when([] { return openFileDialogShown() != nullptr; }, [path, atOpening] {
        QFileDialog* dialog = openFileDialogShown();
        atOpening(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (path.isEmpty()) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        // Cleared first, as with Backspace: the dialog's completer would keep a selected name.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QApplication::setActiveWindow(dialog);
        edit->setFocus();
        edit->clear();
        typeInto(edit, path);
        buttons->button(QDialogButtonBox::Open)->click();
    });
}

// Runs action at the first pass of an event loop in which condition holds: unlike when, this
// reaches every pump of a folder scan, not only those that last a timer's interval.
inline void atPumpWhere(std::function<bool()> condition, std::function<void()> action)
{
    stepWhen(0, std::move(condition), std::move(action));
}

// How many pixels of two drawings of the same widget differ; -1 when their sizes do.
inline int differingPixels(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return -1;
    const QImage left = first.convertToFormat(QImage::Format_RGB32);
    const QImage right = second.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x)
            count += left.pixel(x, y) != right.pixel(x, y) ? 1 : 0;
    }
    return count;
}

// Counts, and answers with Cancel, every modal box or dialog that comes up while it lives: a step
// that must show none can then fail instead of waiting for an answer. The one that is expected,
// if any, is left alone.
class UnexpectedModals {
public:
    explicit UnexpectedModals(QWidget* expected = nullptr) : m_expected(expected)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == m_expected)
                return;
            ++m_count;
            dialog->reject();
        });
        m_timer.start();
    }
    int count() const { return m_count; }

private:
    QPointer<QWidget> m_expected;
    QTimer m_timer;
    int m_count = 0;
};

}  // namespace quillet::testing
