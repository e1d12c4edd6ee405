#pragma once

// A window manager for tests that need one: openbox unless told otherwise.

#include "xcbtest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A window manager on the test's display for as long as the object lives.
class WindowManager
{
public:
    // openbox, xfwm4, icewm, fluxbox, metacity or kwin_x11.
    explicit WindowManager(const QString& name = QStringLiteral("openbox")) : m_name(name)
    {
        // Keep the window manager away from the user's configuration and cache.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        // GSettings without a dconf service: metacity's defaults, nothing written.
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardOutputFile(QProcess::nullDevice());
        QStringList arguments;
        if (name == QLatin1String("openbox")) {
            // openbox announces itself on the root before it takes windows on; the
            // startup command runs once it does.
            arguments = {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                         QStringLiteral("touch ") + m_home.filePath(QStringLiteral("ready"))};
        } else if (name == QLatin1String("xfwm4")) {
            arguments = {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")};
        } else if (name == QLatin1String("fluxbox")) {
            // Without a background of its own: its first start would set one, and
            // fail, and say so in a window that takes the focus from the test. A
            // first start without its folder in HOME replaces the init file it is
            // given with its own defaults, so the file lies in that folder.
            const QString overlay = m_home.filePath(QStringLiteral("overlay"));
            QDir(m_home.path()).mkdir(QStringLiteral(".fluxbox"));
            const QString init = m_home.filePath(QStringLiteral(".fluxbox/init"));
            writeFile(overlay, "background: none\n");
            writeFile(init, "session.styleOverlay: " + overlay.toUtf8() +
                                "\nsession.screen0.rootCommand:\n");
            arguments = {QStringLiteral("-no-slit"), QStringLiteral("-no-toolbar"),
                         QStringLiteral("-rc"), init};
        } else if (name == QLatin1String("metacity")) {
            arguments = {QStringLiteral("--replace")};
        } else if (name == QLatin1String("kwin_x11")) {
            // Without compositing, the root's pixels are what the screen shows.
            environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
            m_process.setProcessEnvironment(environment);
            arguments = {QStringLiteral("--replace")};
        }
        if (QStandardPaths::findExecutable(name).isEmpty())
            return;
        m_process.start(name, arguments);
    }
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    const QString& name() const { return m_name; }

    // Until the window manager has taken over the screen: it names itself on the root
    // (what wmctrl -m reads) once it manages windows.
    bool waitUntilRunning(int ms = 10000)
    {
        return QTest::qWaitFor(
            [this] {
                if (m_process.state() == QProcess::NotRunning)
                    return false;
                if (m_name == QLatin1String("openbox"))
                    return QFile::exists(m_home.filePath(QStringLiteral("ready")));
                return supportingWindowNamed();
            },
            ms);
    }

    // Whether the process still runs: one that cannot start ends at once.
    bool running() const { return m_process.state() != QProcess::NotRunning; }

private:
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    static bool supportingWindowNamed()
    {
        xcb_connection_t* c = qtConnection();
        const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
        auto child = [&](xcb_window_t w) -> xcb_window_t {
            const auto reply = own(xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
            if (!reply || reply->value_len != 1)
                return XCB_WINDOW_NONE;
            return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        };
        const xcb_window_t w = child(rootWindow(c));
        return w != XCB_WINDOW_NONE && child(w) == w;
    }

    QString m_name;
    QTemporaryDir m_home;
    QProcess m_process;
};
