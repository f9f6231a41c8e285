#include "messageBox.h"
#include "runtimeWindow.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace quillet {

void fatalError(const QString& message)
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        QString text = QString::fromUtf8("运行时出错!");
        if (!message.isEmpty())
            text += QStringLiteral("\n\n") + message;
        // With memory gone the box itself may fail; the exit code must still say so.
        try {
            showMessageBox(text, 0x10, QString::fromUtf8("运行时出错!"));
        } catch (const std::bad_alloc&) {
            std::fputs("运行时出错!\n", stderr);
        }
    }
    std::fflush(nullptr);
    // No exit routine and no destructor runs after a fatal error.
    std::_Exit(-1);
}

}  // namespace quillet
