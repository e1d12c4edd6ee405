#include "interfacelanguage.h"

#include <QTest>

// Which face a list of the user's languages gives: the first of them the
// program has, Japanese when it has none.
class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstKnownLanguage_data();
    void firstKnownLanguage();
};

void TestInterfaceLanguage::firstKnownLanguage_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<bool>("english");

    QTest::newRow("English only") << QStringList{"en-US", "en"} << true;
    QTest::newRow("English after an unknown language")
        << QStringList{"fr-FR", "fr", "en-US", "en"} << true;
    QTest::newRow("English after two unknown languages")
        << QStringList{"fr", "de-DE", "en-GB"} << true;
    QTest::newRow("Japanese before English") << QStringList{"ja", "ja-JP", "en", "en-US"} << false;
    QTest::newRow("English before Japanese") << QStringList{"en-US", "ja"} << true;
    QTest::newRow("unknown, then Japanese, then English")
        << QStringList{"fr", "ja-JP", "en"} << false;
    QTest::newRow("no language the program has") << QStringList{"de-DE", "fr"} << false;
    QTest::newRow("the C locale") << QStringList{"C"} << false;
    QTest::newRow("no language at all") << QStringList{} << false;
}

void TestInterfaceLanguage::firstKnownLanguage()
{
    QFETCH(QStringList, languages);
    QFETCH(bool, english);
    QCOMPARE(EnglishFirst(languages), english);
}

QTEST_GUILESS_MAIN(TestInterfaceLanguage)
#include "tst_interfacelanguage.moc"
