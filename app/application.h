#pragma once

#include "interfacelanguage.h"

#include <QApplication>

// The application object: Japanese standard texts, the mapped fonts, and the
// general error display for errors that reach the event loop.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs the main window; the whole program after the application object.
    static int Run();
};

struct ColorSettings;

// The instance check, run once the board's native window exists: true unless
// another instance runs, the settings forbid a second one and the user, asked,
// declines to start anyway.
bool MayStartBesideOthers(const ColorSettings& settings);

// The English texts when EnglishInterface(), otherwise Qt's own Japanese ones
// for its standard buttons.
void InstallTranslations(QCoreApplication& app);

// Shows any error as the general error display does.
void ShowException(const std::exception_ptr& error);
