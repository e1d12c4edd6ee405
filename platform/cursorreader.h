#pragma once

#include <QPoint>

// Reports the mouse cursor's position in screen coordinates. The main window
// creates one at start-up and releases it at close; it asks the platform layer,
// so tests that install their own platform also move this cursor.
class CursorReader
{
public:
    QPoint GetCursorPos() const;
};
