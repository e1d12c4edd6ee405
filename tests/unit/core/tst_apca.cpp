#include "apca.h"

#include <QTest>

class TestApca : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lightnessContrast_data();
    void lightnessContrast();
    void text_data();
    void text();
};

// The reference pairs published with APCA-W3 for the 0.0.98G-4g constants:
// text, background, Lc without rounding.
void TestApca::lightnessContrast_data()
{
    QTest::addColumn<uint>("text");
    QTest::addColumn<uint>("background");
    QTest::addColumn<double>("lc");

    QTest::newRow("#888 on #fff") << 0x888888u << 0xFFFFFFu << 63.056469930209424;
    QTest::newRow("#fff on #888 reverse") << 0xFFFFFFu << 0x888888u << -68.54146436644962;
    QTest::newRow("#000 on #aaa black soft clamp") << 0x000000u << 0xAAAAAAu << 58.146262578561334;
    QTest::newRow("#aaa on #000 reverse soft clamp")
        << 0xAAAAAAu << 0x000000u << -56.24113336839742;
    QTest::newRow("#123 on #def") << 0x112233u << 0xDDEEFFu << 91.66830811481631;
    QTest::newRow("#def on #123 reverse") << 0xDDEEFFu << 0x112233u << -93.06770049484275;
    QTest::newRow("#123 on #444 low contrast") << 0x112233u << 0x444444u << 8.32326136957393;
    QTest::newRow("#444 on #123 low reverse") << 0x444444u << 0x112233u << -7.526878460278154;
    QTest::newRow("black on white") << 0x000000u << 0xFFFFFFu << 106.04067321268862;
    QTest::newRow("white on black") << 0xFFFFFFu << 0x000000u << -107.88473318309848;
    // Too close to read: clipped to zero rather than a small figure.
    QTest::newRow("equal colours") << 0x777777u << 0x777777u << 0.0;
    QTest::newRow("near white") << 0xFEFEFEu << 0xFFFFFFu << 0.0;
    QTest::newRow("near black") << 0x010101u << 0x000000u << 0.0;
}

void TestApca::lightnessContrast()
{
    QFETCH(uint, text);
    QFETCH(uint, background);
    QFETCH(double, lc);
    const double got = ApcaContrast(Rgb(text), Rgb(background));
    QVERIFY2(std::abs(got - lc) < 1e-9, qPrintable(QString::number(got, 'g', 17)));
}

void TestApca::text_data()
{
    QTest::addColumn<double>("lc");
    QTest::addColumn<QString>("shown");

    QTest::newRow("cut, not rounded") << 63.056469930209424 << "APCA Lc 63.0 (明度コントラスト)";
    QTest::newRow("just under a step stays under") << 74.99 << "APCA Lc 74.9 (明度コントラスト)";
    QTest::newRow("negative cut towards zero")
        << -68.54146436644962 << "APCA Lc -68.5 (明度コントラスト)";
    QTest::newRow("small negative keeps its sign") << -0.56 << "APCA Lc -0.5 (明度コントラスト)";
    QTest::newRow("zero") << 0.0 << "APCA Lc 0.0 (明度コントラスト)";
}

void TestApca::text()
{
    QFETCH(double, lc);
    QFETCH(QString, shown);
    QCOMPARE(ApcaText(lc), shown);
}

QTEST_GUILESS_MAIN(TestApca)
#include "tst_apca.moc"
