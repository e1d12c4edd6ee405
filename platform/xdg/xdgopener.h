#pragma once

#include "opener.h"

namespace platform {

// Starts xdg-open, found on PATH, with the path as its only argument (no shell sees it)
// and returns at once. On many desktops the opener returns only when the viewer it
// started closes, so it is watched from the event loop; it is never ended by this
// program, not even when the program ends first.
class XdgOpener : public Opener
{
public:
    void openFile(const QString& path, OpenFinished finished) override;
};

} // namespace platform
