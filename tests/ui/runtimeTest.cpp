// The window runtime under the program: queued destruction, modal loads and the enabled states
// they give back, the end of the loop, the pump, and the fatal error when memory runs out.
#include "platform/gui/listViewComponent.h"
#include "platform/gui/openFileDialog.h"
#include "platform/gui/runtime.h"
#include "platform/gui/runtimeWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <new>

using namespace quillet;

namespace {

// Exercises the window runtime with small one-button templates instead of the program's own
// windows. The window tests pass their steps to runProgram as its start routine and queue zero
// timers beforehand to act inside the loops that follow. Running out of memory ends the process,
// so that case starts this same binary again as a child and judges it by exit code and output. The
// list view and the filter conversion are tested directly, with no program running.
WindowTemplate plainWindow(const char* name)
{
    return WindowTemplate{
        .name = QString::fromLatin1(name),
        .caption = QString::fromLatin1(name),
        .outerWidth = 200,
        .outerHeight = 150,
        .components = {{
            .name = QStringLiteral("button"),
            .geometry = {10, 10, 80, 24},
            .properties = ButtonProperties{.caption = QStringLiteral("OK")},
            .tabStop = true,
        }},
    };
}

// At file scope because countExitRoutine is a plain function and can capture nothing; the test
// that reads it sets it to 0 first.
int exitRoutineRuns = 0;

void countExitRoutine()
{
    ++exitRoutineRuns;
}

}  // namespace

class RuntimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unloadIsQueuedAndEndsTheLoop();
    void modalLoadGivesBackEnabledStates();
    void appendedRowsAreAnnouncedOnce();
    void everyNameMatchesStarDotStar();
    void memoryRunningOutEndsWithFatalError();
    void fatalErrorChild();
};

// Unloading only queues the destruction, so first is still found until processPendingEvents runs.
// Its end, as the start window, marks the program as ending while second is still loaded. Once
// second has gone too, runMessageLoop returns and the 7 becomes the exit code.
void RuntimeTest::unloadIsQueuedAndEndsTheLoop()
{
    static const WindowTemplate first = plainWindow("first");
    static const WindowTemplate second = plainWindow("second");
    bool stillThere = false;
    bool loopStillRunning = false;
    exitRoutineRuns = 0;
    const int code = runProgram([&] {
        registerExitCallback(countExitRoutine);
        registerExitCallback(countExitRoutine);
        loadStartWindow(first);
        loadWindow(second);
        QTimer::singleShot(0, [&] {
            unloadWindow(*loadedWindow(first));
            stillThere = loadedWindow(first) != nullptr;
            processPendingEvents();
            QVERIFY(!loadedWindow(first));
            QVERIFY(isProgramEnding());
            unloadWindow(*loadedWindow(second));
            processPendingEvents();
            // The last window is gone, but the loop ends only once control is back in it.
            loopStillRunning = true;
        });
        runMessageLoop();
        return 7;
    });
    QCOMPARE(code, 7);
    QVERIFY(stillThere);
    QVERIFY(loopStillRunning);
    // A routine registered twice runs once.
    QCOMPARE(exitRoutineRuns, 1);
}

void RuntimeTest::modalLoadGivesBackEnabledStates()
{
    static const WindowTemplate main = plainWindow("main");
    static const WindowTemplate other = plainWindow("other");
    static const WindowTemplate modal = plainWindow("modal");
    runProgram([&] {
        loadStartWindow(main);
        loadWindow(other);
        // Disabled beforehand to tell giving back states from enabling every window: afterwards
        // main must be enabled and other still disabled.
        loadedWindow(other)->setWindowEnabled(false);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            // Runs in the loop of the modal load below, so it has to wait until that window is
            // shown.
            QTRY_VERIFY(loadedWindow(modal) && loadedWindow(modal)->isVisible());
            QVERIFY(!loadedWindow(main)->isWindowEnabled());
            QCOMPARE(QApplication::activeModalWidget(), loadedWindow(modal));
            // Esc closes a window without a close query.
            QTest::keyClick(loadedWindow(modal)->component(QStringLiteral("button")), Qt::Key_Escape);
            checked = true;
        });
        loadWindow(modal, nullptr, true);
        // The load returns once the modal window has gone, with the states as they were.
        [&] {
            // These checks sit in a void lambda because a failing QVERIFY does a bare return,
            // which the surrounding callback, returning int, could not contain.
            QVERIFY(checked);
            QVERIFY(!loadedWindow(modal));
            QVERIFY(loadedWindow(main)->isWindowEnabled());
            QVERIFY(!loadedWindow(other)->isWindowEnabled());
        }();
        return 0;
    });
}

void RuntimeTest::appendedRowsAreAnnouncedOnce()
{
    ListViewComponent view(ListViewProperties{.columns = {{QStringLiteral("n"), 60}}});
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);
    constexpr int rows = 1'000'000;
    for (int row = 0; row < rows; ++row) {
        const int at = view.insertRow(-1, "x");
        // Column 3 lies past the single declared column, yet its text must be kept and read back.
        view.setCellText(at, 3, "/some/path");
    }
    QCOMPARE(view.rowCount(), rows);
    // The view already counts a million rows while its model has announced none; QTRY_COMPARE then
    // runs the event loop, in which they arrive as one insertion.
    QCOMPARE(inserted.count(), 0);
    QTRY_COMPARE(view.model()->rowCount(), rows);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(view.cellText(rows - 1, 3), Text("/some/path"));
    view.deleteAllRows();
    QCOMPARE(view.rowCount(), 0);
    // Unlike the insertion, the deletion shows in the model at once, with no pass of the event
    // loop between.
    QCOMPARE(view.model()->rowCount(), 0);
}

void RuntimeTest::everyNameMatchesStarDotStar()
{
    // As a Qt wildcard *.* would miss names without a dot, so the pattern becomes * while the
    // label keeps its own text.
    const QStringList filters = nameFiltersOf(QString::fromUtf8("所有文件（*.*）|*.*"));
    QCOMPARE(filters, QStringList{QString::fromUtf8("所有文件（*.*） (*)")});
}

void RuntimeTest::memoryRunningOutEndsWithFatalError()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLET_FATAL_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The argument names the one test function the child runs; the variable set above lets it go
    // ahead.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("fatalErrorChild")});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 255, qPrintable(output));
    QVERIFY2(output.contains(QString::fromUtf8("box: 运行时出错!")), qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("exit routine ran")), qPrintable(output));
}

void RuntimeTest::fatalErrorChild()
{
    // An ordinary run calls this slot too, and without the skip it would end the whole test
    // process.
    if (qEnvironmentVariableIsEmpty("QUILLET_FATAL_CHILD"))
        QSKIP("runs only as the child of memoryRunningOutEndsWithFatalError");
    static const WindowTemplate failing = [] {
        WindowTemplate window = plainWindow("failing");
        // Throws the exception itself, so no memory has to be used up.
        window.components[0].events.clicked = [] { throw std::bad_alloc(); };
        return window;
    }();
    // Looks for the box at every tick: the box runs its own loop inside the click below.
    auto* answer = new QTimer;
    answer->setInterval(5);
    QObject::connect(answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::printf("box: %s\n", box->text().toUtf8().constData());
            // Flushed at once, so the line reaches the parent's pipe however the process ends.
            std::fflush(stdout);
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer->start();
    runProgram([] {
        registerExitCallback([] { std::puts("exit routine ran"); });
        loadStartWindow(failing);
        QTimer::singleShot(0, [] { loadedWindow(failing)->component<QPushButton>(QStringLiteral("button"))->click(); });
        runMessageLoop();
        return 0;
    });
}

QTEST_MAIN(RuntimeTest)
#include "runtimeTest.moc"
