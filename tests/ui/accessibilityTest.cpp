// The main window as assistive technology meets it through Qt's accessibility interface: what its
// components read as, and that while a modal window blocks it, none of them takes an action.
#include "programDriver.h"

#include "platform/gui/hyperlink.h"
#include "platform/gui/messageBox.h"
#include "platform/gui/spinArrows.h"
#include "ui/fileRecords.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace quillet;
using namespace quillet::testing;

namespace {

// The toolbar button that is disabled of its own while the window is blocked.
constexpr int ownDisabledItem = 6;

struct Part {
    QString name;
    QPointer<QWidget> widget;
};

// Every component of the main window that reads a state, the window itself and the toolbar's
// command buttons included; the list view keeps the table view's own reading.
QList<Part> mainParts()
{
    RuntimeWindow* main = liveMainWindow();
    QList<Part> parts{{QStringLiteral("mainWindow"), main}};
    for (const char* name : {"标签3", "标签2", "编辑框2", "编辑框1", "标签1", "分组框1", "按钮2", "按钮1", "超级链接框1", "工具条1"})
        parts.append({QString::fromUtf8(name), main->component(QString::fromUtf8(name))});
    for (const int item : commandButtons)
        parts.append({QStringLiteral("工具条1 item %1").arg(item), mainToolBar()->buttonOf(item)});
    return parts;
}

QLineEdit* lengthBox(const char* name)
{
    return liveMainWindow()->component<QLineEdit>(QString::fromUtf8(name));
}

// What a press can reach: the command buttons, the two buttons and the spin arrows of both boxes.
QList<Part> pressableButtons()
{
    QList<Part> buttons;
    for (const int item : commandButtons)
        buttons.append({QStringLiteral("工具条1 item %1").arg(item), mainToolBar()->buttonOf(item)});
    for (const char* name : {"按钮1", "按钮2"})
        buttons.append({QString::fromUtf8(name), mainButton(name)});
    for (const char* name : {"编辑框1", "编辑框2"}) {
        for (SpinArrows* arrows : lengthBox(name)->parentWidget()->findChildren<SpinArrows*>()) {
            if (arrows->box() == lengthBox(name)) {
                buttons.append({QString::fromUtf8(name) + QStringLiteral(" up"), arrows->upArrow()});
                buttons.append({QString::fromUtf8(name) + QStringLiteral(" down"), arrows->downArrow()});
            }
        }
    }
    return buttons;
}

QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

void press(QWidget* widget)
{
    if (QAccessibleInterface* object = accessibleOf(widget); object && object->actionInterface())
        object->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Every way assistive technology changes a box: its text, its value, its actions, its editable text.
void changeThroughAccessibility(QLineEdit* box)
{
    QAccessibleInterface* object = accessibleOf(box);
    if (!object)
        return;
    object->setText(QAccessible::Value, QStringLiteral("3"));
    if (QAccessibleValueInterface* value = object->valueInterface())
        value->setCurrentValue(3);
    if (QAccessibleEditableTextInterface* editable = object->editableTextInterface())
        editable->replaceText(0, static_cast<int>(box->text().size()), QStringLiteral("4"));
    for (const QString& action : {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()}) {
        if (QAccessibleActionInterface* actions = object->actionInterface())
            actions->doAction(action);
    }
}

// While the window is blocked: every part reads as unavailable and offers no action, and no press,
// text or value change through the accessibility interface does anything.
void verifyBlocked(const int& opens)
{
    UnexpectedModals others(QApplication::activeModalWidget());
    for (const Part& part : mainParts()) {
        QAccessibleInterface* object = accessibleOf(part.widget);
        QVERIFY2(object, qPrintable(part.name));
        QVERIFY2(object->state().disabled, qPrintable(part.name));
        if (QAccessibleActionInterface* actions = object->actionInterface())
            QVERIFY2(actions->actionNames().isEmpty(), qPrintable(part.name + u' ' + actions->actionNames().join(u',')));
    }

    std::vector<std::unique_ptr<QSignalSpy>> clicks;
    const QList<Part> buttons = pressableButtons();
    for (const Part& button : buttons) {
        clicks.push_back(std::make_unique<QSignalSpy>(static_cast<QAbstractButton*>(button.widget.data()),
            &QAbstractButton::pressed));
        press(button.widget);
    }
    press(liveMainWindow()->component(QString::fromUtf8("超级链接框1")));
    changeThroughAccessibility(lengthBox("编辑框1"));
    changeThroughAccessibility(lengthBox("编辑框2"));
    // Long enough for a press that got through to have come: Qt's own buttons animate a press.
    QTest::qWait(300);

    for (std::size_t at = 0; at < clicks.size(); ++at)
        QVERIFY2(clicks[at]->isEmpty(), qPrintable(buttons[static_cast<qsizetype>(at)].name));
    QCOMPARE(opens, 0);
    QCOMPARE(others.count(), 0);
    QCOMPARE(lengthBox("编辑框1")->text(), QStringLiteral("10"));
    QCOMPARE(lengthBox("编辑框2")->text(), QStringLiteral("10"));
    QCOMPARE(fileRecords->count(), 0);
}

// Once the modal window has gone: each part reads as it did, the one disabled of its own still so,
// and a press reaches the others again.
void verifyAvailableAgain(const int& opens)
{
    QWidget* ownDisabled = mainToolBar()->buttonOf(ownDisabledItem);
    for (const Part& part : mainParts()) {
        QAccessibleInterface* object = accessibleOf(part.widget);
        QVERIFY2(object, qPrintable(part.name));
        QVERIFY2(object->state().disabled == (part.widget == ownDisabled), qPrintable(part.name));
    }
    // First, since every command enables the six buttons again when it ends.
    QSignalSpy ownDisabledClicks(static_cast<QAbstractButton*>(ownDisabled), &QAbstractButton::pressed);
    press(ownDisabled);
    QTest::qWait(150);
    QVERIFY(ownDisabledClicks.isEmpty());
    // Each command answers with a box or a dialog, which is cancelled here.
    UnexpectedModals answers;
    for (const Part& button : pressableButtons()) {
        if (button.widget == ownDisabled)
            continue;
        QSignalSpy clicks(static_cast<QAbstractButton*>(button.widget.data()), &QAbstractButton::clicked);
        press(button.widget);
        QTRY_VERIFY2(clicks.count() == 1, qPrintable(button.name));
    }
    press(liveMainWindow()->component(QString::fromUtf8("超级链接框1")));
    QCOMPARE(opens, 1);
    QVERIFY(isWindowLoaded(liveMainWindow()));
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blockedWindowTakesNoAccessibleAction_data();
    void blockedWindowTakesNoAccessibleAction();
    void lengthBoxesReadAsSpinBoxesByTheirLabels_data();
    void lengthBoxesReadAsSpinBoxesByTheirLabels();
};

void AccessibilityTest::blockedWindowTakesNoAccessibleAction_data()
{
    QTest::addColumn<bool>("byFollowUsWindow");
    QTest::newRow("follow-us window") << true;
    QTest::newRow("message box") << false;
}

void AccessibilityTest::blockedWindowTakesNoAccessibleAction()
{
    QFETCH(bool, byFollowUsWindow);
    const int code = runWithMainWindow([byFollowUsWindow] {
        int opens = 0;
        liveMainWindow()->component<Hyperlink>(QString::fromUtf8("超级链接框1"))->setOpener([&opens](const QUrl&) {
            ++opens;
            return true;
        });
        toolBarAddButtonState(*mainToolBar(), ownDisabledItem, toolBarDisabledState);
        bool checkedWhileUp = false;
        if (byFollowUsWindow) {
            checkedWhileUp = whileFollowUsIsUp([&] { verifyBlocked(opens); });
        } else {
            answerNextBox(QMessageBox::Ok, nullptr, [&] {
                verifyBlocked(opens);
                checkedWhileUp = true;
            });
            showMessageBox(QString::fromUtf8("重命名全部完成！"), 0x40, QString::fromUtf8("提示"));
        }
        QVERIFY(checkedWhileUp);
        verifyAvailableAgain(opens);
        toolBarRemoveButtonState(*mainToolBar(), ownDisabledItem, toolBarDisabledState);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void AccessibilityTest::lengthBoxesReadAsSpinBoxesByTheirLabels_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::newRow("编辑框1") << QString::fromUtf8("编辑框1") << QString::fromUtf8("最小长度：");
    QTest::newRow("编辑框2") << QString::fromUtf8("编辑框2") << QString::fromUtf8("最大长度：");
}

void AccessibilityTest::lengthBoxesReadAsSpinBoxesByTheirLabels()
{
    QFETCH(QString, box);
    QFETCH(QString, label);
    const int code = runWithMainWindow([&] {
        [&] {
            auto* edit = liveMainWindow()->component<QLineEdit>(box);
            QAccessibleInterface* object = accessibleOf(edit);
            QVERIFY(object);
            QCOMPARE(object->role(), QAccessible::SpinBox);
            QCOMPARE(object->text(QAccessible::Name), label);
            QVERIFY(object->valueInterface());
            QCOMPARE(object->valueInterface()->currentValue().toInt(), 10);
            QCOMPARE(object->valueInterface()->minimumValue().toInt(), 1);
            QCOMPARE(object->valueInterface()->maximumValue().toInt(), 100);

            // The arrows are part of the box: its actions are their steps, and the group shows no
            // frame of its own for them.
            QVERIFY(object->actionInterface());
            object->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
            QCOMPARE(edit->text(), QStringLiteral("11"));
            QCOMPARE(object->valueInterface()->currentValue().toInt(), 11);
            object->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
            QCOMPARE(edit->text(), QStringLiteral("10"));

            QAccessibleInterface* group = object->parent();
            QVERIFY(group);
            QCOMPARE(group->text(QAccessible::Name), QString::fromUtf8("命名选项："));
            QStringList names;
            for (int child = 0; child < group->childCount(); ++child)
                names.append(group->child(child)->text(QAccessible::Name));
            names.sort();
            QStringList expected{QString::fromUtf8("最小长度："), QString::fromUtf8("最大长度：")};
            expected += expected;
            expected.sort();
            QCOMPARE(names, expected);
        }();
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibilityTest.moc"
