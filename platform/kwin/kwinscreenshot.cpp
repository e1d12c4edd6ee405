#include "kwinscreenshot.h"

#include "portal/screenpart.h"
#include "uniquefd.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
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

// The picture's bytes from the pipe, read into one block of the answer's size.
// KWin answers first and then writes them from a thread of its own; the answer
// gives their number. The pending call keeps a copy of the write end open, so
// the end of the data never shows as such.
std::optional<QByteArray> readPicture(int fd, const QDBusPendingCall& pending,
                                      QDeadlineTimer deadline)
{
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray data;
    qsizetype used = 0;
    qsizetype expected = -1;
    for (;;) {
        if (expected < 0 && pending.isFinished()) {
            const QDBusPendingReply<QVariantMap> reply = pending;
            if (reply.isError())
                return std::nullopt;
            expected = expectedBytes(reply.value());
            if (expected == 0)
                return std::nullopt;
            if (data.size() < expected)
                data.resize(expected);
        }
        if (expected >= 0 && used >= expected) {
            data.resize(used);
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
        if (data.size() - used < kChunk)
            data.resize(std::max(data.size() * 2, used + kChunk));
        const ssize_t n = ::read(fd, data.data() + used, size_t(data.size() - used));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return std::nullopt;
        used += n;
    }
}

// The picture that the answer describes, from the pipe's bytes. Premultiplied
// 32-bit pixels are what the screen shows over black, the same words as RGB32:
// the picture then keeps the bytes as they came rather than convert a copy.
std::optional<QImage> rawImage(const QVariantMap& results, QByteArray data)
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
    if (view.isNull() || view.bytesPerLine() * 8 < qsizetype(width) * view.depth())
        return std::nullopt;
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return view.convertToFormat(QImage::Format_RGB32);
    auto* bytes = new QByteArray(std::move(data));
    return QImage(
        reinterpret_cast<uchar*>(bytes->data()), int(width), int(height), qsizetype(stride),
        QImage::Format_RGB32, [](void* held) { delete static_cast<QByteArray*>(held); }, bytes);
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
    // A picture is megabytes: a larger pipe takes it in fewer turns of KWin's
    // writer and this reader. The default size works too, only slower.
    ::fcntl(readEnd.get(), F_SETPIPE_SZ, 1 << 20);
    const QDeadlineTimer deadline(m_bound);
    QElapsedTimer clock;
    clock.start();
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
    std::optional<QByteArray> data = readPicture(readEnd.get(), pending, deadline);
    m_answerTime = std::chrono::nanoseconds(clock.nsecsElapsed());
    if (!data)
        return std::nullopt;
    const QDBusPendingReply<QVariantMap> reply = pending;
    return rawImage(reply.value(), std::move(*data));
}

KWinSnapshot::KWinSnapshot(QDBusConnection bus, std::shared_ptr<SnapshotSource> fallback, Keep keep)
    : m_kwin(std::move(bus)), m_fallback(std::move(fallback)), m_keep(std::move(keep))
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
    m_answerTime = {};
    std::vector<QImage> parts;
    for (const QScreen* screen : screens) {
        const QRect area = devicePixelsOf(screen);
        std::optional<QImage> picture = m_kwin.captureArea(area);
        m_answerTime += m_kwin.lastAnswerTime();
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
    std::optional<std::vector<QImage>> own = ownScreens(screens);
    if (!own)
        return m_fallback->freezeScreens(screens);
    if (!m_keep)
        return inMemory(std::move(own));
    FrozenScreens frozen;
    for (QImage& picture : *own)
        frozen.push_back(m_keep(std::move(picture)));
    return frozen;
}

SnapshotFailure KWinSnapshot::lastFailure() const
{
    return m_fellBack ? m_fallback->lastFailure() : SnapshotFailure{};
}

} // namespace platform
