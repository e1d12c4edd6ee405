#include "kwinscreenshot.h"

#include "portal/screenpart.h"
#include "uniquefd.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");

// The size of the picture that a successful answer describes.
qsizetype expectedBytes(const QVariantMap& results)
{
    return qsizetype(results.value(QStringLiteral("stride")).toUInt()) *
           results.value(QStringLiteral("height")).toUInt();
}

// The picture's bytes from the pipe. KWin writes them from a thread of its own,
// before or after its answer, which gives their number; the pending call keeps a
// copy of the write end open, so the end of the data never shows as such.
std::optional<QByteArray> readPicture(int fd, const QDBusPendingCall& pending,
                                      QDeadlineTimer deadline)
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        if (pending.isFinished()) {
            const QDBusPendingReply<QVariantMap> reply = pending;
            if (reply.isError())
                return std::nullopt;
            const qsizetype expected = expectedBytes(reply.value());
            if (expected == 0)
                return std::nullopt;
            if (data.size() >= expected)
                return data;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(deadline.remainingTime(), 20)));
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0) {
            if (deadline.hasExpired())
                return std::nullopt;
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return std::nullopt;
        data.append(buffer, n);
    }
}

// The picture that the answer describes, from the pipe's bytes.
std::optional<QImage> rawImage(const QVariantMap& results, const QByteArray& data)
{
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw"))
        return std::nullopt;
    const uint width = results.value(QStringLiteral("width")).toUInt();
    const uint height = results.value(QStringLiteral("height")).toUInt();
    const uint stride = results.value(QStringLiteral("stride")).toUInt();
    const auto format = QImage::Format(results.value(QStringLiteral("format")).toUInt());
    if (width == 0 || height == 0 || format <= QImage::Format_Invalid ||
        format >= QImage::NImageFormats || expectedBytes(results) > data.size())
        return std::nullopt;
    const QImage view(reinterpret_cast<const uchar*>(data.constData()), int(width), int(height),
                      qsizetype(stride), format);
    if (view.bytesPerLine() * 8 < qsizetype(width) * view.depth())
        return std::nullopt;
    return view.convertToFormat(QImage::Format_RGB32);
}

} // namespace

KWinScreenShot::KWinScreenShot(QDBusConnection bus, std::chrono::milliseconds bound)
    : m_bus(std::move(bus)), m_bound(bound)
{}

bool KWinScreenShot::offered() const
{
    return m_bus.isConnected() && m_bus.interface()->isServiceRegistered(kService).value();
}

std::optional<QImage> KWinScreenShot::captureArea(const QRect& area)
{
    if (!m_bus.isConnected() || area.isEmpty())
        return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::nullopt;
    const UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    const QDeadlineTimer deadline(m_bound);
    QDBusPendingCall pending = [&] {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                           QStringLiteral("CaptureArea"));
        call << area.x() << area.y() << uint(area.width()) << uint(area.height())
             << QVariantMap{{QStringLiteral("include-cursor"), false},
                            {QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(writeEnd.get()));
        return m_bus.asyncCall(call, int(m_bound.count()));
    }();
    writeEnd.reset();
    const std::optional<QByteArray> data = readPicture(readEnd.get(), pending, deadline);
    if (!data)
        return std::nullopt;
    const QDBusPendingReply<QVariantMap> reply = pending;
    return rawImage(reply.value(), *data);
}

KWinSnapshot::KWinSnapshot(QDBusConnection bus, std::shared_ptr<SnapshotSource> fallback)
    : m_kwin(std::move(bus)), m_fallback(std::move(fallback))
{}

std::optional<QImage> KWinSnapshot::grabPrimaryScreen()
{
    if (auto screens = grabScreens({QGuiApplication::primaryScreen()}))
        return std::move(screens->front());
    return std::nullopt;
}

std::optional<std::vector<QImage>> KWinSnapshot::ownScreens(const QList<QScreen*>& screens)
{
    // KWin's logical coordinates are XWayland's pixels, the program's device
    // pixels; each screen comes at its output's physical resolution.
    m_fellBack = false;
    std::vector<QImage> parts;
    for (const QScreen* screen : screens) {
        const QRect area = devicePixelsOf(screen);
        std::optional<QImage> picture = m_kwin.captureArea(area);
        std::optional<QImage> part =
            picture ? screenPart(*picture, area, area) : std::optional<QImage>();
        if (!part) {
            m_fellBack = true;
            return std::nullopt;
        }
        parts.push_back(std::move(*part));
    }
    return parts;
}

std::optional<std::vector<QImage>> KWinSnapshot::grabScreens(const QList<QScreen*>& screens)
{
    if (auto own = ownScreens(screens))
        return own;
    return m_fallback->grabScreens(screens);
}

std::optional<FrozenScreens> KWinSnapshot::freezeScreens(const QList<QScreen*>& screens)
{
    if (auto own = ownScreens(screens))
        return inMemory(std::move(own));
    return m_fallback->freezeScreens(screens);
}

SnapshotFailure KWinSnapshot::lastFailure() const
{
    return m_fellBack ? m_fallback->lastFailure() : SnapshotFailure{};
}

} // namespace platform
