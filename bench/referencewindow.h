#pragma once

#include "fonts.h"

#include <QApplication>
#include <QPoint>
#include <QString>

// Starts a reference window as the program starts its main window: the
// Japanese font substitutions and the board's font installed before the window
// is built, its top-left corner at `at`. Returns when the window is closed.
template <class Window>
int RunReferenceWindow(int argc, char** argv, const QString& title, QPoint at)
{
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    app.setFont(UiFont());
    Window window;
    window.setWindowTitle(title);
    window.move(at);
    window.show();
    return app.exec();
}
