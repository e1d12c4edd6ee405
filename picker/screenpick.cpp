#include "screenpick.h"

#include "captureform.h"
#include "errors.h"
#include "messagebox.h"
#include "snapshotsource.h"

#include <QMessageBox>
#include <memory>

namespace {

// What resets the desktop's kept answer, so that it asks again at the next pick.
const QString kResetCommand =
    QStringLiteral("gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
                   "--object-path /org/freedesktop/impl/portal/PermissionStore "
                   "--method org.freedesktop.impl.portal.PermissionStore.DeletePermission "
                   "screenshot screenshot ''");

QString permissionCaption()
{
    return TCaptureForm::tr("スクリーンショットの許可");
}

// The box that says how to allow screenshots again comes once a run at most,
// and never again once the user ticked its check box.
bool g_refusalTold = false;

void tellRefusal(const QString& text, const ColorSettings& settings, const QString& iniFileName)
{
    g_refusalTold = true;
    if (ShowMessageBox(text.arg(kResetCommand), permissionCaption(), MessageBoxStyle::Notice) !=
        MessageBoxAnswer::OkNotAgain)
        return;
    ColorSettings changed = settings;
    changed.ScreenshotNotice = false;
    try {
        WriteScreenshotNotice(iniFileName, changed);
    } catch (const OzmelError&) {
        // Unrecorded, the notice comes back at a later run: nothing is lost.
    }
}

// While the desktop asks the user whether to allow screenshots, a box of ours
// says what the wait is for; it goes when the answer comes. It takes no input:
// the wait lets none through.
std::unique_ptr<QMessageBox> askingBox()
{
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(TCaptureForm::tr("スクリーンショットの確認中"));
    box->setIcon(QMessageBox::Information);
    box->setText(
        TCaptureForm::tr("デスクトップがスクリーンショットを許可するか尋ねています。"
                         "デスクトップの確認で「Allow」を選ぶとカラーピッカーが開きます。"));
    box->setStandardButtons(QMessageBox::NoButton);
    box->setObjectName(QStringLiteral("askingBox"));
    box->setWindowModality(Qt::NonModal);
    PlaceClearOfCentre(box.get());
    box->show();
    return box;
}

// Where screenshots are refused, the desktop's own picker: exact, without the loupe.
std::optional<Rgb> pickOnDesktop(const ColorSettings& settings, const QString& iniFileName)
{
    if (settings.ScreenshotNotice && !g_refusalTold)
        tellRefusal(
            TCaptureForm::tr("デスクトップはスクリーンショットを断るように設定されています。"
                             "色はデスクトップ自身のカラーピッカーで拾います（拡大鏡は"
                             "ありません）。\n\nスクリーンショットをもう一度許可するには、"
                             "次のコマンドで記憶された答えを消してから拾い直し、デスクトップ"
                             "の確認で「Allow」を選んでください（マニュアルにも載って"
                             "います）。\n\n%1"),
            settings, iniFileName);
    platform::SnapshotSource& source = platform::snapshotSource();
    if (const std::optional<QColor> color = source.pickOnDesktop())
        return FromQColor<Rgb>(*color);
    if (source.lastFailure().cause != platform::SnapshotFailure::Cause::Cancelled)
        ShowSnapshotFailure();
    return std::nullopt;
}

} // namespace

std::optional<Rgb> PickFromScreen(const ColorSettings& settings, const QString& iniFileName,
                                  const std::function<bool()>& stillWanted)
{
    platform::SnapshotSource& source = platform::snapshotSource();
    const platform::GrabConsent consent = source.consent();
    if (consent == platform::GrabConsent::Refused)
        return pickOnDesktop(settings, iniFileName);

    std::optional<std::vector<Snapshot>> snapshot;
    {
        const std::unique_ptr<QMessageBox> asking =
            consent == platform::GrabConsent::Asks ? askingBox() : nullptr;
        snapshot = TakeDesktopSnapshot();
    }
    if (!snapshot) {
        if (source.lastFailure().cause == platform::SnapshotFailure::Cause::Refused)
            tellRefusal(
                TCaptureForm::tr("デスクトップの確認で「Deny」が選ばれたので、スクリーン"
                                 "ショットは断られました。次からはデスクトップ自身のカラー"
                                 "ピッカーで拾います（拡大鏡はありません）。\n\nスクリーン"
                                 "ショットをもう一度許可するには、次のコマンドで記憶された"
                                 "答えを消してください（マニュアルにも載っています）。\n\n%1"),
                settings, iniFileName);
        else
            ShowSnapshotFailure();
        return std::nullopt;
    }
    if (stillWanted && !stillWanted())
        return std::nullopt;
    return PickColor(*snapshot, settings);
}
