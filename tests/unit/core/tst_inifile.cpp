#include "errors.h"
#include "inifile.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void missingFile();

    void write_data();
    void write();
    void oneWriteOfManyValuesIsTheirWritesInTurn_data() { write_data(); }
    void oneWriteOfManyValuesIsTheirWritesInTurn();
    void writeKeepsEveryOtherByteOfCp932File();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void refusedWrite_data();
    void refusedWrite();
    void writeKeepsPermissions();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("ozmel.ini"));
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray def = "<default>";
    QTest::newRow("plain") << QByteArray("[Quarn]\r\nk=v\r\n") << QByteArray("k")
                           << QByteArray("v");
    QTest::newRow("blanks around line and =")
        << QByteArray("[Quarn]\r\n \t k \t=  v w \t\r\n") << QByteArray("k") << QByteArray("v w");
    QTest::newRow("section with blanks")
        << QByteArray("[ Quarn ]\nk=v\n") << QByteArray("k") << QByteArray("v");
    QTest::newRow("names ignore case")
        << QByteArray("[quarn]\nK=v\n") << QByteArray("k") << QByteArray("v");
    QTest::newRow("double quotes dropped")
        << QByteArray("[Quarn]\nk=\" x \"\n") << QByteArray("k") << QByteArray(" x ");
    QTest::newRow("single quotes dropped")
        << QByteArray("[Quarn]\nk=' x'\n") << QByteArray("k") << QByteArray(" x");
    QTest::newRow("only one pair dropped")
        << QByteArray("[Quarn]\nk=''x''\n") << QByteArray("k") << QByteArray("'x'");
    QTest::newRow("unmatched quote kept")
        << QByteArray("[Quarn]\nk=\"abc\n") << QByteArray("k") << QByteArray("\"abc");
    QTest::newRow("mixed quotes kept")
        << QByteArray("[Quarn]\nk=\"abc'\n") << QByteArray("k") << QByteArray("\"abc'");
    QTest::newRow("lone quote kept")
        << QByteArray("[Quarn]\nk=\"\n") << QByteArray("k") << QByteArray("\"");
    QTest::newRow("no inline comment")
        << QByteArray("[Quarn]\nk=diet ;gag\n") << QByteArray("k") << QByteArray("diet ;gag");
    QTest::newRow("section right after byte order mark")
        << QByteArray("\xEF\xBB\xBF[Quarn]\r\nk=v\r\n") << QByteArray("k") << QByteArray("v");
    QTest::newRow("byte order mark only at the start")
        << QByteArray("[Other]\r\n\xEF\xBB\xBF[Quarn]\r\nk=v\r\n") << QByteArray("k") << def;
    QTest::newRow("commented key is no key")
        << QByteArray("[Quarn]\n;k=v\n") << QByteArray("k") << def;
    QTest::newRow("hash is no comment")
        << QByteArray("[Quarn]\n#k=v\n") << QByteArray("#k") << QByteArray("v");
    QTest::newRow("line without = is no key")
        << QByteArray("[Quarn]\nk\n") << QByteArray("k") << def;
    QTest::newRow("empty value") << QByteArray("[Quarn]\nk=\n") << QByteArray("k") << QByteArray();
    QTest::newRow("first key wins")
        << QByteArray("[Quarn]\nk=1\nk=2\n") << QByteArray("k") << QByteArray("1");
    QTest::newRow("first section only")
        << QByteArray("[Quarn]\na=1\n[Quarn]\nk=2\n") << QByteArray("k") << def;
    QTest::newRow("other section ignored")
        << QByteArray("[Other]\nk=1\n[Quarn]\nj=2\n") << QByteArray("k") << def;
    QTest::newRow("keys before any section ignored")
        << QByteArray("k=1\n[Quarn]\n") << QByteArray("k") << def;
    QTest::newRow("CR-only lines")
        << QByteArray("[Quarn]\rk=v\rj=w") << QByteArray("j") << QByteArray("w");
    QTest::newRow("value keeps =")
        << QByteArray("[Quarn]\nk=a=b\n") << QByteArray("k") << QByteArray("a=b");
    // 色 is 90 46 in CP932: its trail byte is an "F" and must not fold to "f".
    QTest::newRow("double-byte names compare exactly")
        << QByteArray("[Quarn]\n\x90\x66=v\n\x90\x46=w\n") << QByteArray("\x90\x46")
        << QByteArray("w");
    QTest::newRow("cut to 2047 bytes") << QByteArray("[Quarn]\nk=" + QByteArray(3000, 'a') + "\n")
                                       << QByteArray("k") << QByteArray(2047, 'a');
    QTest::newRow("cut never splits a double-byte character")
        << QByteArray("[Quarn]\nk=" + QByteArray(2046, 'a') + "\x95\xB6\n") << QByteArray("k")
        << QByteArray(2046, 'a');
    QTest::newRow("exactly 2047 bytes kept")
        << QByteArray("[Quarn]\nk=" + QByteArray(2045, 'a') + "\x95\xB6\n") << QByteArray("k")
        << QByteArray(QByteArray(2045, 'a') + "\x95\xB6");
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    writeAll(m_path, file);
    QCOMPARE(IniFile(m_path).ReadString("Quarn", key, "<default>"), expected);
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << QByteArray("120") << 120;
    QTest::newRow("negative") << QByteArray("-40") << -40;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("0x hex") << QByteArray("0x1F") << 31;
    QTest::newRow("0X hex lower digits") << QByteArray("0Xff") << 255;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    QTest::newRow("hex wraps to signed") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("quoted number") << QByteArray("\"12\"") << 12;
    QTest::newRow("int max") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("int min") << QByteArray("-2147483648") << int(-2147483648LL);
    QTest::newRow("leading zeros beyond ten digits") << (QByteArray(56, '0') + "1") << 1;
    QTest::newRow("trailing garbage") << QByteArray("12abc") << 42;
    QTest::newRow("empty") << QByteArray("") << 42;
    QTest::newRow("sign only") << QByteArray("-") << 42;
    QTest::newRow("bare dollar") << QByteArray("$") << 42;
    QTest::newRow("overflow") << QByteArray("2147483648") << 42;
    QTest::newRow("hex overflow") << QByteArray("$100000000") << 42;
    QTest::newRow("word") << QByteArray("yes") << 42;
    QTest::newRow("inner blank") << QByteArray("1 2") << 42;
    QTest::newRow("quoted blank before the number") << QByteArray("\" 7\"") << 7;
    QTest::newRow("quoted blank after the number") << QByteArray("\"7 \"") << 42;
    QTest::newRow("full-width digits") << QByteArray("\x82\x50\x82\x51") << 42;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    writeAll(m_path, "[Quarn]\r\nn=" + value + "\r\n");
    QCOMPARE(IniFile(m_path).ReadInteger("Quarn", "n", 42), expected);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("2 is true") << QByteArray("2") << false << true;
    QTest::newRow("-1 is true") << QByteArray("-1") << false << true;
    QTest::newRow("yes gives default true") << QByteArray("yes") << true << true;
    QTest::newRow("true gives default false") << QByteArray("true") << false << false;
    QTest::newRow("empty gives default") << QByteArray("") << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    writeAll(m_path, "[Quarn]\r\nb=" + value + "\r\n");
    QCOMPARE(IniFile(m_path).ReadBool("Quarn", "b", defaultValue), expected);
}

void TestIniFile::missingFile()
{
    const IniFile ini(m_path);
    QCOMPARE(ini.ReadString("Quarn", "k", "d"), QByteArray("d"));
    QCOMPARE(ini.ReadInteger("Quarn", "k", -5), -5);
    QCOMPARE(ini.ReadBool("Quarn", "k", true), true);
    QVERIFY(!QFile::exists(m_path));
}

void TestIniFile::write_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << false << QByteArray() << QByteArray("k") << QByteArray("v")
                              << QByteArray("[Quarn]\r\nk=v\r\n");
    QTest::newRow("empty file") << true << QByteArray() << QByteArray("k") << QByteArray("v")
                                << QByteArray("[Quarn]\r\nk=v\r\n");
    QTest::newRow("replaced in place")
        << true << QByteArray("[Quarn]\r\na=1\r\nk=old\r\nb=2\r\n") << QByteArray("k")
        << QByteArray("new") << QByteArray("[Quarn]\r\na=1\r\nk=new\r\nb=2\r\n");
    QTest::newRow("replaced line keeps its break and key spelling")
        << true << QByteArray("[quarn]\n  KEY = old  \nb=2\n") << QByteArray("key")
        << QByteArray("new") << QByteArray("[quarn]\nKEY=new\nb=2\n");
    QTest::newRow("appended at end of section before blank lines")
        << true << QByteArray("[Quarn]\r\na=1\r\n\r\n[Other]\r\nx=1\r\n") << QByteArray("k")
        << QByteArray("v") << QByteArray("[Quarn]\r\na=1\r\nk=v\r\n\r\n[Other]\r\nx=1\r\n");
    QTest::newRow("appended after comment in section")
        << true << QByteArray("[Quarn]\r\na=1\r\n; note\r\n") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Quarn]\r\na=1\r\n; note\r\nk=v\r\n");
    QTest::newRow("appended to empty section")
        << true << QByteArray("[Quarn]\r\n[Other]\r\n") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Quarn]\r\nk=v\r\n[Other]\r\n");
    QTest::newRow("section header last without break")
        << true << QByteArray("[Quarn]") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Quarn]\r\nk=v\r\n");
    QTest::newRow("last line without break")
        << true << QByteArray("[Quarn]\r\na=1") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Quarn]\r\na=1\r\nk=v\r\n");
    QTest::newRow("new section at end")
        << true << QByteArray("; c\r\n[Other]\r\nx=1\r\n") << QByteArray("k") << QByteArray("v")
        << QByteArray("; c\r\n[Other]\r\nx=1\r\n[Quarn]\r\nk=v\r\n");
    QTest::newRow("new section after missing final break")
        << true << QByteArray("[Other]\nx=1") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Other]\nx=1\n[Quarn]\nk=v\n");
    QTest::newRow("key added to LF file ends with LF")
        << true << QByteArray("[Quarn]\na=1\n") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Quarn]\na=1\nk=v\n");
    QTest::newRow("key added to CR file ends with CR")
        << true << QByteArray("[Quarn]\ra=1\r") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Quarn]\ra=1\rk=v\r");
    QTest::newRow("section added to LF file ends with LF")
        << true << QByteArray("[Other]\nx=1\n") << QByteArray("k") << QByteArray("v")
        << QByteArray("[Other]\nx=1\n[Quarn]\nk=v\n");
    QTest::newRow("section after byte order mark found, mark kept")
        << true << QByteArray("\xEF\xBB\xBF[Quarn]\r\nk=old\r\n") << QByteArray("k")
        << QByteArray("new") << QByteArray("\xEF\xBB\xBF[Quarn]\r\nk=new\r\n");
    QTest::newRow("key added after byte order mark and section")
        << true << QByteArray("\xEF\xBB\xBF[Quarn]\na=1\n") << QByteArray("k") << QByteArray("v")
        << QByteArray("\xEF\xBB\xBF[Quarn]\na=1\nk=v\n");
    QTest::newRow("file of only a byte order mark")
        << true << QByteArray("\xEF\xBB\xBF") << QByteArray("k") << QByteArray("v")
        << QByteArray("\xEF\xBB\xBF[Quarn]\r\nk=v\r\n");
    QTest::newRow("only first of two sections written")
        << true << QByteArray("[Quarn]\r\na=1\r\n[Quarn]\r\nk=2\r\n") << QByteArray("k")
        << QByteArray("3") << QByteArray("[Quarn]\r\na=1\r\nk=3\r\n[Quarn]\r\nk=2\r\n");
    QTest::newRow("commented key not replaced")
        << true << QByteArray("[Quarn]\r\n;k=1\r\n") << QByteArray("k") << QByteArray("2")
        << QByteArray("[Quarn]\r\n;k=1\r\nk=2\r\n");
    QTest::newRow("blanks at ends quoted to survive")
        << true << QByteArray("[Quarn]\r\n") << QByteArray("k") << QByteArray(" a ")
        << QByteArray("[Quarn]\r\nk=\" a \"\r\n");
    QTest::newRow("enclosing quotes quoted to survive")
        << true << QByteArray("[Quarn]\r\n") << QByteArray("k") << QByteArray("\"%06X\"")
        << QByteArray("[Quarn]\r\nk=\"\"%06X\"\"\r\n");
    QTest::newRow("inner quotes written as they are")
        << true << QByteArray("[Quarn]\r\n") << QByteArray("k")
        << QByteArray("<font color=\"#%06X\">")
        << QByteArray("[Quarn]\r\nk=<font color=\"#%06X\">\r\n");
    QTest::newRow("invalid CP932 bytes elsewhere kept")
        << true << QByteArray("\x81\xFF\x80\r\n[Quarn]\r\nk=1\r\n\xFD\r\n") << QByteArray("k")
        << QByteArray("2") << QByteArray("\x81\xFF\x80\r\n[Quarn]\r\nk=2\r\n\xFD\r\n");
}

void TestIniFile::write()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);
    if (exists)
        writeAll(m_path, before);
    IniFile(m_path).WriteString("Quarn", key, value);
    QCOMPARE(readAll(m_path), after);
}

// Many values go to the file in one replacement; the file it leaves is the one
// that writing them one after the other gives.
void TestIniFile::oneWriteOfManyValuesIsTheirWritesInTurn()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const std::vector<IniValue> values = {
        {key, value},
        {"a", "9"},
        {"New", " blank "},
        {"Later", "x"},
        {key.toUpper(), "again"}, // the same key once more: the last value stays
        {"F", "¶"},
    };
    const QString inTurn = m_dir->filePath(QStringLiteral("in-turn.ini"));
    if (exists) {
        writeAll(m_path, before);
        writeAll(inTurn, before);
    }
    for (const IniValue& v : values)
        IniFile(inTurn).WriteString("Quarn", v.key, v.text);
    IniFile(m_path).Write("Quarn", values);
    QCOMPARE(readAll(m_path), readAll(inTurn));
}

void TestIniFile::writeKeepsEveryOtherByteOfCp932File()
{
    QFile::copy(QFINDTESTDATA("data/settings-cp932-crlf.ini"), m_path);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    {
        IniFile ini(m_path);
        QCOMPARE(ini.ReadInteger("Quarn", "Left", 0), 120);
        QCOMPARE(ini.ReadString("Quarn", "UserPrefix", ""), QByteArray("\x90\x46"));
        QCOMPARE(ini.ReadString("Quarn", "Sample", ""), QByteArray("  \xBB\xDD\xCC\xDF\xD9  "));
        ini.WriteInteger("Quarn", "Top", 7);
        ini.WriteBool("Quarn", "Caps", false);
    }
    QCOMPARE(readAll(m_path), readAll(QFINDTESTDATA("data/settings-cp932-crlf-written.ini")));
}

void TestIniFile::writtenTextReadsBack_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain") << QByteArray("O z m e l");
    QTest::newRow("leading blank") << QByteArray(" x");
    QTest::newRow("trailing tab") << QByteArray("x\t");
    QTest::newRow("double-quoted") << QByteArray("\"x\"");
    QTest::newRow("single-quoted") << QByteArray("'x'");
    QTest::newRow("one quote") << QByteArray("\"");
    QTest::newRow("cp932") << QByteArray("<font color=\"#%06X\">\x95\xB6\x8E\x9A</font>");
    QTest::newRow("empty") << QByteArray();
}

void TestIniFile::writtenTextReadsBack()
{
    QFETCH(QByteArray, value);
    IniFile(m_path).WriteString("Quarn", "k", value);
    QCOMPARE(IniFile(m_path).ReadString("Quarn", "k", "<default>"), value);
}

void TestIniFile::refusedWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file is a folder") << "folder";
    QTest::newRow("folder is a file") << "parent";
}

void TestIniFile::refusedWrite()
{
    QFETCH(QString, kind);
    QString path = m_path;
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(m_path));
    } else {
        writeAll(m_dir->filePath(QStringLiteral("plain")), "x");
        path = m_dir->filePath(QStringLiteral("plain/ozmel.ini"));
    }
    IniFile ini(path);
    try {
        ini.WriteInteger("Quarn", "Left", 1);
        QFAIL("the write was not refused");
    } catch (const OzmelError& e) {
        QCOMPARE(e.message(), path + QStringLiteral(" に書き込めません"));
    }
}

void TestIniFile::writeKeepsPermissions()
{
    writeAll(m_path, "[Quarn]\r\n");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(m_path, perms);
    IniFile(m_path).WriteInteger("Quarn", "Left", 1);
    const auto mask = QFile::Permissions(0x7077); // owner, group, other
    QCOMPARE(QFile::permissions(m_path) & mask, perms & mask);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
