#include "program.h"

#include "platform/gui/runtime.h"
#include "startup.h"

#include <QApplication>
#include <QByteArray>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace quillet {

namespace {

// Qt would end with a bare platform-plugin error without a display. Its VNC platform is never
// used: it would serve the windows, unauthenticated, to anyone on the network.
bool hasDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("vnc"))
        return false;
    return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int runQuillet(int argc, char** argv)
{
    if (!hasDisplay()) {
        std::fputs("quillet: there is no display to show its windows on (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "run it on a desktop, or under a virtual display with: xvfb-run -a quillet\n",
            stderr);
        return 1;
    }
    QApplication application(argc, argv);
    // The boxes' buttons speak the desktop's language, as the system's own boxes do.
    QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    return runProgram(programStart);
}

}  // namespace quillet
