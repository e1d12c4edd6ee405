#pragma once

#include "clipboardreader.h"

#include <QPointer>

namespace platform {

// The clipboard through Qt's own. It has no bound in time or length; the answer
// still comes from the event loop, as with the other backends.
class QtClipboardReader : public ClipboardReader
{
public:
    bool readClipboardText(QObject* context, ClipboardDone done) override;

private:
    QPointer<QObject> m_pendingRead;
};

} // namespace platform
