#include "interfacelanguage.h"

#include <QTest>

using namespace Qt::StringLiterals;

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

    QTest::newRow("English only") << QStringList{u"en-US"_s, u"en"_s} << true;
    QTest::newRow("English after an unknown language")
        << QStringList{u"fr-FR"_s, u"fr"_s, u"en-US"_s, u"en"_s} << true;
    QTest::newRow("English after two unknown languages")
        << QStringList{u"fr"_s, u"de-DE"_s, u"en-GB"_s} << true;
    QTest::newRow("Japanese before English")
        << QStringList{u"ja"_s, u"ja-JP"_s, u"en"_s, u"en-US"_s} << false;
    QTest::newRow("English before Japanese") << QStringList{u"en-US"_s, u"ja"_s} << true;
    QTest::newRow("unknown, then Japanese, then English")
        << QStringList{u"fr"_s, u"ja-JP"_s, u"en"_s} << false;
    QTest::newRow("no language the program has") << QStringList{u"de-DE"_s, u"fr"_s} << false;
    QTest::newRow("the C locale") << QStringList{u"C"_s} << false;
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
