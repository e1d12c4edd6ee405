#include "application.h"

#include <QByteArray>

int main(int argc, char** argv)
{
    // The instance check, the window shape and the screen snapshot need X11, so
    // on a Wayland desktop the program runs through XWayland unless the user
    // chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    try {
        Application app(argc, argv);
        try {
            return Application::Run();
        } catch (...) {
            ShowException(std::current_exception());
        }
    } catch (...) {
        // No application object, so no box to show it in.
    }
    return 0;
}
