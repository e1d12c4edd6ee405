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
    void merge_data();
    void merge();
    void addToTheFileAsItIsNow();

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

// The board writes its list at its close; whatever another instance (a pick
// from a shortcut, a second board) wrote meanwhile was lost.
void TestRecentColors::merge_data()
{
    QTest::addColumn<Colors>("base");
    QTest::addColumn<Colors>("ours");
    QTest::addColumn<Colors>("theirs");
    QTest::addColumn<Colors>("merged");

    QTest::newRow("nothing changed")
        << colors({1, 2}) << colors({1, 2}) << colors({1, 2}) << colors({1, 2});
    QTest::newRow("the other's colour lost")
        << colors({1, 2}) << colors({1, 2}) << colors({9, 1, 2}) << colors({9, 1, 2});
    QTest::newRow("our colour lost")
        << colors({1, 2}) << colors({8, 1, 2}) << colors({1, 2}) << colors({8, 1, 2});
    QTest::newRow("one side's colour lost when both added")
        << colors({1, 2}) << colors({8, 1, 2}) << colors({9, 1, 2}) << colors({9, 8, 1, 2});
    QTest::newRow("the other's repeat not moved up")
        << colors({1, 2, 3}) << colors({1, 2, 3}) << colors({3, 1, 2}) << colors({3, 1, 2});
    QTest::newRow("our repeat not moved up")
        << colors({1, 2, 3}) << colors({2, 1, 3}) << colors({1, 2, 3}) << colors({2, 1, 3});
    QTest::newRow("the same colour taken on both sides twice")
        << colors({1, 2}) << colors({2, 1}) << colors({2, 1}) << colors({2, 1});
    QTest::newRow("our clear undone") << colors({1, 2}) << Colors{} << colors({1, 2}) << Colors{};
    QTest::newRow("the other's colour lost with our clear")
        << colors({1, 2}) << Colors{} << colors({9, 1, 2}) << colors({9});
    QTest::newRow("our clear and a colour after it")
        << colors({1, 2}) << colors({8}) << colors({9, 1, 2}) << colors({9, 8});
    QTest::newRow("the other's clear undone")
        << colors({1, 2}) << colors({8, 1, 2}) << Colors{} << colors({8});
    QTest::newRow("first list of all") << Colors{} << colors({8}) << colors({9}) << colors({9, 8});
    Colors full = sixteenFrom(100);
    Colors pushed = sixteenFrom(99);
    QTest::newRow("the other's full list: its colour lost") << full << full << pushed << pushed;
    Colors ourFull = full;
    ourFull.pop_back();
    ourFull.insert(ourFull.begin(), Rgb(98));
    Colors bothFull = sixteenFrom(99);
    bothFull.insert(bothFull.begin() + 1, Rgb(98));
    bothFull.pop_back();
    QTest::newRow("both full: more than the capacity") << full << ourFull << pushed << bothFull;
}

void TestRecentColors::merge()
{
    QFETCH(Colors, base);
    QFETCH(Colors, ours);
    QFETCH(Colors, theirs);
    QFETCH(Colors, merged);
    QCOMPARE(
        MergedRecentColors(RecentColors(base), RecentColors(ours), RecentColors(theirs)).Colors(),
        merged);
}

// A pick read the list before its picker and wrote it back after: a colour
// written in between was lost.
void TestRecentColors::addToTheFileAsItIsNow()
{
    const QString name = fileWith("[Recent]\r\nC0=1\r\nC1=2\r\n");
    const IniFile earlier(name);
    QCOMPARE(RecentColorsIn(earlier).Colors(), colors({1, 2}));
    WriteRecentColors(name, RecentColors(colors({9, 1, 2})));
    AddRecentColor(name, Rgb(0x12ABEF));
    QCOMPARE(ReadRecentColors(name).Colors(), colors({0x12ABEF, 9, 1, 2}));
}

QTEST_GUILESS_MAIN(TestRecentColors)
#include "tst_recentcolors.moc"
