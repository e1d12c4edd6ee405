#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <optional>

namespace platform {

// Where the picker's still image of the primary screen comes from. The backend
// chooses one when it is made: the display server itself where it holds the
// screen's pixels, the desktop's screenshot portal where a Wayland compositor
// holds them.
class SnapshotSource
{
public:
    virtual ~SnapshotSource() = default;

    // The whole primary screen in device pixels; nullopt when it cannot be taken.
    virtual std::optional<QImage> grabPrimaryScreen() = 0;
};

// The screen as Qt reads it from the display server. Exact on an X server that
// draws the screen itself; under a Wayland compositor XWayland's root holds no
// pixels of native windows, so this is never used there.
class DisplayServerSnapshot : public SnapshotSource
{
public:
    std::optional<QImage> grabPrimaryScreen() override;
};

// A Wayland compositor draws the screen: WAYLAND_DISPLAY is set, the session says
// so, or Qt's X server is XWayland. X programs then run on XWayland.
bool isWaylandSession();

// The portal on a Wayland session, native otherwise (which may be null).
std::unique_ptr<SnapshotSource> chooseSnapshotSource(std::unique_ptr<SnapshotSource> native);

// The primary screen's part of the desktop picture, one pixel per device pixel.
// desktopArea is what the picture shows, screen the part wanted, both in the
// device pixels the program works in. The picture may hold more pixels than
// that (outputs scaled by the compositor): the scale is found from the sizes,
// and each device pixel takes the picture pixel at its top-left corner. nullopt
// when the picture's sizes do not fit the area, or the area does not hold the
// screen.
std::optional<QImage> screenPart(const QImage& desktop, const QRect& desktopArea,
                                 const QRect& screen);

// The primary screen's rectangle within the virtual desktop, and the desktop
// itself, in device pixels, as Qt sees them now.
QRect primaryScreenDevicePixels();
QRect virtualDesktopDevicePixels();

} // namespace platform
