#include "application.h"
#include "commandline.h"
#include "interfacelanguage.h"
#include "pickcommand.h"
#include "settingsplace.h"
#include "terminal.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {

// What Qt says while it opens the display is held back: when the display cannot be
// opened, one line of the program's own replaces Qt's lines and its abort.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QMutex heldMutex;
QList<HeldMessage> held;
QtMessageHandler qtHandler = nullptr;
// A pick without a display ends without a colour.
int noDisplayStatus = 0;

QByteArray noDisplayLine()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray inSession = "start it inside a desktop session";
    if (platform.startsWith("wayland")) {
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        return "ozmel: the Wayland display \"" +
               (wayland.isEmpty() ? QByteArray("wayland-0") : wayland) + "\" cannot be opened; " +
               inSession + ", or through XWayland with QT_QPA_PLATFORM=xcb.";
    }
    if (platform.isEmpty() || platform.startsWith("xcb")) {
        const QByteArray what = display.isEmpty()
                                    ? QByteArray("no X display: DISPLAY is not set")
                                    : "the X display \"" + display + "\" cannot be opened";
        return "ozmel: " + what + "; " + inSession + " (on Wayland, with XWayland).";
    }
    return "ozmel: the display platform \"" + platform + "\" cannot be started; " + inSession + ".";
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt aborts after a fatal message; only a display it could not open gets here
        // while the application object is being made.
        const QByteArray line = noDisplayLine() + '\n';
        if (write(STDERR_FILENO, line.constData(), size_t(line.size())) < 0) {
            // Nothing is left to tell it to.
        }
        _exit(noDisplayStatus);
    }
    const QMutexLocker lock(&heldMutex);
    held.append({type, context.file, context.function, context.category, context.line, text});
}

// Hands what Qt said back to its own output, once the display is open.
void releaseMessages()
{
    qInstallMessageHandler(qtHandler);
    const QMutexLocker lock(&heldMutex);
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(),
                                         m.category.constData());
        qtHandler(m.type, context, m.text);
    }
    held.clear();
}

} // namespace

int main(int argc, char** argv)
{
    // A pick holds screen-sized blocks (the snapshot, the X server's reply it is
    // read from, the picker's window buffer) and frees them when it ends. The C
    // library's default raises its threshold for a block of its own mapping to
    // the size of the first such block freed, so from the second pick on they
    // come from the heap, or from the arena of the thread that reads the X
    // connection, and stay there once freed. A fixed threshold, below any
    // snapshot and above the everyday allocations of the program, gives each a
    // mapping of its own that goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Help, version and a wrong command line need neither a display nor the
    // settings file.
    const CommandLine command = ParseCommandLine(arguments);
    switch (command.action) {
    case CommandLine::Action::Help:
        WriteText(stdout, HelpText(EnglishInterface(), ThisProgramsSettingsPlace().file));
        return 0;
    case CommandLine::Action::Version:
        WriteText(stdout, VersionText(EnglishInterface()));
        return 0;
    case CommandLine::Action::Wrong:
        WriteText(stderr, WrongCommandLineText(EnglishInterface(), command.error));
        return kExitWrongCommand;
    case CommandLine::Action::Pick:
        noDisplayStatus = kExitNoColor;
        break;
    case CommandLine::Action::Board:
        break;
    }

    // The instance check, the window shape and the screen snapshot need X11, so
    // on a Wayland desktop the program runs through XWayland unless the user
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // Qt sees only the program's name, so options such as -qwindowtitle or -display
    // cannot change the window the instance check looks for. The environment still
    // chooses display, platform and scaling.
    char fallbackName[] = "ozmel";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;

    qtHandler = qInstallMessageHandler(holdMessage);
    try {
        Application app(qtArgc, qtArgv);
        releaseMessages();
        try {
            if (command.action == CommandLine::Action::Pick)
                return RunPickCommand(command.format);
            return Application::Run();
        } catch (...) {
            ShowException(std::current_exception());
            if (command.action == CommandLine::Action::Pick)
                return kExitNoColor;
        }
    } catch (...) {
        // No application object, so no box to show it in.
        releaseMessages();
    }
    return 0;
}
