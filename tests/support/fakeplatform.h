#pragma once

#include "clipboardreader.h"
#include "opener.h"
#include "snapshotsource.h"
#include "windowsystem.h"

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>
#include <optional>

// A desktop the tests set up by hand: its windows, its cursor, its screen, its opener
// and its clipboard, one object in place of every capability's backend.
class FakePlatform : public platform::WindowSystem,
                     public platform::SnapshotSource,
                     public platform::Opener,
                     public platform::ClipboardReader
{
public:
    QList<platform::TopLevelWindow> windows;
    QPoint cursor;
    std::optional<QImage> screen;
    QList<QString> openedFiles;
    // How each opener run is to end; the test ends it when it likes.
    QList<platform::OpenFinished> openRuns;
    QWindow* topmostWindow = nullptr;
    platform::ClipboardText clipboard;
    // Runs while the snapshot is being taken, as events that arrive during a
    // slow snapshot (the screenshot portal's answer) would.
    std::function<void()> whileGrabbing;
    platform::GrabConsent grabConsent = platform::GrabConsent::Given;
    // What the desktop's own colour picker gives; nothing as when the user ended it.
    std::optional<QColor> desktopPick;
    platform::SnapshotFailure failure;

    bool enumWindows(const WindowVisitor& visit) override
    {
        for (const auto& w : windows)
            if (!visit(w))
                break;
        return true;
    }
    QPoint cursorPos() override { return cursor; }
    QPoint cursorDevicePixel() override { return cursor; }
    void setCursorDevicePixel(QPoint devicePixel) override { cursor = devicePixel; }
    void setTopmost(QWindow* window, bool on) override { topmostWindow = on ? window : nullptr; }
    void setTitleBarButtons(QWindow*, Qt::WindowFlags) override {}
    void mapNormally(QWindow*) override {}
    void setDesktopEntry(QWindow*, const QString&) override {}
    std::optional<QImage> grabPrimaryScreen() override
    {
        if (whileGrabbing)
            whileGrabbing();
        return screen;
    }
    platform::GrabConsent consent() override { return grabConsent; }
    std::optional<QColor> pickOnDesktop() override { return desktopPick; }
    platform::SnapshotFailure lastFailure() const override { return failure; }
    void openFile(const QString& path, platform::OpenFinished finished) override
    {
        openedFiles.append(path);
        openRuns.append(std::move(finished));
    }

    bool readClipboardText(QObject* context, ClipboardDone done) override
    {
        QTimer::singleShot(0, context,
                           [answer = clipboard, done = std::move(done)] { done(answer); });
        return true;
    }

    // Installs a fresh fake for the rest of the test, or until uninstall(), and returns it.
    static FakePlatform* install()
    {
        const auto fake = std::make_shared<FakePlatform>();
        platform::Backend<platform::WindowSystem>::install(fake);
        platform::Backend<platform::SnapshotSource>::install(fake);
        platform::Backend<platform::Opener>::install(fake);
        platform::Backend<platform::ClipboardReader>::install(fake);
        return fake.get();
    }

    // Puts the desktop's own backends back, loaded anew at their next use.
    static void uninstall()
    {
        platform::Backend<platform::WindowSystem>::install(nullptr);
        platform::Backend<platform::SnapshotSource>::install(nullptr);
        platform::Backend<platform::Opener>::install(nullptr);
        platform::Backend<platform::ClipboardReader>::install(nullptr);
    }
};
