#pragma once

#include "windowframe.h"

namespace platform {

// The window manager's part as far as Qt reaches on its own: its move where the Qt
// platform offers one (a Wayland compositor's), no frames, and Qt's own geometry.
class QtWindowFrame : public WindowFrame
{
public:
    std::optional<QMargins> frameExtents(QWindow* window) override;
    std::optional<QRect> clientGeometry(QWindow* window) override;
    bool redecoratesMappedWindows() override;
    bool moveClientTo(QWindow* window, QPoint clientPosition) override;
    bool startSystemMove(QWindow* window, QPoint pressGlobal) override;
    void cancelSystemMove(QWindow* window) override;
};

} // namespace platform
