#include "contrast.h"

#include <QTest>

class TestContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ratio_data();
    void ratio();
};

void TestContrast::ratio_data()
{
    QTest::addColumn<uint>("text");
    QTest::addColumn<uint>("back");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("board");
    QTest::addColumn<bool>("normalAA");
    QTest::addColumn<bool>("normalAAA");
    QTest::addColumn<bool>("largeAA");
    QTest::addColumn<bool>("largeAAA");

    QTest::newRow("black on white") << 0x000000u << 0xFFFFFFu << "21.00"
                                    << "21.00:1 AAA" << true << true << true << true;
    QTest::newRow("order does not matter") << 0xFFFFFFu << 0x000000u << "21.00"
                                           << "21.00:1 AAA" << true << true << true << true;
    QTest::newRow("equal colours") << 0x123456u << 0x123456u << "1.00"
                                   << "1.00:1 ×" << false << false << false << false;
    QTest::newRow("#777 just under 4.5") << 0x777777u << 0xFFFFFFu << "4.47"
                                         << "4.47:1 AA大" << false << false << true << false;
    QTest::newRow("#767676 passes AA") << 0x767676u << 0xFFFFFFu << "4.54"
                                       << "4.54:1 AA" << true << false << true << true;
    // 4.4994 must never read 4.50, and 6.9993 never 7.00.
    QTest::newRow("4.499 cut, not rounded") << 0x478080u << 0xFFFFFFu << "4.49"
                                            << "4.49:1 AA大" << false << false << true << false;
    QTest::newRow("6.999 cut, not rounded") << 0x126640u << 0xFFFFFFu << "6.99"
                                            << "6.99:1 AA" << true << false << true << true;
    QTest::newRow("#595959 just over 7") << 0x595959u << 0xFFFFFFu << "7.00"
                                         << "7.00:1 AAA" << true << true << true << true;
    QTest::newRow("red on white under 4") << 0xFF0000u << 0xFFFFFFu << "3.99"
                                          << "3.99:1 AA大" << false << false << true << false;
    QTest::newRow("#959595 under 3") << 0x959595u << 0xFFFFFFu << "2.99"
                                     << "2.99:1 ×" << false << false << false << false;
}

void TestContrast::ratio()
{
    QFETCH(uint, text);
    QFETCH(uint, back);
    QFETCH(QString, shown);
    QFETCH(QString, board);
    QFETCH(bool, normalAA);
    QFETCH(bool, normalAAA);
    QFETCH(bool, largeAA);
    QFETCH(bool, largeAAA);

    const double r = ContrastRatio(Rgb(text), Rgb(back));
    QCOMPARE(ContrastRatioText(r), shown);
    QCOMPARE(ContrastBoardText(r), board);
    const ContrastLevels l = ContrastLevelsFor(r);
    QCOMPARE(l.normalAA, normalAA);
    QCOMPARE(l.normalAAA, normalAAA);
    QCOMPARE(l.largeAA, largeAA);
    QCOMPARE(l.largeAAA, largeAAA);
    QVERIFY(ContrastToolTip(r).contains(shown + QStringLiteral(":1")));
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
