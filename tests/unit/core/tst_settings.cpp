#include "colordebug.h"
#include "errors.h"
#include "settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void defaultsWithoutFile();
    void readsHandEditedFile();
    void writeThenReadGivesSameRecord();
    void valueOutsideItsRangeGoesBackAsRead_data();
    void valueOutsideItsRangeGoesBackAsRead();
    void firstWriteCreatesFileInCloseOrder();
    void multiExecWrittenAlone();
    void closeWriteLeavesMultiExec();
    void refusedWriteKeepsFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("ozmel.ini"));
}

void TestSettings::defaultsWithoutFile()
{
    const ColorSettings s = ReadSettings(m_path);
    QCOMPARE(s.Left, 0);
    QCOMPARE(s.Top, 0);
    QCOMPARE(s.Type, true);
    QCOMPARE(s.Quote, false);
    QCOMPARE(s.Mode, true);
    QCOMPARE(s.Prefix, PrefixChoice::Hash);
    QCOMPARE(s.UserPrefix, QByteArray());
    QCOMPARE(s.RGB, ByteOrder::Rgb);
    QCOMPARE(s.Caps, true);
    QCOMPARE(s.Padding, true);
    QCOMPARE(s.OutSize, DigitCount::Six);
    QCOMPARE(s.F_Color, Rgb(0));
    QCOMPARE(s.F_BakColor, Rgb(0xFFFFFF));
    QCOMPARE(s.Sample, QByteArray("O z m e l"));
    QCOMPARE(s.UseDirect, false);
    QCOMPARE(s.Direct, QByteArray("<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>"));
    QCOMPARE(s.MultiExec, false);
    QCOMPARE(s.ScreenshotNotice, true);
    QVERIFY(!QFile::exists(m_path));
}

void TestSettings::readsHandEditedFile()
{
    QFile::copy(QFINDTESTDATA("data/settings-cp932-crlf.ini"), m_path);
    const ColorSettings s = ReadSettings(m_path);
    QCOMPARE(s.Left, 120);
    QCOMPARE(s.Top, -40);
    QCOMPARE(s.Type, true);       // stored as 2
    QCOMPARE(s.MultiExec, false); // stored as the word true
    QCOMPARE(s.F_Color, Rgb(31)); // stored as $1F
    QCOMPARE(s.F_BakColor, Rgb(0x00FF00));
    QCOMPARE(s.Prefix, PrefixChoice::User);
    QCOMPARE(s.UserPrefix, QByteArray("\x90\x46"));
    QCOMPARE(s.Sample, QByteArray("  \xBB\xDD\xCC\xDF\xD9  "));
    QCOMPARE(s.Direct, QByteArray("<span style=\"color:#%06x\">\x8C\xA9\x96\x7B</span>"));
    // Missing keys keep their defaults; with F_BakColor missing the background is white.
    QCOMPARE(s.Mode, true);
    QCOMPARE(s.OutSize, DigitCount::Six);
}

void TestSettings::writeThenReadGivesSameRecord()
{
    ColorSettings s;
    s.Left = -1200;
    s.Top = 99999;
    s.Type = false;
    s.Quote = true;
    s.Mode = false;
    s.Prefix = PrefixChoice(9); // out of range stays as it is
    s.UserPrefix = "\x90\x46&";
    s.RGB = ByteOrder::Bgr;
    s.Caps = false;
    s.Padding = false;
    s.OutSize = DigitCount::Eight;
    s.F_Color = Rgb(0x12ABEF);
    s.F_BakColor = Rgb(0xFEFFFF);
    s.Sample = " padded ";
    s.UseDirect = true;
    s.Direct = "\"%06X\"";
    WriteSettings(m_path, s);
    s.MultiExec = true;
    WriteMultiExec(m_path, s);
    s.ScreenshotNotice = false;
    WriteScreenshotNotice(m_path, s);
    QCOMPARE(ReadSettings(m_path), s);
}

// A hand-edited value the program has no meaning for is kept through the read
// and the close's write, whatever type the record gives the key.
void TestSettings::valueOutsideItsRangeGoesBackAsRead_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("value");
    int keys = 0;
    for (const SettingKey& key : kSettingKeys) {
        if (!key.range || key.closeOrder == kNotAtClose)
            continue;
        ++keys;
        const IntegerRange r = *key.range;
        if (r.min > kAnyInteger.min)
            QTest::addRow("%s below", key.name) << QByteArray(key.name) << r.min - 1;
        if (r.max < kAnyInteger.max)
            QTest::addRow("%s above", key.name) << QByteArray(key.name) << r.max + 7;
    }
    // Left, Top, Prefix, RGB, OutSize, F_Color and F_BakColor.
    QCOMPARE(keys, 7);
}

void TestSettings::valueOutsideItsRangeGoesBackAsRead()
{
    QFETCH(QByteArray, key);
    QFETCH(int, value);
    const QByteArray line = key + '=' + QByteArray::number(value) + "\r\n";
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Quarn]\r\n" + line);
    f.close();

    const ColorSettings s = ReadSettings(m_path);
    const SettingKey* k = std::find_if(std::begin(kSettingKeys), std::end(kSettingKeys),
                                       [&](const SettingKey& k) { return key == k.name; });
    QCOMPARE(FileIntegerOf(*k, s), std::optional(value));

    WriteSettings(m_path, s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY2(f.readAll().contains(QByteArray("\n" + line)), line.constData());
}

void TestSettings::firstWriteCreatesFileInCloseOrder()
{
    ColorSettings s;
    s.Left = 10;
    s.Top = -20;
    WriteSettings(m_path, s);
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Quarn]\r\n"
                                     "Left=10\r\n"
                                     "Top=-20\r\n"
                                     "Type=1\r\n"
                                     "Quote=0\r\n"
                                     "Sample=O z m e l\r\n"
                                     "F_Color=0\r\n"
                                     "F_BakColor=16777215\r\n"
                                     "RGB=0\r\n"
                                     "Mode=1\r\n"
                                     "Prefix=1\r\n"
                                     "UserPrefix=\r\n"
                                     "Caps=1\r\n"
                                     "Padding=1\r\n"
                                     "OutSize=0\r\n"
                                     "UseDirect=0\r\n"
                                     "Direct=<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>\r\n"));
}

void TestSettings::multiExecWrittenAlone()
{
    ColorSettings s;
    WriteMultiExec(m_path, s);
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Quarn]\r\nMultiExec=0\r\n"));
    f.close();
    s.ScreenshotNotice = false;
    WriteScreenshotNotice(m_path, s);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[Quarn]\r\nMultiExec=0\r\nScreenshotNotice=0\r\n"));
}

void TestSettings::closeWriteLeavesMultiExec()
{
    ColorSettings s;
    s.MultiExec = true;
    WriteMultiExec(m_path, s);
    s.ScreenshotNotice = false;
    WriteScreenshotNotice(m_path, s);
    // Changed in memory only; the close writes neither.
    s.MultiExec = false;
    s.ScreenshotNotice = true;
    WriteSettings(m_path, s);
    QCOMPARE(ReadSettings(m_path).MultiExec, true);
    QCOMPARE(ReadSettings(m_path).ScreenshotNotice, false);
}

void TestSettings::refusedWriteKeepsFile()
{
    // A folder where the file should be: the write is refused before any byte.
    QVERIFY(QDir().mkpath(m_path));
    try {
        WriteSettings(m_path, ColorSettings());
        QFAIL("not refused");
    } catch (const OzmelError& e) {
        QCOMPARE(e.message(), m_path + QStringLiteral(" に書き込めません"));
    }
    QVERIFY(QFileInfo(m_path).isDir());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
