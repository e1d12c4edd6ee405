#pragma once

// What the tests of the program on a whole Wayland desktop share (tst_kde,
// tst_gnome): the program started as an X client of XWayland, the picker opened
// from its button and picks checked against the desktop pattern, all waiting for
// what the compositor shows, taken by the desktop's own means.

#include "compositorview.h"
#include "desktoppattern.h"
#include "loader.h"
#include "pictures.h"
#include "programtest.h"
#include "xcbtest.h"
#include "xserverstate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <utility>

inline QString colourCode(QRgb rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

class DesktopTest
{
public:
    // The picker button, in the board's own pixels.
    static constexpr QPoint kPickerButton{217, 45};

    // shot gives what the compositor shows on the primary output, in physical pixels.
    explicit DesktopTest(std::function<QImage()> shot)
        : m_shot(std::move(shot)),
          m_named(qEnvironmentVariableIsEmpty("OZMEL_DESKTOP_PROGRAM")
                      ? QString()
                      : QFileInfo(qEnvironmentVariable("OZMEL_DESKTOP_PROGRAM")).path())
    {}

    // The copy of the program that the next start uses: the one that the
    // desktop's entry names (at OZMEL_DESKTOP_PROGRAM), or one that none names.
    void useNamedCopy(bool named) { m_current = named ? &m_named : &m_program; }

    void setScale(int scale) { m_scale = scale; }
    int scale() const { return m_scale; }
    QSize logicalSize() const { return QGuiApplication::primaryScreen()->geometry().size(); }
    QImage shot() const { return m_shot(); }
    ProgramCopy& program() { return *m_current; }
    qint64 pid() const { return m_pid; }

    bool init()
    {
        if (!platform::isWaylandSession() || QGuiApplication::platformName() != u"xcb") {
            qWarning("not an X client of XWayland");
            return false;
        }
        if (!m_program.isValid() || !m_named.isValid()) {
            qWarning("OZMEL_EXE names no program");
            return false;
        }
        return true;
    }

    void cleanup()
    {
        m_program.stopAll();
        m_named.stopAll();
    }

    // Until the compositor shows the pattern on every physical pixel probed;
    // before each look, nudge asks the desktop to show it.
    bool waitForBackground(const std::function<void()>& nudge = {})
    {
        // Below GNOME's top bar, and away from its notices.
        const QSize s = logicalSize();
        const QPoint probes[] = {
            {0, 40}, {1, 41}, {s.width() - 1, s.height() - 1}, {641, 333}, {2, s.height() - 1}};
        const QSize physical = logicalSize() * m_scale;
        return QTest::qWaitFor(
            [&] {
                if (nudge)
                    nudge();
                const QImage shot = m_shot();
                if (shot.size() != physical)
                    return false;
                for (const QPoint p : probes)
                    for (const QPoint d : {QPoint(0, 0), QPoint(m_scale - 1, m_scale - 1)})
                        if (shot.pixel(p * m_scale + d) != desktopPatternColour(p * m_scale + d))
                            return false;
                return true;
            },
            20000);
    }

    // Starts the program with its own settings file; its main window once the
    // compositor shows the board.
    xcb_window_t
    startProgram(const QByteArray& settings = "[Quarn]\r\nLeft=300\r\nTop=200\r\n",
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_current->writeSettings(settings);
        m_pid = m_current->start(environment)->processId();
        // A flat part of the skin, which a scaling compositor leaves as it is.
        return waitForBoardShown(m_pid, {.shot = m_shot,
                                         .scale = m_scale,
                                         .onSkin = {200, 113},
                                         .exact = false,
                                         .timeoutMs = 20000});
    }

    // Parks the pointer on the picker button and clicks it.
    bool clickPicker(xcb_window_t mainWindow)
    {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                        QString::number(mainWindow), QString::number(kPickerButton.x()),
                        QString::number(kPickerButton.y()), QStringLiteral("click"),
                        QStringLiteral("1")});
    }

    // The picker, once it covers the screen and the compositor shows its loupe.
    xcb_window_t waitForPicker(xcb_window_t mainWindow, int ms = 20000)
    {
        const qint64 pid = m_pid;
        const QRect cover(QPoint(), logicalSize());
        xcb_window_t picker = XCB_WINDOW_NONE;
        const bool covers = QTest::qWaitFor(
            [&] {
                const auto found = findWindow(pid, QStringLiteral("Screen Capture"));
                picker = found ? xcb_window_t(found->id) : xcb_window_t(XCB_WINDOW_NONE);
                return picker != XCB_WINDOW_NONE && isViewable(picker) &&
                       xserver::rootGeometry(picker) == cover;
            },
            ms);
        const QPoint cursor =
            (xserver::rootGeometry(mainWindow).topLeft() + kPickerButton) * m_scale;
        const bool shown =
            covers && QTest::qWaitFor([&] { return loupeNear(m_shot(), cursor); }, 10000);
        return shown ? picker : xcb_window_t(XCB_WINDOW_NONE);
    }

    bool copiedCodeIs(xcb_window_t mainWindow, const QString& expected)
    {
        const QString text = copiedByBoard(mainWindow);
        if (text != expected)
            qWarning("the clipboard holds %s, not %s", qPrintable(text), qPrintable(expected));
        return text == expected;
    }

    // One click on the picker shown, and the pixel clicked the one picked: the
    // top-left physical pixel of the logical one clicked.
    bool picksAt(xcb_window_t mainWindow, xcb_window_t picker, QPoint click)
    {
        if (!xdotool({QStringLiteral("mousemove"), QString::number(click.x()),
                      QString::number(click.y()), QStringLiteral("click"), QStringLiteral("1")}) ||
            !QTest::qWaitFor([&] { return !isViewable(picker); }, 10000))
            return false;
        return copiedCodeIs(mainWindow, colourCode(desktopPatternColour(click * m_scale)));
    }

    // One picker per click, each click's pixel the one picked.
    bool picksExact(const QList<QPoint>& clicks)
    {
        const xcb_window_t mainWindow = startProgram();
        if (mainWindow == XCB_WINDOW_NONE) {
            qWarning("the board is not shown");
            return false;
        }
        const QRect board = xserver::rootGeometry(mainWindow);
        for (const QPoint click : clicks) {
            if (board.contains(click) || !clickPicker(mainWindow)) {
                qWarning("cannot click the picker button away from (%d, %d)", click.x(), click.y());
                return false;
            }
            const xcb_window_t picker = waitForPicker(mainWindow);
            if (picker == XCB_WINDOW_NONE) {
                qWarning("no picker for the pick at (%d, %d): %s", click.x(), click.y(),
                         qPrintable(whyNoPicker()));
                return false;
            }
            if (!picksAt(mainWindow, picker, click))
                return false;
        }
        return true;
    }

    // What the desktop shows instead of a picker that did not come.
    QString whyNoPicker() const
    {
        const qint64 pid = m_pid;
        for (const QString& title : {QStringLiteral("致命的エラー"), QStringLiteral("Fatal Error"),
                                     QStringLiteral("スクリーンショットの確認")})
            if (findWindow(pid, title))
                return QStringLiteral("the board shows a box titled ") + title;
        const auto picker = findWindow(pid, QStringLiteral("Screen Capture"));
        if (!picker)
            return QStringLiteral("no picker window");
        const QRect at = xserver::rootGeometry(xcb_window_t(picker->id));
        return QStringLiteral("a picker %1 at %2,%3 %4x%5, without the loupe on the compositor")
            .arg(isViewable(xcb_window_t(picker->id)) ? QStringLiteral("mapped")
                                                      : QStringLiteral("unmapped"))
            .arg(at.x())
            .arg(at.y())
            .arg(at.width())
            .arg(at.height());
    }

    // Pictures anywhere in the home folder: none is left by a pick.
    QStringList picturesLeft() const
    {
        QStringList found;
        QDirIterator it(QDir::homePath(), {QStringLiteral("*.png"), QStringLiteral("*.jpg")},
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

private:
    std::function<QImage()> m_shot;
    ProgramCopy m_program;
    ProgramCopy m_named;
    ProgramCopy* m_current = &m_program;
    int m_scale = 1;
    qint64 m_pid = 0;
};
