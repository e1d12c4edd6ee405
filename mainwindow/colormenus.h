#pragma once

#include "colorcode.h"
#include "recentcolors.h"

#include <QObject>
#include <QString>
#include <functional>

class QMenu;

// What the colour menus need of the window.
struct ColorMenuHost
{
    std::function<Rgb()> editedColor; // the one the switch chooses
    std::function<Rgb()> otherColor;
    std::function<void(Rgb)> takeColor;   // makes it the edited colour
    std::function<QString(Rgb)> copyText; // what a copy of it would give
};

// The board menu's items that work on the edited colour beyond the board's own:
// moving it to a contrast level by its lightness, the recent colours, and a
// copy in one of the forms style sheets write.
class ColorMenus : public QObject
{
    Q_OBJECT

public:
    // Adds the three submenus at the end of menu.
    ColorMenus(QMenu* menu, ColorMenuHost host, QObject* parent);

    RecentColors& recent() { return m_recent; }
    const RecentColors& recent() const { return m_recent; }

    QMenu* adjustMenu() const { return m_adjustMenu; }
    QMenu* recentMenu() const { return m_recentMenu; }
    QMenu* copyAsMenu() const { return m_copyAsMenu; }

private:
    void adjust(double level, const QString& levelText);
    void fillRecentMenu();
    void fillCopyAsMenu();

    ColorMenuHost m_host;
    RecentColors m_recent;
    QMenu* m_adjustMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_copyAsMenu = nullptr;
};

// The warning when no lightness of the edited colour's hue and chroma reaches
// the level, e.g. "7:1".
QString NoPassingLightnessText(const QString& ratioText);
