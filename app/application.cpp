#include "application.h"

#include "errors.h"
#include "fonts.h"
#include "instancecheck.h"
#include "mainform.h"
#include "messagebox.h"
#include "windowsystem.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPlatformSurfaceEvent>
#include <QTranslator>
#include <QWindow>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The class part of WM_CLASS comes from the application name and is fixed
    // when the first window is created: other instances look for "TMainForm".
    setApplicationName(QStringLiteral("TMainForm"));
    // No display name: Qt would append it to every window title, and a message
    // box's caption is exactly its own text.
    setDesktopFileName(QStringLiteral(OZMEL_APP_ID));
    setQuitOnLastWindowClosed(true);

    InstallTranslations(*this);

    InstallFontSubstitutions();
    setFont(UiFont());
}

void InstallTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (EnglishInterface()) {
        // Qt's own texts are English already.
        if (translator->load(QStringLiteral(":/i18n/ozmel_en.qm")))
            app.installTranslator(translator);
        return;
    }
    // Qt's own Japanese texts for the standard buttons (はい, いいえ, OK).
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Every window of the program, as it gets its native one, names the installed
    // entry, so that the desktop shows the program's name and icon for it rather
    // than guess from WM_CLASS, whose class the instance check holds at "TMainForm".
    if (event->type() == QEvent::PlatformSurface && receiver->isWindowType() &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated)
        platform::windowSystem().setDesktopEntry(static_cast<QWindow*>(receiver),
                                                 desktopFileName());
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

bool MayStartBesideOthers(const ColorSettings& settings)
{
    InstanceCheck check;
    check.Reset();
    platform::windowSystem().enumWindows([&](const platform::TopLevelWindow& w) {
        return check.EnumInstanceWindowsProc(true, w.pid, w.title, w.className);
    });
    if (settings.MultiExec || !check.OtherInstanceFound)
        return true;
    return ShowMessageBox(
               Application::tr("現在多重起動を禁止しています。\n禁止を無視して起動しますか？"),
               Application::tr("警告"), MessageBoxStyle::Question) != MessageBoxAnswer::No;
}

int Application::Run()
{
    // The settings are read, the board is built unmapped, and then the user is
    // asked about another instance before anything shows.
    TMainForm form(ReadBoardStart());
    if (!MayStartBesideOthers(form.settings()))
        return 0;
    form.show();
    exec();
    return 0;
}
