#include "aboutform.h"
#include "pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QColor kDialogColour(204, 255, 255);

// Runs the box modally and hands it to act once it is on the screen; returns the
// modal result, or -1 when act did not close the box (it is then closed).
int runModal(TAboutForm& box, const std::function<void()>& act)
{
    bool stillOpen = false;
    QTimer::singleShot(0, &box, [&] {
        if (!QTest::qWaitForWindowExposed(&box))
            return box.done(-2);
        act();
        // A button pressed by its access key clicks itself a moment later.
        if (!QTest::qWaitFor([&] { return !box.isVisible(); })) {
            stillOpen = true;
            box.done(-1);
        }
    });
    const int result = box.exec();
    return stillOpen ? -1 : result;
}

} // namespace

class TestAboutForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionTextHasTwoDigitMinorAndRelease();
    void centredOverMainWindow_data();
    void centredOverMainWindow();
    void followsMainWindowMovedBeforeShowing();
    void okEndsWithAccepted_data();
    void okEndsWithAccepted();
    void escapeDoesNotClose();
    void logoDrawnUnscaledAndTransparent();
    void frameWithoutBorderIconsAndOnTop();
};

void TestAboutForm::versionTextHasTwoDigitMinorAndRelease()
{
    QWidget main;
    TAboutForm box(&main);
    QCOMPARE(TAboutForm::VersionText(), QStringLiteral("Version 1.05.08"));
    QCOMPARE(box.lbl_Version->text(), QStringLiteral("Version 1.05.08"));
    QCOMPARE(box.lbl_Version->pos(), QPoint(8, 68));
    // Sized to its text.
    QCOMPARE(box.lbl_Version->size(), box.lbl_Version->sizeHint());
}

// Positions are those of the client areas (the geometry) of both windows. The
// offscreen platform moves a decorated window whose frame would stick out of the
// screen, so the main windows here are not shown.
void TestAboutForm::centredOverMainWindow_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("at the origin") << QRect(0, 0, 320, 120) << QPoint(0, -1);
    QTest::newRow("inside the screen") << QRect(300, 200, 320, 120) << QPoint(300, 199);
    QTest::newRow("off the top left") << QRect(-5000, -33, 320, 120) << QPoint(-5000, -34);
    QTest::newRow("off the bottom right") << QRect(4000, 3000, 320, 120) << QPoint(4000, 2999);
    // Division truncates toward zero: -121 / 2 is -60, not -61.
    QTest::newRow("smaller than the box") << QRect(10, 10, 199, 1) << QPoint(10 - 60, 10 - 60);
    QTest::newRow("larger than the box") << QRect(10, 10, 641, 245) << QPoint(10 + 160, 10 + 61);
}

void TestAboutForm::centredOverMainWindow()
{
    QFETCH(QRect, main);
    QWidget mainWindow;
    mainWindow.setGeometry(main);

    TAboutForm box(&mainWindow);
    QFETCH(QPoint, expected);
    QCOMPARE(box.geometry(), QRect(expected, QSize(320, 122)));
}

void TestAboutForm::followsMainWindowMovedBeforeShowing()
{
    QWidget mainWindow;
    mainWindow.setGeometry(0, 0, 320, 120);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    TAboutForm box(&mainWindow);
    mainWindow.setGeometry(100, 50, 320, 120);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.geometry(), QRect(100, 49, 320, 122));
}

void TestAboutForm::okEndsWithAccepted_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("click") << 0 << Qt::KeyboardModifiers();
    QTest::newRow("Enter, the default button") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("Space on the focused button") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
    QTest::newRow("access key Alt+K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TestAboutForm::okEndsWithAccepted()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QWidget main;
    TAboutForm box(&main);
    const int result = runModal(box, [&] {
        QCOMPARE(QApplication::focusWidget(), box.btn_OK);
        if (key == 0)
            QTest::mouseClick(box.btn_OK, Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestAboutForm::escapeDoesNotClose()
{
    QWidget main;
    TAboutForm box(&main);
    const int result = runModal(box, [&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(box.isVisible());
        QTest::mouseClick(box.btn_OK, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
}

void TestAboutForm::logoDrawnUnscaledAndTransparent()
{
    const QImage logo = LoadPictureImage(QStringLiteral("logo"));
    QVERIFY(!logo.isNull());
    const QRgb key = logo.pixel(0, logo.height() - 1);
    QCOMPARE(QColor(key), kDialogColour);
    QPoint ink(-1, -1);
    for (int y = 0; y < logo.height() && ink.x() < 0; ++y)
        for (int x = 0; x < 155 && ink.x() < 0; ++x)
            if (logo.pixel(x, y) != key)
                ink = {x, y};
    QVERIFY(ink.x() >= 0);

    QWidget main;
    TAboutForm box(&main);
    // Another colour behind the logo shows where it lets the dialog through.
    const QColor behind(255, 0, 255);
    QPalette colours = box.palette();
    colours.setColor(QPalette::Window, behind);
    box.setPalette(colours);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QImage shown = box.grab().toImage();

    const QPoint frame(2, 2);
    QCOMPARE(QColor(shown.pixel(frame + ink)), QColor(logo.pixel(ink)));
    QCOMPARE(QColor(shown.pixel(frame + QPoint(0, logo.height() - 1))), behind);
    // Every pixel of the picture inside its frame, unscaled and uncut.
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < 155; ++x) {
            const QRgb want = logo.pixel(x, y) == key ? behind.rgb() : logo.pixel(x, y);
            if (shown.pixel(frame + QPoint(x, y)) != want)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 of the logo").arg(x).arg(y)));
        }
    }
}

void TestAboutForm::frameWithoutBorderIconsAndOnTop()
{
    QWidget main;
    TAboutForm box(&main);
    const Qt::WindowFlags flags = box.windowFlags();
    QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QCOMPARE(box.minimumSize(), QSize(320, 122));
    QCOMPARE(box.maximumSize(), QSize(320, 122));
    QCOMPARE(box.palette().color(QPalette::Window), kDialogColour);
    QCOMPARE(box.lbl_Version->palette().color(QPalette::WindowText), QColor(21, 0, 60));
}

QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"
