#pragma once

#include <QByteArray>
#include <QLineEdit>
#include <QString>

// A single-line edit for text that is stored in CP932. Its length limit counts
// CP932 bytes, as the limits shown to the user do ("半角４文字以内" is four bytes
// or two full-width characters). Whatever the user enters, by typing, an input
// method, pasting or dropping, is cut to what fits, in whole characters, and a
// character that CP932 cannot hold never gets in, so the text can always be
// written back to the settings file. Only the first line of a pasted text goes
// in: the field holds one line, and a line break would end the key in the file.
class Cp932LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit Cp932LineEdit(QWidget* parent = nullptr);

    // 0 means no limit.
    void setMaxBytes(int maxBytes);
    int maxBytes() const { return m_maxBytes; }

    // The text in CP932. Until the text is edited these are exactly the bytes
    // given to setBytes, even where decoding and encoding would not round-trip.
    QByteArray bytes() const;
    // Shows bytes whatever their length: a limit binds the user, not the value
    // stored (plain setText, by contrast, is held to the rules of entry).
    void setBytes(const QByteArray& bytes);

    // What of inserted may go in between before and after: its first line, less
    // the characters CP932 lacks, cut in whole characters to the byte limit.
    QString admissible(const QString& before, const QString& inserted, const QString& after) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // A typed character or a committed text is decided before QLineEdit takes it: a
    // refused one leaves the text and the selection as they were, and a cut one goes
    // in through insert(). Either way the undo history stays, which the validator,
    // seeing only the result, would have to reset. False when all of it fits, for
    // QLineEdit to take as usual.
    bool enterTyped(const QString& typed);

    class EntryValidator;

    int m_maxBytes = 0;
    // The text as of the last accepted change: the validator sees only the
    // result of an edit and finds what was inserted by comparing with it.
    QString m_accepted;
    QByteArray m_loadedBytes;
    QString m_loadedText;
    bool m_loading = false;
    bool m_composing = false; // an input method's composition is under way
};
