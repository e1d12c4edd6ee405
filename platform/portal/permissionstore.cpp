#include "permissionstore.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>

namespace platform {

namespace {

const QString kStore = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString kTable = QStringLiteral("screenshot");

// The store is started on demand and answers within milliseconds; a missing
// one is reported by the bus at once.
constexpr int kStoreTimeoutMs = 3000;

} // namespace

ScreenshotPermission ReadScreenshotPermission(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return ScreenshotPermission::Unset;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kStore, kStorePath, kStore, QStringLiteral("Lookup"));
    call << kTable << kTable;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kStoreTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return ScreenshotPermission::Unset;
    QMap<QString, QStringList> permissions;
    reply.arguments().constFirst().value<QDBusArgument>() >> permissions;
    const QStringList answer = permissions.value(QString());
    if (answer.contains(QLatin1String("no")))
        return ScreenshotPermission::Denied;
    if (answer.contains(QLatin1String("yes")))
        return ScreenshotPermission::Allowed;
    return ScreenshotPermission::Unset;
}

bool SystemAccessDialogShown(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Portal"),
        QStringLiteral("/org/freedesktop/portal/desktop/request"),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kStoreTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The folder exists only with an object below it: any child node is a dialog's.
    QXmlStreamReader xml(reply.arguments().constFirst().toString());
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"node" &&
            !xml.attributes().value(QLatin1String("name")).isEmpty())
            return true;
    return false;
}

} // namespace platform
