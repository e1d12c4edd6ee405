#include <QApplication>
#include <QWidget>

// The floor for the program's start-up and memory: the least a Qt Widgets
// program of the same toolkit build needs to put a window of the main window's
// size and flags on the screen, painted with its palette and nothing more.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(320, 120);
    window.move(0, 0);
    window.show();
    return app.exec();
}
