// A stand-in for the desktop's screenshot portal on a private session bus, for the
// ways a real one can let the program down. It owns the portal's name, and answers
// each Screenshot request as its one argument says:
//   picture FILE   a fresh copy of FILE, answered before the call returns
//   late FILE      the same, answered after the call has returned
//   slow FILE      the same, written and answered 1.5 s after the call has
//                  returned, then prints "answered"
//   kept FILE      FILE itself, as a portal that points at a file it did not make
//   cancelled      response 1
//   failed         response 2
//   silent         the call returns, no answer follows; a Close of the request
//                  object prints "closed"
//   garbage        a fresh file that is no picture
//   vanished       a file that does not exist
//   no-screenshot  the portal's object offers another interface only
// Each request's options go to standard output as one line, "interactive=B token=T".

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The request object a portal makes for each call, which the caller may close.
class RequestObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    using QObject::QObject;

public Q_SLOTS:
    void Close()
    {
        std::printf("closed\n");
        std::fflush(stdout);
    }
};

class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    FakePortal(QString mode, QString file) : m_mode(std::move(mode)), m_file(std::move(file)) {}

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options)
    {
        Q_UNUSED(parentWindow);
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        std::printf("interactive=%s token=%s\n",
                    options.value(QStringLiteral("interactive")).toBool() ? "true" : "false",
                    qPrintable(token));
        std::fflush(stdout);
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QDBusObjectPath request(kPath + QStringLiteral("/request/") + sender +
                                      QLatin1Char('/') + token);
        if (m_mode == QLatin1String("silent")) {
            auto* object = new RequestObject(this);
            connection().registerObject(request.path(), object, QDBusConnection::ExportAllSlots);
            return request;
        }

        if (m_mode == QLatin1String("slow")) {
            QTimer::singleShot(1500, this, [this, token, path = request.path()] {
                QDBusConnection::sessionBus().send(
                    answerOn(path, 0, {{QStringLiteral("uri"), uriFor(token)}}));
                std::printf("answered\n");
                std::fflush(stdout);
            });
            return request;
        }

        uint response = 0;
        QVariantMap results;
        if (m_mode == QLatin1String("cancelled"))
            response = 1;
        else if (m_mode == QLatin1String("failed"))
            response = 2;
        else
            results.insert(QStringLiteral("uri"), uriFor(token));

        setDelayedReply(true);
        const QDBusMessage reply = message().createReply(QVariant::fromValue(request));
        const QDBusMessage answer = answerOn(request.path(), response, results);
        if (m_mode == QLatin1String("late")) {
            connection().send(reply);
            connection().send(answer);
        } else {
            connection().send(answer);
            connection().send(reply);
        }
        return request;
    }

private:
    static QDBusMessage answerOn(const QString& path, uint response, const QVariantMap& results)
    {
        QDBusMessage answer = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        answer << response << results;
        return answer;
    }

    QString uriFor(const QString& token)
    {
        const QString fresh = m_dir.filePath(token + QStringLiteral(".png"));
        if (m_mode == QLatin1String("kept"))
            return QUrl::fromLocalFile(m_file).toString();
        if (m_mode == QLatin1String("vanished"))
            return QUrl::fromLocalFile(fresh).toString();
        if (m_mode == QLatin1String("garbage")) {
            QFile out(fresh);
            if (out.open(QIODevice::WriteOnly))
                out.write("not a picture");
        } else if (QFile::copy(m_file, fresh)) {
            // Written now, as a portal writes its picture.
            QFile out(fresh);
            if (out.open(QIODevice::ReadWrite))
                out.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        }
        return QUrl::fromLocalFile(fresh).toString();
    }

    QString m_mode;
    QString m_file;
    QTemporaryDir m_dir{QDir(qEnvironmentVariable("OZMEL_FAKEPORTAL_DIR", QDir::tempPath()))
                            .filePath(QStringLiteral("fakeportal-XXXXXX"))};
};

// What a portal without the Screenshot interface still offers.
class OtherInterface : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public Q_SLOTS:
    uint version() { return 1; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal(args.at(1), args.value(2));
    OtherInterface other;
    QObject* exported = &portal;
    if (args.at(1) == QLatin1String("no-screenshot"))
        exported = &other;
    if (!bus.registerObject(kPath, exported, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    return app.exec();
}

#include "fakeportal.moc"
