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

// The manual's tables of codes for the example colour, on the Japanese and the English
// page, against the program's own formatter: each row names its options as
// settings-file lines, so a table cannot drift from what the board shows and the copy puts on the
// clipboard.
class TestManualCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowsMatchFormatter_data();
    void rowsMatchFormatter();
    void pagesShowSameExamples();

private:
    // The table of codes of one language's page.
    struct Table
    {
        QString language;
        QString color; // the example colour of rows that name none
        QString rows;
    };
    QList<Table> m_tables;
};

void TestManualCodes::initTestCase()
{
    for (const char* language : {"ja", "en"}) {
        QFile file(QStringLiteral(OZMEL_SOURCE_DIR "/docs/manual/%1/index.html")
                       .arg(QLatin1String(language)));
        QVERIFY2(file.open(QIODevice::ReadOnly), language);
        const QString page = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("<table id=\"codes\" data-color=\"([0-9A-F]{6})\">(.*?)"
                               "</table>"),
                QRegularExpression::DotMatchesEverythingOption)
                .match(page);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("the %1 manual has its table of codes")
                                              .arg(QLatin1String(language))));
        m_tables.append({QLatin1String(language), m.captured(1), m.captured(2)});
    }
}

void TestManualCodes::rowsMatchFormatter_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("row");
    const QRegularExpression rowRe(QStringLiteral("<tr(.*?)</tr>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (const Table& table : std::as_const(m_tables)) {
        int number = 0;
        for (const QRegularExpressionMatch& m : rowRe.globalMatch(table.rows)) {
            const QString row = m.captured(0);
            if (row.contains(QLatin1String("<th>")))
                continue;
            QTest::addRow("%s row %d: %s", qPrintable(table.language), ++number,
                          qPrintable(htmlText(row.section(QStringLiteral("</td>"), 0, 0))))
                << table.color << row;
        }
    }
}

// Every row is checked against the formatter, but a row left out of one page would
// not be: both pages show the same examples, in the same order.
void TestManualCodes::pagesShowSameExamples()
{
    const QRegularExpression examples(QStringLiteral("<tr data-options=\"[^\"]*\"[^>]*>"));
    QList<QStringList> perPage;
    for (const Table& table : std::as_const(m_tables)) {
        QStringList found;
        for (const QRegularExpressionMatch& m : examples.globalMatch(table.rows))
            found << m.captured(0);
        perPage << found;
    }
    QCOMPARE(m_tables.at(1).color, m_tables.at(0).color);
    QCOMPARE(perPage.at(1), perPage.at(0));
}

void TestManualCodes::rowsMatchFormatter()
{
    QFETCH(QString, color);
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
    const QString hex = options.captured(2).isEmpty() ? color : options.captured(2);
    const CodeTexts texts =
        FormatCodeText(s, PrefixTextFor(s.Prefix, s.UserPrefix), Rgb(hex.toUInt(nullptr, 16)));
    // The label shows a doubled ampersand as one.
    QString shown = texts.DisplayText;
    shown.replace(QLatin1String("&&"), QLatin1String("&"));
    QCOMPARE(cell(row, QStringLiteral("shown")), shown);
    QCOMPARE(cell(row, QStringLiteral("copied")), texts.CopyText);
}

QTEST_GUILESS_MAIN(TestManualCodes)
#include "tst_manualcodes.moc"
