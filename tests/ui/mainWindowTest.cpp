// The main window as the user meets it: its components, Tab order, the length boxes and their
// spin arrows, the toolbar and the list view's rows.
#include "programDriver.h"

#include "platform/encoding.h"
#include "platform/gui/editBox.h"
#include "platform/gui/listViewComponent.h"
#include "platform/gui/spinArrows.h"
#include "platform/gui/toolBarComponent.h"
#include "ui/fileRecords.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QToolTip>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Looks a component up by its name in the live main window, without a check of its type. Callers
// that cast the result rely on the name belonging to a widget of that class.
QWidget* part(const char* name)
{
    return liveMainWindow()->component(QString::fromUtf8(name));
}

EditBox* box(const char* name)
{
    return liveMainWindow()->component<EditBox>(QString::fromUtf8(name));
}

// Finds the arrows through the box they serve, since they aren't looked up by name. findChildren
// searches all levels, so arrows inside the group box are found as well; the result is null when
// no arrows serve the box.
SpinArrows* arrowsOf(EditBox* box)
{
    for (SpinArrows* arrows : liveMainWindow()->findChildren<SpinArrows*>()) {
        if (arrows->box() == box)
            return arrows;
    }
    return nullptr;
}

ToolBarComponent* toolBar()
{
    return liveMainWindow()->component<ToolBarComponent>(QString::fromUtf8("工具条1"));
}

ListViewComponent* listView()
{
    return liveMainWindow()->component<ListViewComponent>(QString::fromUtf8("超级列表框1"));
}

// Writes a picture only when QUILLET_GRAB_DIR names a folder; otherwise the tests run without
// leaving files. The folder must exist, as saving doesn't create it, and a failed save doesn't
// fail the test.
void saveGrab(QWidget* window, const char* name)
{
    const QByteArray folder = qgetenv("QUILLET_GRAB_DIR");
    if (!folder.isEmpty())
        window->grab().save(QString::fromLocal8Bit(folder) + u'/' + QLatin1String(name));
}

}  // namespace

// Apart from the first test, which runs the program from its start, each test hands its body to
// runWithMainWindow and unloads the window as its last step. The checks are made inside lambdas,
// and a failing one returns from its lambda only, skipping the steps after it there.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowsLookAsDesigned();
    void componentsAtTheirPlaces();
    void tabOrderGoesRoundAndBack();
    void tabShowsWhereTheFocusIs();
    void groupCaptionSitsOnItsFrame();
    void lengthBoxesRefuseEveryOtherInput();
    void spinStepsWrap_data();
    void spinStepsWrap();
    void toolBarDisablesAndEnables();
    void listViewShowsTheRebuiltRows();
};

void MainWindowTest::windowsLookAsDesigned()
{
    // Both steps are set up before runProgram is called, each with a condition and an action to
    // take once it holds. The condition tests the button for null first, because it is asked
    // before the window exists.
    when([] { return thanksButton() && thanksButton()->isVisible(); }, [] {
        saveGrab(followUs(), "followUsWindow.png");
        auto* label = followUs()->component<QLabel>(QString::fromUtf8("标签1"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(label->font().pixelSize(), 12);
        QVERIFY(label->font().bold());
        QVERIFY(label->wordWrap());
        QCOMPARE(followUs()->component(QString::fromUtf8("图片框1"))->geometry(), QRect(88, 59, 256, 256));
        // The click comes last: it dismisses this window, and the next step waits for the main
        // window that follows.
        thanksButton()->click();
    });
    when(mainWindowUp, [] {
        saveGrab(liveMainWindow(), "mainWindow.png");
        QCOMPARE(liveMainWindow()->windowTitle(), QStringLiteral("Quillet   by Tovrim Software Lab"));
        QCOMPARE(liveMainWindow()->size(), QSize(757, 553));
        QVERIFY(!(liveMainWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(liveMainWindow()->windowFlags() & Qt::WindowMinimizeButtonHint);
        // Unloading the main window lets runProgram return, and its result is then compared with
        // 0.
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(runProgram(programStart), 0);
}

void MainWindowTest::componentsAtTheirPlaces()
{
    runWithMainWindow([] {
        // The geometry is relative to the named parent, not to the window.
        struct Place {
            const char* name;
            const char* parent;
            QRect geometry;
        };
        // The label at (22, 14) inside the group box at (145, 472), for example, stands at (167,
        // 486) in the window. Moving the group box therefore changes only its own entry.
        const Place places[] = {
            {"标签3", "mainWindow", {511, 24, 232, 24}},
            {"标签2", "分组框1", {22, 41, 57, 24}},
            {"编辑框2", "分组框1", {94, 45, 80, 20}},
            {"编辑框1", "分组框1", {94, 18, 80, 20}},
            {"标签1", "分组框1", {22, 14, 57, 24}},
            {"分组框1", "mainWindow", {145, 472, 272, 72}},
            {"按钮2", "mainWindow", {621, 494, 128, 32}},
            {"按钮1", "mainWindow", {8, 495, 128, 32}},
            {"超级链接框1", "mainWindow", {419, 498, 200, 24}},
            {"超级列表框1", "mainWindow", {2, 64, 752, 400}},
        };
        for (const Place& place : places) {
            QWidget* widget = part(place.name);
            // Checked before the widget is used, with its name in the message, so a missing
            // component is reported instead of crashing the test.
            QVERIFY2(widget, place.name);
            QCOMPARE(widget->geometry(), place.geometry);
            QCOMPARE(widget->parentWidget()->objectName(), QString::fromUtf8(place.parent));
        }
        // Each pair of arrows begins where its box ends, at 94 + 80 = 174, and has the box's top
        // and height. Moving a box means moving these rectangles too.
        QCOMPARE(arrowsOf(box("编辑框1"))->geometry(), QRect(174, 18, 18, 20));
        QCOMPARE(arrowsOf(box("编辑框2"))->geometry(), QRect(174, 45, 18, 20));
        // The toolbar spans the client area at the top and leaves the list view its place.
        QCOMPARE(toolBar()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(toolBar()->width(), 757);
        // The list view begins at y = 64, so a taller toolbar would overlap its header.
        QVERIFY2(toolBar()->height() <= 64, qPrintable(QString::number(toolBar()->height())));
        // The label lies over the toolbar's band, above it.
        QVERIFY(liveMainWindow()->childAt(600, 36) == part("标签3"));

        QCOMPARE(static_cast<QLabel*>(part("标签1"))->text(), QString::fromUtf8("最小长度："));
        QCOMPARE(static_cast<QLabel*>(part("标签2"))->text(), QString::fromUtf8("最大长度："));
        QCOMPARE(static_cast<QGroupBox*>(part("分组框1"))->title(), QString::fromUtf8("命名选项："));
        QCOMPARE(static_cast<QPushButton*>(part("按钮1"))->text(), QString::fromUtf8("全部晴空"));
        QCOMPARE(static_cast<QPushButton*>(part("按钮2"))->text(), QString::fromUtf8("删除选定"));
        auto* followLabel = static_cast<QLabel*>(part("标签3"));
        QCOMPARE(followLabel->text(), QString::fromUtf8("点击关注Tovrim Software Lab！"));
        QCOMPARE(followLabel->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(followLabel->font().pixelSize(), 14);
        QVERIFY(followLabel->font().bold() && followLabel->font().underline());
        QCOMPARE(box("编辑框1")->text(), QStringLiteral("10"));
        QCOMPARE(box("编辑框2")->text(), QStringLiteral("10"));

        // An empty caption marks a place in the toolbar that has no button, items 2 and 5. These
        // places still count, so the exit button is item 7.
        const QStringList captions = {QString::fromUtf8("添加目录"), QString::fromUtf8("添加文件"), QString(),
            QString::fromUtf8("预览效果"), QString::fromUtf8("开始命名操作"), QString(),
            QString::fromUtf8("撤销操作"), QString::fromUtf8("退出")};
        QCOMPARE(toolBar()->itemCount(), 8);
        for (int item = 0; item < 8; ++item) {
            // The cast gives null both for no widget and for one that isn't a tool button. The
            // comparison after it requires this exactly where the caption is empty.
            auto* button = qobject_cast<QToolButton*>(toolBar()->buttonOf(item));
            QCOMPARE(button == nullptr, captions[item].isEmpty());
            if (button) {
                QCOMPARE(button->text(), captions[item]);
                QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
                QVERIFY(!button->icon().isNull());
            }
        }
        unloadWindow(*liveMainWindow());
    });
}

void MainWindowTest::tabOrderGoesRoundAndBack()
{
    runWithMainWindow([] {
        const QList<QWidget*> order = {part("超级列表框1"), part("按钮1"), part("按钮2"), part("编辑框1"), part("编辑框2")};
        // The focus arrives only once the window is active, so this waits for it; a Tab sent
        // earlier would have no focused widget to go to.
        QTRY_COMPARE(QApplication::focusWidget(), order[0]);
        // Runs one step past the last component: at step 5 the index is 5 % 5 = 0, so Tab has to
        // come back to the list view.
        for (int step = 1; step <= order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[step % order.size()]);
        }
        // Starts from the list view, where the loop above ended. The first step back must wrap to
        // the last length box, and the fifth returns to the list view.
        for (int step = order.size() - 1; step >= 0; --step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order[step]);
        }
        // Tab into a length box selects nothing; Enter on a button presses nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), part("编辑框2"));
        QVERIFY(!box("编辑框2")->hasSelectedText());
        // From the last length box, the first Tab wraps to the list view and the second reaches
        // the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), part("按钮1"));
        // The cast gives the spy the type that declares the clicked signal; part returns a plain
        // QWidget.
        QSignalSpy clicks(static_cast<QPushButton*>(part("按钮1")), &QPushButton::clicked);
        QTest::keyClick(part("按钮1"), Qt::Key_Return);
        QCOMPARE(clicks.count(), 0);
        unloadWindow(*liveMainWindow());
    });
}

void MainWindowTest::tabShowsWhereTheFocusIs()
{
    runWithMainWindow([] {
        // The list view gets rows so that it has contents to draw when its turn comes. The records
        // go into the shared list first, and refreshFileList then builds the view from them.
        fileRecords->append({"a.txt", "", "txt", "/tmp/a.txt", "/tmp/", RenameStatus::NotProcessed});
        fileRecords->append({"b.txt", "", "txt", "/tmp/b.txt", "/tmp/", RenameStatus::NotProcessed});
        refreshFileList(*fileRecords, *listView());
        QTRY_COMPARE(listView()->model()->rowCount(), 2);
        // The stops below follow from the list view, so the focus must be there before the first
        // Tab.
        QTRY_COMPARE(QApplication::focusWidget(), part("超级列表框1"));

        // Each stop drawn as Tab leaves it focused, then once Tab has moved on; the length box is
        // compared where its caret stands, the rest whole.
        struct Stop {
            const char* name;
            bool caretOnly;
        };
        // Listed in Tab order, beginning after the list view and ending with it. Each turn of the
        // loop relies on the one before having left the focus on the previous stop.
        const Stop stops[] = {{"按钮1", false}, {"按钮2", false}, {"编辑框1", true}, {"编辑框2", true},
            {"超级列表框1", false}};
        for (const Stop& stop : stops) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* widget = part(stop.name);
            QCOMPARE(QApplication::focusWidget(), widget);
            // For a length box only the caret's rectangle is compared, so a difference elsewhere
            // in the box can't stand in for a visible caret.
            const QRect area = stop.caretOnly ? widget->inputMethodQuery(Qt::ImCursorRectangle).toRect() : widget->rect();
            // An empty area would leave no pixels that stand for the focus mark, so the comparison
            // needs one with some extent.
            QVERIFY2(!area.isEmpty(), stop.name);
            const QImage focused = widget->grab(area).toImage();
            QTest::keyClick(widget, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != widget);
            // Grabbed over the same area as before, so the two images match in size and differ
            // only by what the focus changes.
            const QImage unfocused = widget->grab(area).toImage();
            const int differing = differingPixels(focused, unfocused);
            QVERIFY2(differing > 0, qPrintable(QStringLiteral("%1 looks the same focused by Tab and unfocused")
                                                   .arg(QString::fromUtf8(stop.name))));
            // Goes back to the stop just examined, so that the next turn's single Tab reaches the
            // next one.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), widget);
        }
        // Moving the focus by Tab has selected nothing.
        QVERIFY(!box("编辑框1")->hasSelectedText());
        QCOMPARE(listView()->selectedRow(), -1);
        unloadWindow(*liveMainWindow());
    });
}

void MainWindowTest::groupCaptionSitsOnItsFrame()
{
    runWithMainWindow([] {
        QWidget* group = part("分组框1");
        saveGrab(group, "groupBox.png");
        const QImage image = group->grab().toImage();
        // Colours are compared by their "#rrggbb" names, which leave out transparency. Widget
        // coordinates are used as image pixels, which holds at a device pixel ratio of 1.
        const auto colourAt = [&](int x, int y) { return image.pixelColor(x, y).name(); };
        // Taken from the topmost row in the middle, which must lie above the frame line and clear
        // of the caption.
        const QString background = colourAt(group->width() / 2, 0);

        // The top line of the frame: the first row that differs from the background, in a column
        // right of the caption and clear of the components inside.
        const int lineColumn = group->width() - 40;
        int line = -1;
        // Stops at the first differing row. Only the upper half is searched, so the frame's bottom
        // line can't be taken for its top one.
        for (int y = 0; y < group->height() / 2 && line < 0; ++y) {
            if (colourAt(lineColumn, y) != background)
                line = y;
        }
        QVERIFY2(line >= 0, "no frame line found");

        // The caption's rows: dark pixels left of the labels (which begin at 22).
        int captionTop = -1;
        int captionBottom = -1;
        // Scans the full height: captionTop keeps the first row with a dark pixel, and
        // captionBottom is moved on to the last. A grey value under 100 counts as dark.
        for (int y = 0; y < group->height(); ++y) {
            for (int x = 0; x < 22; ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    captionTop = captionTop < 0 ? y : captionTop;
                    captionBottom = y;
                }
            }
        }
        QVERIFY2(captionTop >= 0, "no caption found");
        // The frame line must fall strictly between the caption's first and last rows, so a
        // caption wholly above or below the line fails. With caption rows 2 to 13, for instance, a
        // line at 7 passes and one at 13 doesn't.
        QVERIFY2(captionTop < line && line < captionBottom,
            qPrintable(QStringLiteral("caption rows %1-%2, frame line at %3").arg(captionTop).arg(captionBottom).arg(line)));

        // Inside the frame, the labels lie on the group's own background.
        const QString interior = colourAt(group->width() - 30, group->height() - 12);
        for (const char* name : {"标签1", "标签2"}) {
            const QRect label = part(name)->geometry();
            // One pixel below the label's top edge, so that its background is met and not its
            // text. The label's geometry is relative to the group, and so are the image's
            // coordinates.
            QCOMPARE(colourAt(label.center().x(), label.top() + 1), interior);
        }
        unloadWindow(*liveMainWindow());
    });
}

void MainWindowTest::lengthBoxesRefuseEveryOtherInput()
{
    // Declared outside the lambda and captured by reference; it counts the message boxes that were
    // answered.
    SeenBox seen;
    runWithMainWindow([&] {
        EditBox* minimum = box("编辑框1");
        // A click, a double click and a drag neither give the focus nor move the caret.
        QTest::mouseClick(minimum, Qt::LeftButton, {}, QPoint(30, 10));
        QTest::mouseDClick(minimum, Qt::LeftButton, {}, QPoint(30, 10));
        // A drag from x = 2 to x = 60, which in an ordinary line edit would select the text it
        // passes over.
        QTest::mousePress(minimum, Qt::LeftButton, {}, QPoint(2, 10));
        QTest::mouseMove(minimum, QPoint(60, 10));
        QTest::mouseRelease(minimum, Qt::LeftButton, {}, QPoint(60, 10));
        QVERIFY(!minimum->hasFocus());
        QCOMPARE(minimum->cursorPosition(), 0);
        QVERIFY(!minimum->hasSelectedText());
        QTest::mouseClick(minimum, Qt::RightButton, {}, QPoint(30, 10));
        // The context menu event is sent by hand, so the check doesn't depend on the right click
        // above bringing one about.
        QContextMenuEvent menuByMouse(QContextMenuEvent::Mouse, QPoint(30, 10), minimum->mapToGlobal(QPoint(30, 10)));
        QApplication::sendEvent(minimum, &menuByMouse);
        QVERIFY(!QApplication::activePopupWidget());

        // With the focus in the box, by Tab: nothing typed, pasted or deleted changes it.
        minimum->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(minimum, QStringLiteral("5a-"));
        QTest::keyClick(minimum, Qt::Key_Backspace);
        QTest::keyClick(minimum, Qt::Key_Delete);
        QTest::keyClick(minimum, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(minimum, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(minimum, Qt::Key_Menu);
        QTest::keyClick(minimum, Qt::Key_F10, Qt::ShiftModifier);
        QTest::keyClick(minimum, Qt::Key_Up);
        QTest::mouseClick(minimum, Qt::MiddleButton, {}, QPoint(30, 10));
        QCOMPARE(minimum->text(), QStringLiteral("10"));
        QVERIFY(!QApplication::activePopupWidget());
        // Alt+F4 is dropped too; Esc still asks.
        QTest::keyClick(minimum, Qt::Key_F4, Qt::AltModifier);
        // No answer has been prepared yet, so a box raised by any key up to here would count
        // against this.
        QCOMPARE(seen.count, 0);
        // The answer must be arranged before Escape is pressed, since the question comes up while
        // that key is being handled. Cancel keeps the window open, so the text can still be read
        // afterwards.
        answerNextBox(QMessageBox::Cancel, &seen);
        QTest::keyClick(minimum, Qt::Key_Escape);
        QCOMPARE(seen.count, 1);
        QCOMPARE(minimum->text(), QStringLiteral("10"));
        unloadWindow(*liveMainWindow());
    });
}

// The values run from 1 to 100 and join at the ends: up from 100 gives 1, and down from 1 gives
// 100. The other two cases are plain steps, one of them ending on the lower limit without
// wrapping.
void MainWindowTest::spinStepsWrap_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("after");
    QTest::newRow("10 up") << "10" << true << "11";
    QTest::newRow("100 up wraps") << "100" << true << "1";
    QTest::newRow("1 down wraps") << "1" << false << "100";
    QTest::newRow("2 down") << "2" << false << "1";
}

void MainWindowTest::spinStepsWrap()
{
    QFETCH(QString, before);
    QFETCH(bool, up);
    QFETCH(QString, after);
    runWithMainWindow([&] {
        for (const char* name : {"编辑框1", "编辑框2"}) {
            EditBox* lengthBox = box(name);
            // Setting the text from code works although the box refuses typing, which lets each
            // case begin at its own value.
            lengthBox->setText(before);
            SpinArrows* arrows = arrowsOf(lengthBox);
            QTest::mouseClick(up ? arrows->upArrow() : arrows->downArrow(), Qt::LeftButton);
            QCOMPARE(lengthBox->text(), after);
            // The focus may reach the box only after the click has been handled, so this waits for
            // it.
            QTRY_VERIFY(lengthBox->hasFocus());
            // A step by the arrows selects the whole new number, whereas moving into the box by
            // Tab selects nothing.
            QCOMPARE(lengthBox->selectedText(), after);
            // Reads the text the way the program does, through the property, and not only from the
            // widget. std::get throws if the property holds something other than a Text.
            const PropertyValue read =
                readProperty(*liveMainWindow(), QString::fromUtf8(name), editBoxTextProperty);
            QCOMPARE(QString::fromStdString(std::get<Text>(read)), after);
        }
        unloadWindow(*liveMainWindow());
    });
}

void MainWindowTest::toolBarDisablesAndEnables()
{
    runWithMainWindow([] {
        // Items 2 and 5 are left out because they have no button; buttonOf would give nothing to
        // disable.
        for (const int item : {0, 1, 3, 4, 6, 7}) {
            QWidget* button = toolBar()->buttonOf(item);
            toolBarAddButtonState(*toolBar(), item, toolBarDisabledState);
            QVERIFY(!button->isEnabled());
            QCOMPARE(toolBar()->buttonState(item), toolBarDisabledState);
        }
        // A click on a disabled button raises nothing: no exit question comes.
        QTest::mouseClick(toolBar()->buttonOf(7), Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        // Enabling starts only after all six were disabled and the click was tried, so each button
        // is shown to come back from the disabled state.
        for (const int item : {0, 1, 3, 4, 6, 7}) {
            toolBarRemoveButtonState(*toolBar(), item, toolBarDisabledState);
            QVERIFY(toolBar()->buttonOf(item)->isEnabled());
        }
        // No tooltips, not even the caption.
        QWidget* button = toolBar()->buttonOf(0);
        // The tooltip event is sent directly, which spares the test the wait for a resting mouse
        // pointer.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QVERIFY(!QToolTip::isVisible());
        unloadWindow(*liveMainWindow());
    });
}

void MainWindowTest::listViewShowsTheRebuiltRows()
{
    runWithMainWindow([] {
        ListViewComponent* view = listView();
        const QStringList headers = {QString::fromUtf8("序号："), QString::fromUtf8("原文件名："),
            QString::fromUtf8("新文件名："), QString::fromUtf8("路径："), QString::fromUtf8("状态：")};
        const int widths[] = {60, 180, 180, 240, 80};
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
            QCOMPARE(view->columnWidth(column), widths[column]);
        }
        QCOMPARE(view->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(view->palette().color(QPalette::Base), QColor(128, 160, 128));

        // The texts go in as GBK bytes, the form the cells store. The three records have three
        // different statuses, so each status text is met once.
        fileRecords->append({gbk("甲.txt"), "", "txt", gbk("/tmp/甲.txt"), "/tmp/", RenameStatus::NotProcessed});
        fileRecords->append({"b", gbk("乙丙.*"), "*", "/tmp/b", "/tmp/", RenameStatus::Succeeded});
        fileRecords->append({"c.txt", "", "txt", "/tmp/c.txt", "/tmp/", RenameStatus::Failed});
        // The spy has to exist before the refresh, or an announcement made during it would be
        // missed.
        QSignalSpy inserted(view->model(), &QAbstractItemModel::rowsInserted);
        refreshFileList(*fileRecords, *view);
        QCOMPARE(view->rowCount(), 3);
        QTRY_COMPARE(view->model()->rowCount(), 3);
        // The appended rows were announced once, not row by row.
        QCOMPARE(inserted.count(), 1);
        // The first column is a running number from 1, not part of the record. A record not yet
        // processed has an empty status cell, and the other two show their result.
        const QStringList expected[] = {
            {"1", QString::fromUtf8("甲.txt"), "", QString::fromUtf8("/tmp/甲.txt"), ""},
            {"2", "b", QString::fromUtf8("乙丙.*"), "/tmp/b", QString::fromUtf8("操作完成！")},
            {"3", "c.txt", "", "/tmp/c.txt", QString::fromUtf8("操作失败！")},
        };
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column)
                QCOMPARE(view->model()->index(row, column).data().toString(), expected[row][column]);
        }
        // The cells keep the texts' bytes.
        QCOMPARE(view->cellText(0, 1), gbk("甲.txt"));
        QCOMPARE(view->selectedRow(), -1);
        // Selects from code and then reads the row through the property, which has to hold an int
        // and count rows from 0.
        view->selectRow(1);
        QCOMPARE(std::get<int>(readProperty(*liveMainWindow(), QString::fromUtf8("超级列表框1"),
                     listViewSelectedRowProperty)),
            1);
        saveGrab(liveMainWindow(), "mainWindowRows.png");
        listViewDeleteAllRows(*view);
        // Checked without waiting, since emptying must reach the model at once; the selection has
        // to go with the rows, or it would name a row that no longer exists.
        QCOMPARE(view->model()->rowCount(), 0);
        QCOMPARE(view->selectedRow(), -1);
        unloadWindow(*liveMainWindow());
    });
}

QTEST_MAIN(MainWindowTest)
#include "mainWindowTest.moc"
