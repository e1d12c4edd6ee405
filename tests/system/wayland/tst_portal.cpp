// The picker's snapshot on a Wayland session comes from the screenshot portal.
// These tests run on a private X server and a private session bus without
// activation, where a fake portal (fakeportal.cpp) gives each answer a real one
// can give; the real compositor and portal are tst_wayland's.

#include "application.h"
#include "captureform.h"
#include "colordebug.h"
#include "imagetest.h"
#include "loader.h"
#include "mainform.h"
#include "messagebox.h"
#include "portal/portalsnapshot.h"
#include "portal/screenpart.h"
#include "portal/screenshotportal.h"
#include "snapshotsource.h"
#include "testfiles.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

using platform::PortalFailure;
using platform::ScreenshotPortal;

Q_DECLARE_METATYPE(PortalFailure)
Q_DECLARE_METATYPE(std::optional<QImage>)
Q_DECLARE_METATYPE(std::vector<platform::OutputLayout>)

namespace {

const QString kPortalName = QStringLiteral("org.freedesktop.portal.Desktop");

struct Box
{
    QString text;
    QString caption;
    MessageBoxStyle style = MessageBoxStyle::Error;
    bool pickerShown = false;
    friend bool operator==(const Box&, const Box&) = default;
};

// No picker window exists, shown or not.
bool noPicker()
{
    return std::ranges::none_of(QApplication::topLevelWidgets(), [](const QWidget* w) {
        return qobject_cast<const TCaptureForm*>(w) != nullptr;
    });
}

// Distinct colours, so that a pixel taken from the wrong place shows.
QImage pattern(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) << 4 | (y >> 8)));
    return image;
}

// Every file below dir, the fake portal's pictures in folders of their own included.
QStringList filesUnder(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(dir).relativeFilePath(it.next()));
    return files;
}

QDBusConnectionInterface* bus()
{
    return QDBusConnection::sessionBus().interface();
}

// A window that repaints all the time, to see whether the application still paints.
class Ticker : public QWidget
{
public:
    int paints = 0;
    Ticker()
    {
        setGeometry(10, 10, 50, 50);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(50);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), paints % 2 ? Qt::red : Qt::blue);
    }

private:
    QTimer m_timer;
};

} // namespace

class TestPortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sessionType_data();
    void sessionType();
    void screenPart_data();
    void screenPart();
    void resampledPart_data();
    void resampledPart();
    void failureEndsPick_data();
    void failureEndsPick();
    void missingPicturesFolderNamed_data();
    void missingPicturesFolderNamed();
    void pictureReachesPicker_data();
    void pictureReachesPicker();
    void waitKeepsPainting();
    void lateAnswerLeavesNoFile();
    void portalLeavingEndsWait();

private:
    void startPortal(const QStringList& args);
    void stopPortal();

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_portal;
    QList<Box> m_boxes;
};

void TestPortal::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "a private session bus runs");
    QVERIFY2(!bus()->isServiceRegistered(kPortalName), "nothing answers for the portal yet");
    QVERIFY(platform::isWaylandSession());
    QVERIFY(dynamic_cast<platform::PortalSnapshot*>(&platform::snapshotSource()));
}

void TestPortal::init()
{
    m_boxes.clear();
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown = shown || (qobject_cast<TCaptureForm*>(w) && w->isVisible());
        m_boxes.append({text, caption, style, shown});
        return MessageBoxAnswer::Ok;
    });
}

void TestPortal::cleanup()
{
    SetMessageBoxHook({});
    stopPortal();
    QFile::remove(iniPath());
}

void TestPortal::startPortal(const QStringList& args)
{
    m_portal = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OZMEL_FAKEPORTAL_DIR"), m_dir.path());
    m_portal->setProcessEnvironment(env);
    m_portal->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_portal->start(QStringLiteral(OZMEL_FAKEPORTAL), args);
    QVERIFY(m_portal->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(bus()->isServiceRegistered(kPortalName), 10000);
}

void TestPortal::stopPortal()
{
    if (!m_portal)
        return;
    m_portal->kill();
    m_portal->waitForFinished();
    m_portal.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!bus()->isServiceRegistered(kPortalName), 10000);
}

void TestPortal::sessionType_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<bool>("wayland");
    QTest::newRow("compositor socket named") << QByteArray("wayland-0") << QByteArray() << true;
    QTest::newRow("session says wayland") << QByteArray() << QByteArray("wayland") << true;
    QTest::newRow("x11 session") << QByteArray() << QByteArray("x11") << false;
    QTest::newRow("nothing said") << QByteArray() << QByteArray() << false;
}

void TestPortal::sessionType()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    const QByteArray oldDisplay = qgetenv("WAYLAND_DISPLAY");
    const QByteArray oldType = qgetenv("XDG_SESSION_TYPE");
    qputenv("WAYLAND_DISPLAY", waylandDisplay);
    qputenv("XDG_SESSION_TYPE", sessionType);
    const bool wayland = platform::isWaylandSession();
    qputenv("WAYLAND_DISPLAY", oldDisplay);
    qputenv("XDG_SESSION_TYPE", oldType);
    QTEST(wayland, "wayland");
}

void TestPortal::screenPart_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("screen");
    // Device pixel of the screen and the picture pixel it must show; none when the
    // picture cannot be the desktop.
    using Probes = QList<std::pair<QPoint, QPoint>>;
    QTest::addColumn<std::optional<Probes>>("probes");

    QTest::newRow("one output at scale 1")
        << QSize(40, 30) << QRect(0, 0, 40, 30) << QRect(0, 0, 40, 30)
        << std::optional(Probes{{{0, 0}, {0, 0}}, {{39, 29}, {39, 29}}, {{17, 4}, {17, 4}}});
    QTest::newRow("primary right of another output")
        << QSize(70, 30) << QRect(0, 0, 70, 30) << QRect(30, 0, 40, 30)
        << std::optional(Probes{{{0, 0}, {30, 0}}, {{39, 29}, {69, 29}}});
    QTest::newRow("desktop starting left of the origin")
        << QSize(70, 30) << QRect(-30, 0, 70, 30) << QRect(0, 0, 40, 30)
        << std::optional(Probes{{{0, 0}, {30, 0}}, {{39, 29}, {69, 29}}});
    QTest::newRow("output scale 2: top-left physical pixel")
        << QSize(80, 60) << QRect(0, 0, 40, 30) << QRect(0, 0, 40, 30)
        << std::optional(Probes{{{0, 0}, {0, 0}}, {{1, 1}, {2, 2}}, {{39, 29}, {78, 58}}});
    QTest::newRow("output scale 2, primary below another")
        << QSize(80, 120) << QRect(0, 0, 40, 60) << QRect(0, 30, 40, 30)
        << std::optional(Probes{{{0, 0}, {0, 60}}, {{39, 29}, {78, 118}}});
    QTest::newRow("output scale 1.5")
        << QSize(60, 45) << QRect(0, 0, 40, 30) << QRect(0, 0, 40, 30)
        << std::optional(Probes{{{1, 1}, {1, 1}}, {{2, 3}, {3, 4}}, {{39, 29}, {58, 43}}});
    // 853 logical pixels of 1280 physical ones: the scale is 1.5, not 1280 / 853.
    QTest::newRow("output scale 1.5, logical size rounded")
        << QSize(1280, 800) << QRect(0, 0, 853, 533) << QRect(0, 0, 853, 533)
        << std::optional(Probes{{{851, 0}, {1276, 0}}, {{849, 531}, {1273, 796}}});
    QTest::newRow("sides scaled apart")
        << QSize(80, 30) << QRect(0, 0, 40, 30) << QRect(0, 0, 40, 30) << std::optional<Probes>();
    QTest::newRow("picture smaller than the desktop")
        << QSize(20, 15) << QRect(0, 0, 40, 30) << QRect(0, 0, 40, 30) << std::optional<Probes>();
    QTest::newRow("screen beyond the desktop")
        << QSize(40, 30) << QRect(0, 0, 40, 30) << QRect(10, 0, 40, 30) << std::optional<Probes>();
}

void TestPortal::screenPart()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, desktop);
    QFETCH(QRect, screen);
    using Probes = QList<std::pair<QPoint, QPoint>>;
    QFETCH(std::optional<Probes>, probes);
    const QImage picture = pattern(pictureSize);
    const std::optional<QImage> part = platform::screenPart(picture, desktop, screen);
    QCOMPARE(part.has_value(), probes.has_value());
    if (!part)
        return;
    QCOMPARE(part->size(), screen.size());
    for (const auto& [device, pixel] : *probes)
        QCOMPARE(QColor(part->pixel(device)), QColor(picture.pixel(pixel)));
}

void TestPortal::resampledPart_data()
{
    using Outputs = std::vector<platform::OutputLayout>;
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<Outputs>("outputs");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("resampled");

    // A scale-1 output of 40x30 beside a scale-2 one of 20x15 logical pixels: the
    // picture is composed at 2, the first output upscaled.
    const Outputs oneBesideTwo{{QRect(0, 0, 40, 30), QSize(40, 30)},
                               {QRect(40, 0, 20, 15), QSize(40, 30)}};
    // The same beside a scale-1.5 output: 40 physical pixels are 26 logical ones.
    const Outputs oneBesideOneAndHalf{{QRect(0, 0, 40, 30), QSize(40, 30)},
                                      {QRect(40, 0, 26, 20), QSize(40, 30)}};
    QTest::newRow("one output at its own scale")
        << QSize(80, 60) << QRect(0, 0, 40, 30) << Outputs{{QRect(0, 0, 40, 30), QSize(80, 60)}}
        << QRect(0, 0, 40, 30) << false;
    QTest::newRow("scale 1 in a picture at scale 2")
        << QSize(120, 60) << QRect(0, 0, 60, 30) << oneBesideTwo << QRect(0, 0, 40, 30) << true;
    QTest::newRow("scale 2 in a picture at scale 2")
        << QSize(120, 60) << QRect(0, 0, 60, 30) << oneBesideTwo << QRect(40, 0, 20, 15) << false;
    QTest::newRow("scale 1 in a picture at scale 1.5")
        << QSize(99, 45) << QRect(0, 0, 66, 30) << oneBesideOneAndHalf << QRect(0, 0, 40, 30)
        << true;
    QTest::newRow("scale 1.5 with its logical size rounded")
        << QSize(99, 45) << QRect(0, 0, 66, 30) << oneBesideOneAndHalf << QRect(40, 0, 26, 20)
        << false;
    QTest::newRow("outputs unknown")
        << QSize(120, 60) << QRect(0, 0, 60, 30) << Outputs{} << QRect(0, 0, 40, 30) << false;
}

void TestPortal::resampledPart()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, desktop);
    QFETCH(std::vector<platform::OutputLayout>, outputs);
    QFETCH(QRect, screen);
    QTEST(platform::resampledPart(pictureSize, desktop, screen, outputs), "resampled");
}

void TestPortal::failureEndsPick_data()
{
    QTest::addColumn<QStringList>("portal"); // empty: none runs
    QTest::addColumn<PortalFailure>("failure");
    const QString png = QStringLiteral(OZMEL_TEST_DATA "/portal-black.png");
    QTest::newRow("no portal") << QStringList() << PortalFailure::NoPortal;
    QTest::newRow("no Screenshot interface")
        << QStringList{u"no-screenshot"_s} << PortalFailure::NotOffered;
    QTest::newRow("cancelled") << QStringList{u"cancelled"_s} << PortalFailure::Cancelled;
    QTest::newRow("failed") << QStringList{u"failed"_s} << PortalFailure::Failed;
    QTest::newRow("no answer") << QStringList{u"silent"_s} << PortalFailure::NoAnswer;
    QTest::newRow("file is no picture") << QStringList{u"garbage"_s} << PortalFailure::Unreadable;
    QTest::newRow("file missing") << QStringList{u"vanished"_s} << PortalFailure::Unreadable;
    QTest::newRow("all black") << QStringList{u"picture"_s, png} << PortalFailure::AllBlack;
}

void TestPortal::failureEndsPick()
{
    QFETCH(QStringList, portal);
    QFETCH(PortalFailure, failure);
    if (!portal.isEmpty())
        startPortal(portal);

    // The reason, through the portal alone, with a short bound for the silent one.
    ScreenshotPortal direct(QDBusConnection::sessionBus(), std::chrono::milliseconds(1000));
    QVERIFY(!direct.takeDesktop());
    QCOMPARE(direct.lastFailure(), failure);

    // The whole pick through the backend in use, with the program's own bound: the
    // board tells the user and shows no picker.
    QFile::remove(iniPath());
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const Rgb before = form.settings().F_Color;
    QElapsedTimer clock;
    clock.start();
    form.i_PickBtnClick();
    QCOMPARE(m_boxes,
             QList<Box>({{QStringLiteral("デスクトップ画像がキャプチャできません。"),
                          QStringLiteral("致命的エラー"), MessageBoxStyle::Error, false}}));
    QVERIFY(noPicker());
    QCOMPARE(form.settings().F_Color, before);
    if (failure == PortalFailure::NoAnswer) {
        QVERIFY(clock.elapsed() >= ScreenshotPortal::kAnswerBound.count());
        // A request given up stays open, so that a late answer still names its file.
        QVERIFY(!m_portal->readAllStandardOutput().contains("closed"));
    }
    // Whatever the portal wrote for the request is gone again.
    QCOMPARE(filesUnder(m_dir.path()), QStringList());
}

void TestPortal::missingPicturesFolderNamed_data()
{
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<QStringList>("portal");
    QTest::addColumn<bool>("picturesFolder");
    QTest::addColumn<bool>("named");
    // KDE's portal answers 1 when it has no Pictures folder to save into.
    QTest::newRow("KDE without the folder")
        << QByteArray("KDE") << QStringList{u"cancelled"_s} << false << true;
    QTest::newRow("KDE, failed without the folder")
        << QByteArray("KDE") << QStringList{u"failed"_s} << false << true;
    QTest::newRow("KDE with the folder")
        << QByteArray("KDE") << QStringList{u"cancelled"_s} << true << false;
    QTest::newRow("KDE, no answer")
        << QByteArray("KDE") << QStringList{u"no-screenshot"_s} << false << false;
    // Elsewhere a no is the user's own, and GNOME saves into the home folder.
    QTest::newRow("GNOME without the folder")
        << QByteArray("GNOME") << QStringList{u"cancelled"_s} << false << false;
}

void TestPortal::missingPicturesFolderNamed()
{
    QFETCH(QByteArray, desktop);
    QFETCH(QStringList, portal);
    QFETCH(bool, picturesFolder);
    QFETCH(bool, named);
    startPortal(portal);
    const QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString pictures = QDir(home.path()).filePath(QStringLiteral("Pictures"));
    if (picturesFolder)
        QVERIFY(QDir().mkdir(pictures));
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray desktopBefore = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CURRENT_DESKTOP", desktop);
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", homeBefore);
        qputenv("XDG_CURRENT_DESKTOP", desktopBefore);
    });

    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.i_PickBtnClick();
    const QString text =
        named ? QStringLiteral("デスクトップはスクリーンショットをピクチャフォルダ %1 "
                               "に保存しますが、このフォルダがありません。フォルダを作ってから"
                               "もう一度お試しください。")
                    .arg(pictures)
              : QStringLiteral("デスクトップ画像がキャプチャできません。");
    QCOMPARE(m_boxes,
             QList<Box>({{text, QStringLiteral("致命的エラー"), MessageBoxStyle::Error, false}}));
    QVERIFY(noPicker());
}

void TestPortal::pictureReachesPicker_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("answer before the call returns") << "picture";
    QTest::newRow("answer after the call returns") << "late";
    // The portal names the user's own file, which must stay.
    QTest::newRow("file older than the request") << "kept";
}

void TestPortal::pictureReachesPicker()
{
    QFETCH(QString, mode);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize device = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
    const QImage desktop = pattern(device);
    const QString file = m_dir.filePath(QStringLiteral("desktop.png"));
    QVERIFY(desktop.save(file));
    {
        // A file the user had before the pick.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                              QFileDevice::FileModificationTime));
    }
    startPortal({mode, file});

    const std::optional<Snapshot> shot = TakeSnapshot();
    QVERIFY(shot);
    QCOMPARE(m_boxes, QList<Box>());
    QVERIFY(samePixels(shot->frozen->pixels(shot->frozen->rect()), desktop));
    QCOMPARE(shot->frozen->size(), device);

    // Non-interactive, so no desktop puts a dialog in front of the screen.
    QTRY_VERIFY(m_portal->canReadLine());
    QVERIFY(m_portal->readLine().startsWith("interactive=false token=ozmel"));
    QCOMPARE(QFileInfo::exists(file), true);
    QStringList left = filesUnder(m_dir.path());
    left.removeOne(QStringLiteral("desktop.png"));
    // The fresh copy the portal made for the request is removed once read.
    QCOMPARE(left, QStringList());
}

void TestPortal::waitKeepsPainting()
{
    startPortal({QStringLiteral("silent")});
    Ticker ticker;
    ticker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ticker));
    ScreenshotPortal portal(QDBusConnection::sessionBus(), std::chrono::milliseconds(1500));
    const int before = ticker.paints;
    QVERIFY(!portal.takeDesktop());
    QCOMPARE(portal.lastFailure(), PortalFailure::NoAnswer);
    QVERIFY2(ticker.paints - before >= 5, "the window repainted while the portal was silent");
}

void TestPortal::lateAnswerLeavesNoFile()
{
    const QString file = m_dir.filePath(QStringLiteral("desktop.png"));
    QVERIFY(pattern(QSize(64, 48)).save(file));
    startPortal({QStringLiteral("slow"), file});
    {
        // Given up before the backend writes its picture and answers.
        ScreenshotPortal portal(QDBusConnection::sessionBus(), std::chrono::milliseconds(500));
        QVERIFY(!portal.takeDesktop());
        QCOMPARE(portal.lastFailure(), PortalFailure::NoAnswer);
    }
    // The answer comes when nothing waits for it, the portal gone with the pick,
    // and its fresh file goes; the user's own file the copy was made of stays.
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += m_portal->readAllStandardOutput()).contains("answered") &&
                                 filesUnder(m_dir.path()) == QStringList{u"desktop.png"_s},
                             10000);
}

void TestPortal::portalLeavingEndsWait()
{
    // The portal takes the call and is gone before it answers: the pick ends at
    // once with the message, not after the whole bound.
    QFile::remove(iniPath());
    TMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    startPortal({QStringLiteral("silent")});
    QTRY_VERIFY(m_portal->state() == QProcess::Running);
    QProcess* portal = m_portal.get();
    QTimer::singleShot(300, portal, [portal] { portal->kill(); });
    QElapsedTimer clock;
    clock.start();
    form.i_PickBtnClick();
    const qint64 took = clock.elapsed();
    QCOMPARE(m_boxes,
             QList<Box>({{QStringLiteral("デスクトップ画像がキャプチャできません。"),
                          QStringLiteral("致命的エラー"), MessageBoxStyle::Error, false}}));
    QVERIFY2(took < 2000, qPrintable(QStringLiteral("the message came after %1 ms").arg(took)));
    QVERIFY(noPicker());

    // Why, through the portal alone.
    stopPortal();
    startPortal({QStringLiteral("silent")});
    portal = m_portal.get();
    QTimer::singleShot(300, portal, [portal] { portal->kill(); });
    ScreenshotPortal direct(QDBusConnection::sessionBus());
    QVERIFY(!direct.takeDesktop());
    QCOMPARE(direct.lastFailure(), PortalFailure::PortalLeft);
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestPortal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_portal.moc"
