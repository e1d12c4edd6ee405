#include "badsettingsfiles.h"
#include "controls.h"
#include "cp932.h"
#include "fakeplatform.h"
#include "mainform.h"
#include "messagebox.h"
#include "paths.h"
#include "settings.h"
#include "settingsdiff.h"
#include "testfiles.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>

// Whatever lies beside the executable under the settings file's name, the
// program starts with what it can read from it, and its close puts back every
// line it did not understand: the file may be another program's, or the user's
// own notes, and is not the program's to clean up.

class TestBadSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsAndKeepsWhatItCannotRead_data();
    void startsAndKeepsWhatItCannotRead();
    void positionBeyondWhatX11Carries_data();
    void positionBeyondWhatX11Carries();

private:
    int m_boxes = 0;
};

void TestBadSettings::init()
{
    QFile::remove(iniPath());
    FakePlatform::install();
    m_boxes = 0;
    SetMessageBoxHook([this](const QString&, const QString&, MessageBoxStyle) {
        ++m_boxes;
        return MessageBoxAnswer::Ok;
    });
}

void TestBadSettings::cleanup()
{
    SetMessageBoxHook({});
    QFile::remove(iniPath());
}

void TestBadSettings::startsAndKeepsWhatItCannotRead_data()
{
    QTest::addColumn<int>("file");
    const auto makers = badsettings::all();
    for (int i = 0; i < makers.size(); ++i)
        QTest::newRow(makers[i].name) << i;
}

void TestBadSettings::startsAndKeepsWhatItCannotRead()
{
    QFETCH(int, file);
    const badsettings::File bad = badsettings::all()[file].make();
    {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bad.bytes), bad.bytes.size());
    }

    {
        TMainForm form;
        QCOMPARE(form.settings(), bad.expected);
        QCOMPARE(form.pos(), QPoint(bad.expected.Left, bad.expected.Top));
        QCOMPARE(control<QLabel>(form, "lbl_Sample")->text(), cp932::decode(bad.expected.Sample));
        form.show();
        QVERIFY(form.close());
        QCOMPARE(m_boxes, 0);
    }

    const QByteArray after = readAll(iniPath());
    QCOMPARE(settingsdiff::unexpectedDifference(bad.bytes, after), QString());
    // What was written reads back as the record the program had.
    QCOMPARE(ReadSettings(iniPath()), bad.expected);
}

void TestBadSettings::positionBeyondWhatX11Carries_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("applied");
    QTest::newRow("largest int: position plus size overflowed") << 2147483647 << 32767;
    QTest::newRow("smallest int") << int(-2147483648LL) << -32768;
    QTest::newRow("just beyond 16 bits") << 32768 << 32767;
    QTest::newRow("just below 16 bits") << -32769 << -32768;
    QTest::newRow("largest 16-bit value kept") << 32767 << 32767;
    QTest::newRow("far off the screen but carried") << -30000 << -30000;
}

// A position is applied as stored as far as X11 can carry it; nothing done with
// it may overflow (the sanitizer build stops on that).
void TestBadSettings::positionBeyondWhatX11Carries()
{
    QFETCH(int, stored);
    QFETCH(int, applied);
    {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Quarn]\r\nLeft=" + QByteArray::number(stored) +
                "\r\nTop=" + QByteArray::number(stored) + "\r\n");
    }
    TMainForm form;
    QCOMPARE(form.settings().Left, stored);
    QCOMPARE(form.pos(), QPoint(applied, applied));
    form.show();
    QCOMPARE(form.geometry(), QRect(applied, applied, 320, 120));
    QVERIFY(form.close());
    QCOMPARE(m_boxes, 0);
    // The close stores the window's position, as always.
    QCOMPARE(ReadSettings(iniPath()).Left, applied);
}

QTEST_MAIN(TestBadSettings)
#include "tst_badsettings.moc"
