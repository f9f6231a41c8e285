// Message boxes by their Windows flags: buttons, icon, default and what Esc answers.
#include "platform/encoding.h"
#include "platform/gui/messageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace quillet;

// Shows message boxes through showMessageBox for a small table of flag words and checks them
// against what the Qt box reports. Every row runs twice, once answered with Esc and once with
// Return, and the buttons, icon, modality and returned number are compared with the row's columns.
// The comparing is done in a timer callback, because the call under test does not return until the
// box is answered.
class MessageBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsIconDefaultAndEscape_data();
    void buttonsIconDefaultAndEscape();
};

void MessageBoxTest::buttonsIconDefaultAndEscape_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("buttonCount");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("escapeResult");
    QTest::addColumn<int>("enterResult");
    // Two buttons with Ok as the default, so Return gives 0 and Esc gives 1; in the rows with one
    // button both keys give 0.
    QTest::newRow("question 0x31") << 0x31u << 2 << int(QMessageBox::Warning) << 1 << 0;
    QTest::newRow("error 0x10") << 0x10u << 1 << int(QMessageBox::Critical) << 0 << 0;
    QTest::newRow("notice 0x40") << 0x40u << 1 << int(QMessageBox::Information) << 0 << 0;
}

void MessageBoxTest::buttonsIconDefaultAndEscape()
{
    QFETCH(unsigned, flags);
    QFETCH(int, buttonCount);
    QFETCH(int, icon);
    QFETCH(int, escapeResult);
    QFETCH(int, enterResult);

    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        bool seen = false;
        // Queued before showMessageBox is called, so that it fires in the box's own loop; seen
        // then proves that the checks ran to their end.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QCOMPARE(box->text(), QString::fromUtf8("确实要退出工具？"));
            QCOMPARE(box->windowTitle(), QString::fromUtf8("确认退出"));
            QCOMPARE(box->buttons().size(), buttonCount);
            QCOMPARE(int(box->icon()), icon);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            QVERIFY(!box->parentWidget());
            seen = true;
            QTest::keyClick(box, key);
        });
        const int result = showMessageBox(gbk("确实要退出工具？"), flags, gbk("确认退出"));
        QVERIFY(seen);
        QCOMPARE(result, key == Qt::Key_Escape ? escapeResult : enterResult);
    }
}

QTEST_MAIN(MessageBoxTest)
#include "messageBoxTest.moc"
