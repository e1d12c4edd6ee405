#pragma once

#include "platform.h"

#include <QList>
#include <QTimer>
#include <QWindow>
#include <functional>

// A desktop the tests set up by hand: its windows, its cursor, its screen.
class FakePlatform : public platform::Platform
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

    QString backendName() const override { return QStringLiteral("fake"); }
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
    std::optional<QImage> grabPrimaryScreen() override
    {
        if (whileGrabbing)
            whileGrabbing();
        return screen;
    }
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

    // Installs a fresh fake for the rest of the test and returns it.
    static FakePlatform* install()
    {
        auto fake = std::make_unique<FakePlatform>();
        FakePlatform* raw = fake.get();
        platform::Platform::setInstance(std::move(fake));
        return raw;
    }
};
