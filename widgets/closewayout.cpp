#include "closewayout.h"

#include "messagebox.h"
#include "windowplacement.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

CloseWayOutHook& hook()
{
    static CloseWayOutHook h;
    return h;
}

} // namespace

void SetCloseWayOutHook(CloseWayOutHook h)
{
    hook() = std::move(h);
}

QString CloseWayOutText(const QString& message)
{
    return ErrorDisplayText(message) + QLatin1Char('\n') +
           QCoreApplication::translate(
               "CloseWayOut", "保存せずに終了すると、この実行で変えた設定と最近の色は失われます。");
}

CloseWrite::Answer AskCloseWayOut(const QString& message)
{
    const QString text = CloseWayOutText(message);
    if (hook())
        return hook()(text);
    QMessageBox box;
    CentreWhenShown(&box, [&box] { return ScreenAreaOfApplication(&box); });
    box.setWindowTitle(QStringLiteral("Ozmel"));
    box.setIcon(QMessageBox::Critical);
    box.setText(text);
    QPushButton* retry = box.addButton(QCoreApplication::translate("CloseWayOut", "再試行"),
                                       QMessageBox::AcceptRole);
    QPushButton* quit = box.addButton(QCoreApplication::translate("CloseWayOut", "保存せずに終了"),
                                      QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QCoreApplication::translate("CloseWayOut", "キャンセル"),
                                        QMessageBox::RejectRole);
    retry->setObjectName(QStringLiteral("retry"));
    quit->setObjectName(QStringLiteral("quitWithoutSaving"));
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == retry)
        return CloseWrite::Answer::Retry;
    if (box.clickedButton() == quit)
        return CloseWrite::Answer::QuitWithoutSaving;
    return CloseWrite::Answer::Cancel;
}
