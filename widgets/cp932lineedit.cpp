#include "cp932lineedit.h"

#include "cp932.h"

#include <QKeyEvent>
#include <QValidator>
#include <algorithm>
#include <limits>

namespace {

// Byte count of text in CP932, counting a character it cannot hold (only text
// decoded from damaged bytes has one) as the one "?" it would be written as.
qsizetype lenientByteLength(QStringView text)
{
    const qsizetype n = cp932::byteLength(text);
    if (n >= 0)
        return n;
    qsizetype total = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        total += std::max<qsizetype>(cp932::byteLength(text.mid(i, len)), 1);
        i += len;
    }
    return total;
}

bool isTypedText(const QKeyEvent* event)
{
    // The keys that QLineEdit turns into text; with Ctrl they are commands.
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const QChar c = text.front();
    return c.isPrint() || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_PrivateUse || c.isHighSurrogate();
}

} // namespace

// Every change of the text, whatever its source, ends in QLineEdit's validation
// with the new text and the cursor behind what was inserted; this is the one
// place that sees them all.
class Cp932LineEdit::EntryValidator : public QValidator
{
public:
    explicit EntryValidator(Cp932LineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& pos) const override
    {
        const QString& old = m_edit->m_accepted;
        if (m_edit->m_loading || input == old)
            return Acceptable;

        // The inserted run ends at the cursor; what lies around it is unchanged.
        const qsizetype maxCommon = std::min(old.size(), input.size());
        qsizetype suffix = 0;
        while (suffix < maxCommon &&
               old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        suffix = std::min<qsizetype>(suffix, input.size() - pos);
        qsizetype prefix = 0;
        const qsizetype prefixLimit = std::min(input.size(), old.size()) - suffix;
        while (prefix < prefixLimit && old[prefix] == input[prefix])
            ++prefix;
        // Never split a surrogate pair between the kept and the inserted part.
        if (prefix > 0 && input[prefix - 1].isHighSurrogate())
            --prefix;
        if (suffix > 0 && input[input.size() - suffix].isLowSurrogate())
            --suffix;

        const QString before = input.left(prefix);
        const QString after = input.right(suffix);
        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        if (inserted.isEmpty())
            return Acceptable;
        const QString kept = m_edit->admissible(before, inserted, after);
        if (kept.size() == inserted.size())
            return Acceptable;
        input = before + kept + after;
        pos = int(before.size() + kept.size());
        return Acceptable;
    }

private:
    Cp932LineEdit* m_edit;
};

Cp932LineEdit::Cp932LineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The byte limit is the only limit; QLineEdit's own counts characters.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new EntryValidator(this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_accepted = text; });
}

void Cp932LineEdit::setMaxBytes(int maxBytes)
{
    m_maxBytes = std::max(maxBytes, 0);
}

QString Cp932LineEdit::admissible(const QString& before, const QString& inserted,
                                  const QString& after) const
{
    qsizetype end = inserted.size();
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        if (inserted[i] == u'\r' || inserted[i] == u'\n') {
            end = i;
            break;
        }
    }
    qsizetype room = std::numeric_limits<qsizetype>::max();
    if (m_maxBytes > 0)
        room = m_maxBytes - lenientByteLength(before) - lenientByteLength(after);

    QString kept;
    for (qsizetype i = 0; i < end;) {
        const qsizetype len = inserted[i].isHighSurrogate() && i + 1 < end ? 2 : 1;
        const QStringView ch = QStringView(inserted).mid(i, len);
        i += len;
        const qsizetype bytes = cp932::byteLength(ch);
        if (bytes < 0)
            continue;
        if (bytes > room)
            break;
        room -= bytes;
        kept += ch;
    }
    return kept;
}

QByteArray Cp932LineEdit::bytes() const
{
    const QString t = text();
    if (t == m_loadedText)
        return m_loadedBytes;
    if (const auto encoded = cp932::encode(t))
        return *encoded;
    // Only a character decoded from damaged bytes can be left over; it goes
    // back as "?", so that the file never holds bytes CP932 cannot read.
    QByteArray out;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype len = t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        out += cp932::encode(QStringView(t).mid(i, len)).value_or(QByteArray("?"));
        i += len;
    }
    return out;
}

void Cp932LineEdit::setBytes(const QByteArray& bytes)
{
    m_loadedBytes = bytes;
    m_loadedText = cp932::decode(bytes);
    m_loading = true;
    setText(m_loadedText);
    m_loading = false;
}

bool Cp932LineEdit::enterTyped(const QString& typed)
{
    const QString t = text();
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    const QString kept = admissible(t.left(start), typed, t.mid(end));
    if (kept == typed)
        return false;
    if (!kept.isEmpty())
        insert(kept);
    return true;
}

void Cp932LineEdit::keyPressEvent(QKeyEvent* event)
{
    if (isTypedText(event) && !isReadOnly() && enterTyped(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Cp932LineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // A text committed at once, with nothing being composed, is typed like a key's.
    // While a composition runs, QLineEdit has already taken the selection away.
    const bool wasComposing = m_composing;
    m_composing = !event->preeditString().isEmpty();
    if (!wasComposing && !m_composing && event->replacementLength() == 0 &&
        !event->commitString().isEmpty() && !isReadOnly() && enterTyped(event->commitString())) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
