#pragma once

#include "windowsystem.h"

namespace platform {

// The window system as far as Qt reaches on its own, for displays the program cannot
// look into (offscreen, Wayland): no other windows are seen, the cursor and the stacking
// are Qt's, and the window manager hears only what Qt tells it.
class QtWindowSystem : public WindowSystem
{
public:
    bool enumWindows(const WindowVisitor& visit) override;
    QPoint cursorPos() override;
    QPoint cursorDevicePixel() override;
    void setCursorDevicePixel(QPoint devicePixel) override;
    void setTopmost(QWindow* window, bool on) override;
    void setTitleBarButtons(QWindow* window, Qt::WindowFlags buttons) override;
    void mapNormally(QWindow* window) override;
    void setDesktopEntry(QWindow* window, const QString& entry) override;
};

} // namespace platform
