#include "aboutform.h"

#include "fonts.h"
#include "pictures.h"
#include "titlebarbuttons.h"
#include "windowplacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#ifndef OZMEL_VERSION_MAJOR
#error "OZMEL_VERSION_MAJOR, _MINOR and _PATCH come from the project's version"
#endif

namespace {

constexpr int kClientWidth = 320;
constexpr int kClientHeight = 122;

} // namespace

TAboutForm::TAboutForm(QWidget* mainWindow) : QDialog(nullptr), m_mainWindow(mainWindow)
{
    // A fixed dialog frame with a title and nothing to click in it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    KeepTitleBarButtons(this, {}, mainWindow);
    setWindowTitle(tr("バージョン情報"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(UiFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(204, 255, 255));
    setPalette(colours);
    setAutoFillBackground(true);

    // The logo is drawn as it is, from the top-left corner, cut by the frame.
    Image1 = new QLabel(this);
    Image1->setGeometry(2, 2, 155, 61);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(LoadPicture(QStringLiteral("logo")));

    lbl_Version = new QLabel(this);
    lbl_Version->move(8, 68);
    lbl_Version->setFont(UiFont());
    lbl_Version->setTextFormat(Qt::PlainText);
    QPalette ink = lbl_Version->palette();
    ink.setColor(QPalette::WindowText, QColor(21, 0, 60));
    lbl_Version->setPalette(ink);

    btn_OK = new QPushButton(QStringLiteral("O&K"), this);
    btn_OK->setGeometry(256, 94, 59, 21);
    btn_OK->setFont(UiFont(13));
    btn_OK->setDefault(true);
    btn_OK->setFocus();
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    // Each time it is shown: the main window may have moved since the box was made.
    CentreWhenShown(this,
                    [this] { return m_mainWindow ? OuterGeometry(m_mainWindow) : geometry(); });
}

QString TAboutForm::VersionText()
{
    return QStringLiteral("Version ") + QString::asprintf("%d.%02d.%02d", OZMEL_VERSION_MAJOR,
                                                          OZMEL_VERSION_MINOR, OZMEL_VERSION_PATCH);
}

void TAboutForm::FormCreate()
{
    lbl_Version->setText(VersionText());
    lbl_Version->adjustSize();
}

void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    // Without a cancel button Esc closes nothing; only OK ends the box.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
