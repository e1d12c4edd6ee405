#include "codetext.h"
#include "cp932.h"
#include "settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text of an HTML fragment as a reader sees it: tags dropped, entities resolved.
QString htmlText(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

QString cell(const QString& row, const QString& cls)
{
    const QRegularExpression re(QStringLiteral("<td class=\"%1\">(.*?)</td>").arg(cls),
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(row);
    return m.hasMatch() ? htmlText(m.captured(1)) : QString();
}

} // namespace

// The manual's table of codes for the example colour, against the program's own
// formatter: each row names its options as settings-file lines, so the table
// cannot drift from what the board shows and the copy puts on the clipboard.
class TestManualCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowsMatchFormatter_data();
    void rowsMatchFormatter();

private:
    QString m_table;
    QString m_color;
};

void TestManualCodes::initTestCase()
{
    QFile file(QStringLiteral(OZMEL_SOURCE_DIR "/docs/manual/ja/index.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<table id=\"codes\" data-color=\"([0-9A-F]{6})\">(.*?)"
                                          "</table>"),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(page);
    QVERIFY2(m.hasMatch(), "the manual has its table of codes");
    m_color = m.captured(1);
    m_table = m.captured(2);
}

void TestManualCodes::rowsMatchFormatter_data()
{
    QTest::addColumn<QString>("row");
    const QRegularExpression rowRe(QStringLiteral("<tr(.*?)</tr>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    int number = 0;
    for (const QRegularExpressionMatch& m : rowRe.globalMatch(m_table)) {
        const QString row = m.captured(0);
        if (row.contains(QLatin1String("<th>")))
            continue;
        QTest::addRow("row %d: %s", ++number,
                      qPrintable(htmlText(row.section(QStringLiteral("</td>"), 0, 0))))
            << row;
    }
}

void TestManualCodes::rowsMatchFormatter()
{
    QFETCH(QString, row);
    // A row the test cannot read would go unchecked.
    const QRegularExpressionMatch options =
        QRegularExpression(
            QStringLiteral("^<tr data-options=\"([^\"]*)\"(?: data-color=\"([0-9A-F]{6})\")?>"))
            .match(row);
    QVERIFY2(options.hasMatch(), qPrintable(row));
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ozmel.ini"));
    QString lines = QStringLiteral("[Quarn]\r\n");
    const QString optionText = htmlText(options.captured(1));
    for (const QString& option : optionText.split(u';', Qt::SkipEmptyParts))
        lines += option + QStringLiteral("\r\n");
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*cp932::encode(lines));
    }
    const ColorSettings s = ReadSettings(ini);
    const QString hex = options.captured(2).isEmpty() ? m_color : options.captured(2);
    const CodeTexts texts =
        FormatCodeText(s, PrefixTextFor(s.Prefix, s.UserPrefix), hex.toUInt(nullptr, 16));
    // The label shows a doubled ampersand as one.
    QString shown = texts.DisplayText;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    QCOMPARE(cell(row, QStringLiteral("shown")), shown);
    QCOMPARE(cell(row, QStringLiteral("copied")), texts.CopyText);
}

QTEST_GUILESS_MAIN(TestManualCodes)
#include "tst_manualcodes.moc"
