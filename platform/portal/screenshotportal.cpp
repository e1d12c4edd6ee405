#include "screenshotportal.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <QUrl>
#include <atomic>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");

// The request object the portal will make for this token: the answer may come
// before the call returns its path, so it is listened for in advance.
QString requestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QString nextToken()
{
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("ozmel%1").arg(++counter);
}

bool anyLit(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) != 0)
                return true;
    }
    return false;
}

} // namespace

// Receives the portal's answer on the request object.
class PortalAnswer : public QObject
{
    Q_OBJECT

public:
    bool received = false;
    uint response = 2;
    QVariantMap results;

Q_SIGNALS:
    void arrived();

public Q_SLOTS:
    void Response(uint code, const QVariantMap& values)
    {
        if (received)
            return;
        received = true;
        response = code;
        results = values;
        Q_EMIT arrived();
    }
};

ScreenshotPortal::ScreenshotPortal(QDBusConnection bus, std::chrono::milliseconds bound)
    : m_bus(std::move(bus)), m_bound(bound)
{}

std::optional<QImage> ScreenshotPortal::takeDesktop()
{
    m_failure = PortalFailure::None;
    m_answerTime = m_readTime = std::chrono::nanoseconds(0);
    if (!m_bus.isConnected()) {
        m_failure = PortalFailure::NoPortal;
        return std::nullopt;
    }

    const QString token = nextToken();
    QString path = requestPath(m_bus.baseService(), token);
    PortalAnswer answer;
    m_bus.connect(kService, path, kRequest, kResponse, &answer, SLOT(Response(uint, QVariantMap)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("interactive"), false},
                        {QStringLiteral("handle_token"), token}};
    // File times have whole seconds on some file systems.
    const QDateTime requested = QDateTime::currentDateTimeUtc().addSecs(-2);
    QElapsedTimer clock;
    clock.start();
    // The bound below decides; the call's own timeout only keeps the bus from
    // holding on to a request nobody waits for.
    QDBusPendingCallWatcher reply(m_bus.asyncCall(call, int(m_bound.count()) + 1000));

    QEventLoop loop;
    QObject::connect(&answer, &PortalAnswer::arrived, &loop, &QEventLoop::quit);
    QObject::connect(&reply, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> handle = reply;
        if (handle.isError()) {
            const QDBusError::ErrorType type = handle.error().type();
            if (type == QDBusError::UnknownMethod || type == QDBusError::UnknownInterface ||
                type == QDBusError::UnknownObject)
                m_failure = PortalFailure::NotOffered;
            else if (type == QDBusError::NoReply || type == QDBusError::Timeout ||
                     type == QDBusError::TimedOut)
                m_failure = PortalFailure::NoAnswer;
            else
                m_failure = PortalFailure::NoPortal;
            loop.quit();
            return;
        }
        // Portals before the predicted path named the request object themselves.
        const QString actual = handle.value().path();
        if (actual != path && !answer.received) {
            m_bus.disconnect(kService, path, kRequest, kResponse, &answer,
                             SLOT(Response(uint, QVariantMap)));
            path = actual;
            m_bus.connect(kService, path, kRequest, kResponse, &answer,
                          SLOT(Response(uint, QVariantMap)));
        }
    });
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(m_bound);
    if (!answer.received)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_bus.disconnect(kService, path, kRequest, kResponse, &answer,
                     SLOT(Response(uint, QVariantMap)));
    m_answerTime = std::chrono::nanoseconds(clock.nsecsElapsed());

    if (!answer.received) {
        if (m_failure == PortalFailure::None) {
            m_failure = PortalFailure::NoAnswer;
            // Nobody waits for the picture any more: the portal may drop the request
            // rather than write a file that nobody would remove.
            m_bus.send(
                QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close")));
        }
        return std::nullopt;
    }
    if (answer.response == 1) {
        m_failure = PortalFailure::Cancelled;
        return std::nullopt;
    }
    const QString uri = answer.results.value(QStringLiteral("uri")).toString();
    if (answer.response != 0 || uri.isEmpty()) {
        m_failure = PortalFailure::Failed;
        return std::nullopt;
    }
    clock.restart();
    std::optional<QImage> picture = readAnswer(uri, requested);
    m_readTime = std::chrono::nanoseconds(clock.nsecsElapsed());
    return picture;
}

std::optional<QImage> ScreenshotPortal::readAnswer(const QString& uri, const QDateTime& requested)
{
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        m_failure = PortalFailure::Unreadable;
        return std::nullopt;
    }
    const QString file = url.toLocalFile();
    QImageReader reader(file);
    QImage picture = reader.read();
    const QFileInfo info(file);
    if (info.isFile() && !info.isSymLink() && info.lastModified().toUTC() >= requested)
        QFile::remove(file);
    if (picture.isNull()) {
        m_failure = PortalFailure::Unreadable;
        return std::nullopt;
    }
    picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
    if (!anyLit(picture)) {
        m_failure = PortalFailure::AllBlack;
        return std::nullopt;
    }
    return picture;
}

} // namespace platform

#include "screenshotportal.moc"
