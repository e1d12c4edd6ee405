#include "colordebug.h"
#include "inifile.h"
#include "recentcolors.h"
#include "settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Colors = std::vector<Rgb>;

Colors colors(std::initializer_list<std::uint32_t> values)
{
    Colors c;
    for (std::uint32_t v : values)
        c.push_back(Rgb(v));
    return c;
}

class TestRecentColors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void add_data();
    void add();
    void clear();
    void readFile_data();
    void readFile();
    void writeKeepsOtherSections();
    void shorterListLeavesNoOldEntry();
    void emptyListAddsNothing();

private:
    QString fileWith(const QByteArray& content);
    QTemporaryDir m_dir;
    int m_files = 0;
};

QString TestRecentColors::fileWith(const QByteArray& content)
{
    const QString name = m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_files));
    QFile f(name);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return name;
}

Colors sixteenFrom(std::uint32_t first)
{
    Colors c;
    for (std::uint32_t i = 0; i < 16; ++i)
        c.push_back(Rgb(first + i));
    return c;
}

void TestRecentColors::add_data()
{
    QTest::addColumn<Colors>("before");
    QTest::addColumn<uint>("added");
    QTest::addColumn<Colors>("after");

    QTest::newRow("first colour") << Colors{} << 0x12ABEFu << colors({0x12ABEF});
    QTest::newRow("newest first") << colors({1, 2}) << 3u << colors({3, 1, 2});
    QTest::newRow("repeat moves to the front") << colors({1, 2, 3}) << 3u << colors({3, 1, 2});
    QTest::newRow("newest again changes nothing") << colors({1, 2, 3}) << 1u << colors({1, 2, 3});
    Colors full = sixteenFrom(100);
    Colors pushed = sixteenFrom(99);
    QTest::newRow("full list drops the oldest") << full << 99u << pushed;
    Colors moved = full;
    std::rotate(moved.begin(), moved.end() - 1, moved.end());
    QTest::newRow("full list, oldest repeated, keeps all") << full << 115u << moved;
}

void TestRecentColors::add()
{
    QFETCH(Colors, before);
    QFETCH(uint, added);
    QFETCH(Colors, after);
    RecentColors r(before);
    r.Add(Rgb(added));
    QCOMPARE(r.Colors(), after);
}

void TestRecentColors::clear()
{
    RecentColors r(colors({1, 2, 3}));
    r.Clear();
    QVERIFY(r.Colors().empty());
    r.Add(Rgb(4));
    QCOMPARE(r.Colors(), colors({4}));
}

void TestRecentColors::readFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Colors>("colors");

    QTest::newRow("no file section") << QByteArray("[Quarn]\r\nF_Color=0\r\n") << Colors{};
    QTest::newRow("in order") << QByteArray("[Recent]\r\nC0=1223663\r\nC1=255\r\n")
                              << colors({0x12ABEF, 0xFF});
    QTest::newRow("keys in any order")
        << QByteArray("[Recent]\r\nC1=2\r\nC0=1\r\n") << colors({1, 2});
    QTest::newRow("gap and bad values passed over")
        << QByteArray("[recent]\r\nC0=1\r\nC1=x\r\nC2=-5\r\nC3=16777216\r\nC5=6\r\nC15=16\r\n")
        << colors({1, 6, 16});
    QTest::newRow("repeats once") << QByteArray("[Recent]\r\nC0=7\r\nC1=7\r\nC2=8\r\n")
                                  << colors({7, 8});
    QTest::newRow("keys past C15 ignored")
        << QByteArray("[Recent]\r\nC16=1\r\nC0=2\r\n") << colors({2});
    QTest::newRow("hexadecimal as the integers read")
        << QByteArray("[Recent]\r\nC0=$12ABEF\r\n") << colors({0x12ABEF});
}

void TestRecentColors::readFile()
{
    QFETCH(QByteArray, content);
    QFETCH(Colors, colors);
    QCOMPARE(ReadRecentColors(fileWith(content)).Colors(), colors);
}

void TestRecentColors::writeKeepsOtherSections()
{
    const QByteArray quarn = "[Quarn]\r\nF_Color=1\r\nUnknown=kept\r\n";
    const QString name = fileWith(quarn);
    WriteRecentColors(name, RecentColors(colors({0x12ABEF, 0})));
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), quarn + "[Recent]\r\nC0=1223663\r\nC1=0\r\n");
    QCOMPARE(ReadRecentColors(name).Colors(), (colors({0x12ABEF, 0})));
    QCOMPARE(ReadSettings(name).F_Color, Rgb(1));
}

void TestRecentColors::shorterListLeavesNoOldEntry()
{
    const QString name = fileWith({});
    WriteRecentColors(name, RecentColors(sixteenFrom(1)));
    QCOMPARE(ReadRecentColors(name).Colors(), sixteenFrom(1));
    WriteRecentColors(name, RecentColors(colors({9})));
    QCOMPARE(ReadRecentColors(name).Colors(), colors({9}));
    WriteRecentColors(name, RecentColors());
    QCOMPARE(ReadRecentColors(name).Colors(), Colors{});
}

void TestRecentColors::emptyListAddsNothing()
{
    const QByteArray quarn = "[Quarn]\r\nF_Color=1\r\n";
    const QString name = fileWith(quarn);
    WriteRecentColors(name, RecentColors());
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), quarn);
}

QTEST_GUILESS_MAIN(TestRecentColors)
#include "tst_recentcolors.moc"
