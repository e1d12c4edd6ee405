#include "screenshotportal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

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

// Removes the answer's file where it exists only because of the request: a
// plain local file written after the request was sent.
void removeAnswerFile(const QString& uri, const QDateTime& requested)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return;
    const QFileInfo info(url.toLocalFile());
    if (info.isFile() && !info.isSymLink() && info.lastModified().toUTC() >= requested)
        QFile::remove(info.filePath());
}

} // namespace

// One request's answer, received on its request object. It outlives a wait
// that gave up: the portal's backend may still write its picture and name it
// in an answer later, and that file is removed as a timely one would be. Such
// a request lives on with the application object, or until its answer.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    PortalRequest(QDBusConnection bus, QString path, QDateTime requested)
        : m_bus(std::move(bus)), m_path(std::move(path)), m_requested(std::move(requested))
    {
        listen(true);
    }
    ~PortalRequest() override { listen(false); }

    bool received = false;
    uint response = 2;
    QVariantMap results;

    const QDateTime& requested() const { return m_requested; }

    // The call's reply names the request object, or says why there is none. It
    // may come after a wait that gave up.
    void watchCall(const QDBusPendingCall& call)
    {
        auto* reply = new QDBusPendingCallWatcher(call, this);
        connect(reply, &QDBusPendingCallWatcher::finished, this, [this, reply] {
            const QDBusPendingReply<QDBusObjectPath> handle = *reply;
            reply->deleteLater();
            if (handle.isError())
                Q_EMIT callFailed(handle.error().type());
            else
                moveTo(handle.value().path());
        });
    }

    // Nobody waits any more: keeps listening, without an owner but the application.
    void abandon()
    {
        m_abandoned = true;
        setParent(QCoreApplication::instance());
        if (!parent())
            deleteLater();
    }

Q_SIGNALS:
    void arrived();
    void callFailed(QDBusError::ErrorType type);

public Q_SLOTS:
    void Response(uint code, const QVariantMap& values)
    {
        if (received)
            return;
        received = true;
        response = code;
        results = values;
        if (!m_abandoned) {
            Q_EMIT arrived();
            return;
        }
        if (code == 0)
            removeAnswerFile(values.value(QStringLiteral("uri")).toString(), m_requested);
        deleteLater();
    }

private:
    // Portals before the predicted path named the request object themselves.
    void moveTo(const QString& path)
    {
        if (path == m_path || received)
            return;
        listen(false);
        m_path = path;
        listen(true);
    }

    void listen(bool on)
    {
        if (on)
            m_bus.connect(kService, m_path, kRequest, kResponse, this,
                          SLOT(Response(uint, QVariantMap)));
        else
            m_bus.disconnect(kService, m_path, kRequest, kResponse, this,
                             SLOT(Response(uint, QVariantMap)));
    }

    QDBusConnection m_bus;
    QString m_path;
    QDateTime m_requested;
    bool m_abandoned = false;
};

ScreenshotPortal::ScreenshotPortal(QDBusConnection bus, std::chrono::milliseconds bound)
    : m_bus(std::move(bus)), m_bound(bound)
{}

std::unique_ptr<PortalRequest> ScreenshotPortal::ask(const QString& method, QVariantMap options,
                                                     std::chrono::milliseconds bound)
{
    m_failure = PortalFailure::None;
    m_answerTime = m_readTime = std::chrono::nanoseconds(0);
    if (!m_bus.isConnected()) {
        m_failure = PortalFailure::NoPortal;
        return nullptr;
    }

    // A portal that leaves the bus, or hands its name on, answers nothing it was
    // asked before. Watched before the call, so that no change slips between.
    QDBusServiceWatcher owner(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange);
    bool portalLeft = false;

    const QString token = nextToken();
    // File times have whole seconds on some file systems.
    auto request = std::make_unique<PortalRequest>(m_bus, requestPath(m_bus.baseService(), token),
                                                   QDateTime::currentDateTimeUtc().addSecs(-2));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, method);
    options.insert(QStringLiteral("handle_token"), token);
    call << QString() << options;
    QElapsedTimer clock;
    clock.start();
    // The bound below decides; the call's own timeout only keeps the bus from
    // holding on to a request nobody waits for.
    request->watchCall(m_bus.asyncCall(call, int(bound.count()) + 1000));

    QEventLoop loop;
    QObject::connect(request.get(), &PortalRequest::arrived, &loop, &QEventLoop::quit);
    QObject::connect(&owner, &QDBusServiceWatcher::serviceOwnerChanged, &loop,
                     [&](const QString&, const QString& oldOwner, const QString&) {
                         // Only a portal started for this call comes from no owner.
                         if (oldOwner.isEmpty())
                             return;
                         portalLeft = true;
                         loop.quit();
                     });
    QObject::connect(request.get(), &PortalRequest::callFailed, &loop,
                     [this, &loop](QDBusError::ErrorType type) {
                         if (type == QDBusError::UnknownMethod ||
                             type == QDBusError::UnknownInterface ||
                             type == QDBusError::UnknownObject)
                             m_failure = PortalFailure::NotOffered;
                         else if (type == QDBusError::NoReply || type == QDBusError::Timeout ||
                                  type == QDBusError::TimedOut)
                             m_failure = PortalFailure::NoAnswer;
                         else
                             m_failure = PortalFailure::NoPortal;
                         loop.quit();
                     });
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(bound);
    if (!request->received)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_answerTime = std::chrono::nanoseconds(clock.nsecsElapsed());

    if (!request->received) {
        if (portalLeft)
            m_failure = PortalFailure::PortalLeft;
        else if (m_failure == PortalFailure::None)
            m_failure = PortalFailure::NoAnswer;
        // A portal still there may answer yet, and its picture is then removed.
        // Closing the request instead would not stop every backend from writing
        // its file, but would keep the answer that names it from coming.
        if (!portalLeft && m_failure == PortalFailure::NoAnswer)
            request.release()->abandon();
        return nullptr;
    }
    if (request->response == 1) {
        m_failure = PortalFailure::Cancelled;
        return nullptr;
    }
    if (request->response != 0) {
        m_failure = PortalFailure::Failed;
        return nullptr;
    }
    return request;
}

std::optional<QImage> ScreenshotPortal::takeDesktop(std::optional<std::chrono::milliseconds> bound)
{
    const std::unique_ptr<PortalRequest> request =
        ask(QStringLiteral("Screenshot"), {{QStringLiteral("interactive"), false}},
            bound.value_or(m_bound));
    if (!request)
        return std::nullopt;
    const QString uri = request->results.value(QStringLiteral("uri")).toString();
    if (uri.isEmpty()) {
        m_failure = PortalFailure::Failed;
        return std::nullopt;
    }
    QElapsedTimer clock;
    clock.start();
    std::optional<QImage> picture = readAnswer(uri, request->requested());
    m_readTime = std::chrono::nanoseconds(clock.nsecsElapsed());
    return picture;
}

std::optional<QColor> ScreenshotPortal::pickColor(std::chrono::milliseconds bound)
{
    const std::unique_ptr<PortalRequest> request = ask(QStringLiteral("PickColor"), {}, bound);
    if (!request)
        return std::nullopt;
    // Three fractions of full intensity, red first.
    const QDBusArgument color =
        request->results.value(QStringLiteral("color")).value<QDBusArgument>();
    double channels[3] = {-1, -1, -1};
    if (color.currentType() == QDBusArgument::StructureType) {
        color.beginStructure();
        for (double& channel : channels)
            if (!color.atEnd())
                color >> channel;
        color.endStructure();
    }
    for (const double channel : channels)
        if (!(channel >= 0 && channel <= 1)) {
            m_failure = PortalFailure::Failed;
            return std::nullopt;
        }
    // The desktop's colours have eight bits a channel: k/255 comes back as k.
    return QColor(qRound(channels[0] * 255), qRound(channels[1] * 255), qRound(channels[2] * 255));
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
    removeAnswerFile(uri, requested);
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
