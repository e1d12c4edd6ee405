#include "application.h"

#include "errors.h"
#include "fonts.h"
#include "mainform.h"
#include "messagebox.h"

#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The class part of WM_CLASS comes from the application name and is fixed
    // when the first window is created: other instances look for "TMainForm".
    setApplicationName(QStringLiteral("TMainForm"));
    // No display name: Qt would append it to every window title, and a message
    // box's caption is exactly its own text.
    setDesktopFileName(QStringLiteral("org.ozmel.Ozmel"));
    setQuitOnLastWindowClosed(true);

    // Qt's own Japanese texts for the standard buttons (はい, いいえ, OK).
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);

    InstallFontSubstitutions();
    QFont font(QString::fromUtf8(kUiGothic));
    font.setPixelSize(12);
    setFont(font);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void ShowException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OzmelError& e) {
        ShowErrorMessage(e.message());
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorMessage(QString());
    }
}

int Application::Run()
{
    TMainForm form;
    if (form.terminateRequested())
        return 0;
    form.show();
    exec();
    return 0;
}
