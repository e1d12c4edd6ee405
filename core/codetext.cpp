#include "codetext.h"

#include "cp932.h"
#include "directformat.h"

#include <QCoreApplication>

QString PrefixTextFor(int prefix, const QByteArray& userPrefix)
{
    switch (prefix) {
    case 1:
        return QStringLiteral("#");
    case 2:
        return QStringLiteral("0x");
    case 3:
        return QStringLiteral("&H");
    case 4:
        return QStringLiteral("$");
    case 5:
        return cp932::decode(userPrefix);
    default:
        return QString();
    }
}

QString StatusTextFor(bool mode, int rgb)
{
    QString text = mode ? QCoreApplication::translate("ColorCode", "16進")
                        : QCoreApplication::translate("ColorCode", "数値");
    if (rgb == 0)
        text += QCoreApplication::translate("ColorCode", "ＲＧＢ");
    else if (rgb == 1)
        text += QCoreApplication::translate("ColorCode", "ＢＧＲ");
    return text;
}

std::uint32_t CodeValueFor(int rgb, Rgb rgbValue)
{
    return rgb == 1 ? ToBgr(rgbValue).value() : rgbValue.value();
}

Rgb ColorOfCodeValue(int rgb, std::uint32_t value)
{
    return rgb == 1 ? ToRgb(Bgr(value)) : Rgb(value);
}

CodeTexts FormatCodeText(const ColorSettings& s, const QString& prefixText, Rgb rgbValue)
{
    CodeTexts t;
    const std::uint32_t v = CodeValueFor(s.RGB, rgbValue);

    if (s.UseDirect)
        t.DirectText = cp932::decode(DirectFormat(s.Direct, v));

    if (s.Mode) {
        const int minDigits = !s.Padding ? 1 : (s.OutSize == 0 ? 6 : 8);
        QString digits = QString::number(v, 16).rightJustified(minDigits, QLatin1Char('0'));
        digits = s.Caps ? digits.toUpper() : digits.toLower();
        t.CodeText = prefixText + digits;
        // The label takes a single "&" as a mnemonic marker; only the "&H" choice
        // is doubled, a user prefix goes to the label as it is.
        t.DisplayText = (s.Prefix == 3 ? QStringLiteral("&&H") : prefixText) + digits;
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
