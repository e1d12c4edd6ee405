#include "qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace platform {

bool QtClipboardReader::readClipboardText(QObject* context, ClipboardDone done)
{
    if (m_pendingRead)
        return false;
    auto* pending = new QObject(context);
    m_pendingRead = pending;
    QTimer::singleShot(0, pending, [this, pending, done = std::move(done)] {
        m_pendingRead = nullptr;
        pending->deleteLater();
        ClipboardText result;
        result.text = QGuiApplication::clipboard()->text();
        if (result.text.isEmpty())
            result.outcome = ClipboardText::Outcome::NoText;
        else if (result.text.toUtf8().size() > kMaxClipboardTextBytes)
            result = {ClipboardText::Outcome::TooLong, {}};
        else
            result.outcome = ClipboardText::Outcome::Text;
        done(result);
    });
    return true;
}

} // namespace platform
