#pragma once

#include "platform.h"
#include "snapshotsource.h"

#include <QPointer>

namespace platform {

// The backend for displays the program cannot look into (offscreen, Wayland): no other
// windows are seen, and the screen is captured only through a Wayland desktop's portal;
// what Qt offers on its own still works.
class NullPlatform : public Platform
{
public:
    NullPlatform();
    QString backendName() const override { return QStringLiteral("null"); }
    bool enumWindows(const WindowVisitor& visit) override;
    QPoint cursorPos() override;
    QPoint cursorDevicePixel() override;
    void setCursorDevicePixel(QPoint devicePixel) override;
    void setTopmost(QWindow* window, bool on) override;
    void setTitleBarButtons(QWindow* window, Qt::WindowFlags buttons) override;
    void mapNormally(QWindow* window) override;
    std::optional<QImage> grabPrimaryScreen() override;
    void openFile(const QString& path, OpenFinished finished) override;
    bool readClipboardText(QObject* context, ClipboardDone done) override;

private:
    QPointer<QObject> m_pendingRead;
    std::unique_ptr<SnapshotSource> m_snapshots;
};

} // namespace platform
