#include "helpcommand.h"

#include "interfacelanguage.h"
#include "manual.h"
#include "messagebox.h"
#include "opener.h"

#include <QCoreApplication>

namespace {

const QString kCaption = QStringLiteral("Ozmel");

// The user can still read the manual when the opener fails: say where it is.
QString openYourself(const QString& manual)
{
    return QCoreApplication::translate("HelpCommand",
                                       "\nブラウザで次のファイルを開いてください：\n") +
           manual;
}

} // namespace

QString ManualMissingText(const QString& executableDir, bool english)
{
    return QCoreApplication::translate("HelpCommand",
                                       "マニュアルが見つかりません。次の場所を探しました：\n") +
           ManualCandidates(executableDir, english).join(QLatin1Char('\n'));
}

QString OpenerNotStartedText(const QString& manual)
{
    return QCoreApplication::translate("HelpCommand",
                                       "マニュアルを開くプログラム xdg-open を起動できません。") +
           openYourself(manual);
}

QString OpenerFailedText(const QString& manual, int exitCode)
{
    const QString reason =
        exitCode < 0
            ? QCoreApplication::translate("HelpCommand", "xdg-open が異常終了しました")
            : QCoreApplication::translate("HelpCommand", "xdg-open の終了コード %1").arg(exitCode);
    return QCoreApplication::translate("HelpCommand", "マニュアルを開けませんでした（%1）。")
               .arg(reason) +
           openYourself(manual);
}

void OpenManual(const QString& executableDir)
{
    const bool english = EnglishInterface();
    const QString manual = FindManual(executableDir, english);
    if (manual.isEmpty()) {
        ShowMessageBox(ManualMissingText(executableDir, english), kCaption, MessageBoxStyle::Error);
        return;
    }
    platform::opener().openFile(manual, [manual](platform::OpenResult result, int exitCode) {
        switch (result) {
        case platform::OpenResult::Opened:
            break;
        case platform::OpenResult::NotStarted:
            ShowMessageBox(OpenerNotStartedText(manual), kCaption, MessageBoxStyle::Error);
            break;
        case platform::OpenResult::Failed:
            ShowMessageBox(OpenerFailedText(manual, exitCode), kCaption, MessageBoxStyle::Error);
            break;
        }
    });
}
