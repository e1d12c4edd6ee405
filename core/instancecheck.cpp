#include "instancecheck.h"

namespace {

// The title and class buffers of the walk hold 109 and 94 bytes.
QString cutToBytes(const QString& text, qsizetype maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return text;
    utf8.truncate(maxBytes);
    return QString::fromUtf8(utf8);
}

} // namespace

QString TrimControl(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() < 33)
        ++b;
    while (e > b && text[e - 1].unicode() < 33)
        --e;
    return text.mid(b, e - b);
}

void InstanceCheck::Reset()
{
    OtherInstanceFound = false;
    FirstMatchSeen = false;
    FirstMatchProcessId = 0;
}

bool InstanceCheck::EnumInstanceWindowsProc(bool queryable, std::int64_t pid, const QString& title,
                                            const QString& className)
{
    if (!queryable)
        return false;
    if (OtherInstanceFound)
        return true;
    const bool matches = pid != 0 && TrimControl(cutToBytes(title, 109)) == QLatin1String(kTitle) &&
                         TrimControl(cutToBytes(className, 94)) == QLatin1String(kClassName);
    if (!matches)
        return true;
    const auto processId = static_cast<std::uint32_t>(pid);
    if (!FirstMatchSeen) {
        FirstMatchProcessId = processId;
        FirstMatchSeen = true;
    } else if (processId != FirstMatchProcessId) {
        OtherInstanceFound = true;
    }
    return true;
}
