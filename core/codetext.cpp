#include "codetext.h"

#include "cp932.h"
#include "directformat.h"

#include <QCoreApplication>

QString PrefixTextFor(PrefixChoice prefix, const QByteArray& userPrefix)
{
    switch (prefix) {
    case PrefixChoice::None:
        break;
    case PrefixChoice::Hash:
        return QStringLiteral("#");
    case PrefixChoice::ZeroX:
        return QStringLiteral("0x");
    case PrefixChoice::AmpersandH:
        return QStringLiteral("&H");
    case PrefixChoice::Dollar:
        return QStringLiteral("$");
    case PrefixChoice::User:
        return cp932::decode(userPrefix);
    }
    return QString();
}

QString StatusTextFor(bool mode, ByteOrder rgb)
{
    QString text = mode ? QCoreApplication::translate("ColorCode", "16進")
                        : QCoreApplication::translate("ColorCode", "数値");
    if (rgb == ByteOrder::Rgb)
        text += QCoreApplication::translate("ColorCode", "ＲＧＢ");
    else if (rgb == ByteOrder::Bgr)
        text += QCoreApplication::translate("ColorCode", "ＢＧＲ");
    return text;
}

std::uint32_t CodeValueFor(ByteOrder rgb, Rgb rgbValue)
{
    return rgb == ByteOrder::Bgr ? ToBgr(rgbValue).value() : rgbValue.value();
}

Rgb ColorOfCodeValue(ByteOrder rgb, std::uint32_t value)
{
    return rgb == ByteOrder::Bgr ? ToRgb(Bgr(value)) : Rgb(value);
}

int MinimumDigits(const ColorSettings& s)
{
    if (!s.Padding)
        return 1;
    return s.OutSize == DigitCount::Six ? 6 : 8;
}

CodeTexts FormatCodeText(const ColorSettings& s, const QString& prefixText, Rgb rgbValue)
{
    CodeTexts t;
    const std::uint32_t v = CodeValueFor(s.RGB, rgbValue);

    if (s.UseDirect)
        t.DirectText = cp932::decode(DirectFormat(s.Direct, v));

    if (s.Mode) {
        QString digits = QString::number(v, 16).rightJustified(MinimumDigits(s), QLatin1Char('0'));
        digits = s.Caps ? digits.toUpper() : digits.toLower();
        t.CodeText = prefixText + digits;
        // The label takes a single "&" as a mnemonic marker; only the "&H" choice
        // is doubled, a user prefix goes to the label as it is.
        t.DisplayText =
            (s.Prefix == PrefixChoice::AmpersandH ? QStringLiteral("&&H") : prefixText) + digits;
    } else {
        t.DisplayText = QString::number(v);
        t.CodeText = t.DisplayText;
    }
    if (s.Quote)
        t.CodeText = QLatin1Char('"') + t.CodeText + QLatin1Char('"');

    t.CopyText = s.UseDirect ? *t.DirectText : t.CodeText;
    return t;
}

QString CaptionAsDrawn(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (++i >= caption.size())
                break;
        }
        shown += caption[i];
    }
    return shown;
}
