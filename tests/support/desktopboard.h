#pragma once

// The real program's board on a desktop, worked through the X server as a user
// works it: xdotool for the hand, the server's own state for what shows.

#include "pictures.h"
#include "programtest.h"
#include "xserverstate.h"

#include <QImage>
#include <QStringList>

namespace desktop {

inline QString hex(xcb_window_t w)
{
    return QStringLiteral("0x") + QString::number(w, 16);
}

// xdotool's move to a place waits until the pointer has left where it was; to the
// place it is at already, it would wait for its own time-out (15 s).
inline QStringList pointerMove(QPoint p)
{
    xcb_connection_t* c = qtConnection();
    const auto pointer =
        own(xcb_query_pointer_reply(c, xcb_query_pointer(c, rootWindow(c)), nullptr));
    const QStringList move{QStringLiteral("mousemove"), QString::number(p.x()),
                           QString::number(p.y())};
    if (pointer && QPoint(pointer->root_x, pointer->root_y) == p)
        return move;
    return QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + move.mid(1);
}

inline bool pointTo(QPoint p)
{
    return xdotool(pointerMove(p));
}

inline bool click(QPoint at, int button = 1)
{
    return xdotool(pointerMove(at) + QStringList{QStringLiteral("click"), QString::number(button)});
}

inline bool keys(const QStringList& names)
{
    return xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} +
        names);
}

inline QByteArray settingsAt(int left, int top, const QByteArray& more = {})
{
    return "[Quarn]\r\nLeft=" + QByteArray::number(left) + "\r\nTop=" + QByteArray::number(top) +
           "\r\n" + more;
}

// A key's integer in a settings file; -1 without it.
inline int settingValue(const QByteArray& ini, const QByteArray& key)
{
    for (const QByteArray& line : ini.split('\n'))
        if (line.startsWith(QByteArray(key + "=")))
            return line.mid(key.size() + 1).trimmed().toInt();
    return -1;
}

// One run of the program with a settings file of its own, and its board.
class Board
{
public:
    bool valid() const { return m_program.isValid(); }
    ProgramCopy& program() { return m_program; }
    QProcess* process() const { return m_process; }

    // Starts the program and waits until its board is on the screen.
    bool start(const QByteArray& settings)
    {
        m_program.writeSettings(settings);
        m_process = m_program.start();
        if (!waitForWindow(m_process->processId(), QStringLiteral("Ozmel")))
            return false;
        return QTest::qWaitFor([this] { return window() && painted(); }, 10000);
    }

    void stop()
    {
        m_program.stopAll();
        m_process = nullptr;
        m_lastWindow = XCB_WINDOW_NONE;
    }

    xcb_window_t window() const
    {
        if (!m_process)
            return XCB_WINDOW_NONE;
        // A walk of the tree while the window manager moves the board from one
        // frame to another may miss it: the board it found last counts for as long
        // as that window lasts.
        if (const auto w = findWindow(m_process->processId(), QStringLiteral("Ozmel")))
            m_lastWindow = xcb_window_t(w->id);
        else if (m_lastWindow != XCB_WINDOW_NONE && xserver::rootGeometry(m_lastWindow).isEmpty())
            m_lastWindow = XCB_WINDOW_NONE;
        return m_lastWindow;
    }

    // The client area, the board itself, in root coordinates.
    QRect rect() const { return xserver::rootGeometry(window()); }
    QPoint at(QPoint p) const { return rect().topLeft() + p; }

    // Whether the board is mapped and its skin shows where it stands.
    bool painted() const
    {
        static const QImage skin = LoadPictureImage(QStringLiteral("back"));
        const QRect r = rect();
        if (r.isEmpty() || !isViewable(window()))
            return false;
        // A board partly off the screen shows what is on it.
        const QRect shown = r & xserver::rootGeometry(rootWindow(qtConnection()));
        const QImage shot = xserver::rootPixels(shown);
        if (shot.isNull())
            return false;
        int seen = 0;
        for (const QPoint p :
             {QPoint(5, 110), QPoint(160, 84), QPoint(230, 100), QPoint(310, 60)}) {
            const QPoint inShot = r.topLeft() + p - shown.topLeft();
            if (!shot.rect().contains(inShot))
                continue;
            if (shot.pixel(inShot) != skin.pixel(p))
                return false;
            ++seen;
        }
        return seen > 0;
    }

    // The program's popup menus on the screen.
    int menusShown() const { return m_process ? xserver::menusShown(m_process->processId()) : 0; }

    // The menu takes the keys once it holds the keyboard; keys that come before
    // reach it through the board, once the board has the keyboard from the window
    // manager (on the map or on the click): until then they would go elsewhere.
    bool openMenu() const
    {
        return click(at(QPoint(100, 112)), 3) &&
               QTest::qWaitFor(
                   [this] { return menusShown() == 1 && xserver::inputFocus() == window(); }, 5000);
    }

    // Opens the board's menu and takes the item that many steps down.
    bool chooseMenuItem(int downs) const
    {
        if (!openMenu())
            return false;
        QStringList names;
        for (int i = 0; i < downs; ++i)
            names << QStringLiteral("Down");
        return keys(names << QStringLiteral("Return")) &&
               QTest::qWaitFor([this] { return menusShown() == 0; }, 5000);
    }

    // Waits for the program's window with that title to be mapped.
    xcb_window_t waitForModal(const QString& title) const
    {
        if (!waitForWindow(m_process->processId(), title))
            return XCB_WINDOW_NONE;
        const auto w = xcb_window_t(findWindow(m_process->processId(), title)->id);
        return QTest::qWaitFor([w] { return isViewable(w); }, 5000) ? w
                                                                    : xcb_window_t(XCB_WINDOW_NONE);
    }

private:
    ProgramCopy m_program;
    QProcess* m_process = nullptr;
    mutable xcb_window_t m_lastWindow = XCB_WINDOW_NONE;
};

// Menu items, as steps down from the top of the board's menu.
inline constexpr int kAboutItem = 3;
inline constexpr int kFrameItem = 4;
inline constexpr int kValueItem = 5;

// Places on the board, away from other controls.
inline constexpr QPoint kExitButton(306, 13);
inline constexpr QPoint kMinimiseButton(293, 13);
inline constexpr QPoint kSettingsButton(219, 21);
inline constexpr QPoint kPin(278, 13);
inline constexpr QPoint kPickerButton(217, 45);

} // namespace desktop
