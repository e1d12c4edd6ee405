#include "fakeplatform.h"
#include "helpcommand.h"
#include "interfacelanguage.h"
#include "manual.h"
#include "messagebox.h"
#include "xdg/xdgopener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

using platform::OpenResult;

namespace {

// What an opener run reported.
struct Report
{
    OpenResult result;
    int exitCode;
};

void writeFile(const QString& path, const QByteArray& content = "<!DOCTYPE html>\n")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

Q_DECLARE_METATYPE(OpenResult)

// The help command: where it finds the manual, and what the user sees of the opener.
class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findsManual_data();
    void findsManual();

    void missingManualSaysWhereItLooked();
    void openerRunEndsInBox_data();
    void openerRunEndsInBox();

    void standInOpenerGetsThePath_data();
    void standInOpenerGetsThePath();
    void waitingOpenerLeavesEventLoopRunning();
    void openerStartsWithDefaultSignals();

private:
    // A stand-in for xdg-open that writes its arguments to "args" beside itself and then
    // behaves as the file "mode" says: exit 0, exit 4, die by a signal, or wait for "release"
    // (touching "waiting" while it does).
    void installStandIn(const QByteArray& mode);

    std::optional<QTemporaryDir> m_dir; // afresh for each test
    QByteArray m_path;
    QList<QString> m_boxes;
};

void TestHelp::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    m_path = qgetenv("PATH");
    m_boxes.clear();
    SetMessageBoxHook([this](const QString& text, const QString& caption, MessageBoxStyle style) {
        m_boxes.append(
            caption + QLatin1Char('|') +
            (style == MessageBoxStyle::Error ? QStringLiteral("error") : QStringLiteral("other")) +
            QLatin1Char('|') + text);
        return MessageBoxAnswer::Ok;
    });
}

void TestHelp::cleanup()
{
    SetMessageBoxHook({});
    qputenv("PATH", m_path);
    FakePlatform::uninstall();
}

void TestHelp::findsManual_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    const QString page = QString::fromLatin1(kManualPage);
    const QString en = QString::fromLatin1(kEnglishManualPage);
    QTest::newRow("build tree: beside the executable")
        << QStringList{u"build/"_s + page} << "build" << false << u"build/"_s + page;
    QTest::newRow("installed: data folder of the prefix")
        << QStringList{u"usr/share/ozmel/"_s + page} << "usr/bin" << false
        << u"usr/share/ozmel/"_s + page;
    QTest::newRow("beside the executable wins over the data folder")
        << QStringList{u"usr/bin/"_s + page, u"usr/share/ozmel/"_s + page} << "usr/bin" << false
        << u"usr/bin/"_s + page;
    QTest::newRow("share/doc is not a place the program needs")
        << QStringList{u"usr/share/doc/ozmel/"_s + page} << "usr/bin" << false << QString();
    QTest::newRow("another program's data folder is not ours")
        << QStringList{u"usr/share/other/"_s + page} << "usr/bin" << false << QString();
    QTest::newRow("no manual anywhere")
        << QStringList{u"usr/bin/ozmel"_s} << "usr/bin" << false << QString();
    QTest::newRow("English face: the English page before the Japanese one")
        << QStringList{u"build/"_s + page, u"build/"_s + en} << "build" << true << u"build/"_s + en;
    QTest::newRow("English face: the installed English page before a Japanese one beside")
        << QStringList{u"usr/bin/"_s + page, u"usr/share/ozmel/"_s + en} << "usr/bin" << true
        << u"usr/share/ozmel/"_s + en;
    QTest::newRow("English face without an English page: the Japanese one")
        << QStringList{u"usr/share/ozmel/"_s + page} << "usr/bin" << true
        << u"usr/share/ozmel/"_s + page;
    QTest::newRow("Japanese face: never the English page")
        << QStringList{u"build/"_s + en, u"build/"_s + page} << "build" << false
        << u"build/"_s + page;
    QTest::newRow("Japanese face with only an English page: no manual")
        << QStringList{u"build/"_s + en} << "build" << false << QString();
}

void TestHelp::findsManual()
{
    QFETCH(QStringList, files);
    QFETCH(QString, executableDir);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    for (const QString& file : files)
        writeFile(m_dir->filePath(file));
    QCOMPARE(FindManual(m_dir->filePath(executableDir), english),
             expected.isEmpty() ? QString() : m_dir->filePath(expected));
}

void TestHelp::missingManualSaysWhereItLooked()
{
    FakePlatform* desk = FakePlatform::install();
    const QString bin = m_dir->filePath(QStringLiteral("usr/bin"));
    // A folder named like the page is not the page.
    QDir().mkpath(bin + QStringLiteral("/manual/ja/index.html"));
    OpenManual(bin);
    QVERIFY(desk->openedFiles.isEmpty());
    const QString text = ManualMissingText(bin, EnglishInterface());
    QCOMPARE(m_boxes, QList<QString>{QStringLiteral("Ozmel|error|") + text});
    QVERIFY2(text.contains(bin + QStringLiteral("/manual/ja/index.html")), qPrintable(text));
    QVERIFY2(text.contains(m_dir->filePath(QStringLiteral("usr/share/ozmel/manual/ja/index.html"))),
             qPrintable(text));
}

void TestHelp::openerRunEndsInBox_data()
{
    QTest::addColumn<OpenResult>("result");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("says"); // what the box must say; empty: no box
    QTest::newRow("opened: no box") << OpenResult::Opened << 0 << QStringList();
    QTest::newRow("no opener to start")
        << OpenResult::NotStarted << -1 << QStringList{u"xdg-open を起動できません"_s};
    QTest::newRow("opener reports failure")
        << OpenResult::Failed << 4 << QStringList{u"開けませんでした"_s, u"終了コード 4"_s};
    QTest::newRow("opener killed")
        << OpenResult::Failed << -1 << QStringList{u"開けませんでした"_s, u"異常終了"_s};
}

void TestHelp::openerRunEndsInBox()
{
    QFETCH(OpenResult, result);
    QFETCH(int, exitCode);
    QFETCH(QStringList, says);
    FakePlatform* desk = FakePlatform::install();
    const QString manual = m_dir->filePath(QString::fromLatin1(kManualPage));
    writeFile(manual);
    OpenManual(m_dir->path());
    QCOMPARE(desk->openedFiles, QList<QString>{manual});
    // Nothing is said while the opener still runs: it may be waiting for the browser.
    QVERIFY(m_boxes.isEmpty());
    desk->openRuns.takeFirst()(result, exitCode);
    if (says.isEmpty()) {
        QVERIFY(m_boxes.isEmpty());
        return;
    }
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes[0].startsWith(QStringLiteral("Ozmel|error|")));
    // Where the manual is, so the user can open it by hand.
    says.append(manual);
    for (const QString& part : says)
        QVERIFY2(m_boxes[0].contains(part), qPrintable(m_boxes[0]));
}

void TestHelp::installStandIn(const QByteArray& mode)
{
    const QString bin = m_dir->filePath(QStringLiteral("stand-in"));
    QDir().mkpath(bin);
    writeFile(bin + QStringLiteral("/xdg-open"), R"(#!/bin/sh
here=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a"; done > "$here/args"
case $(cat "$here/mode") in
fail) exit 4 ;;
signal) kill -9 $$ ;;
term) kill -TERM $$ ;;
wait) while [ ! -e "$here/release" ]; do sleep 0.02; touch "$here/waiting"; done ;;
esac
exit 0
)");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(bin + QStringLiteral("/mode"), mode);
    qputenv("PATH", QFile::encodeName(bin) + ':' + m_path);
}

void TestHelp::standInOpenerGetsThePath_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<OpenResult>("result");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("opener succeeds") << QByteArray("ok") << "index.html" << OpenResult::Opened << 0;
    QTest::newRow("opener exits with 4")
        << QByteArray("fail") << "index.html" << OpenResult::Failed << 4;
    QTest::newRow("opener dies by a signal")
        << QByteArray("signal") << "index.html" << OpenResult::Failed << -1;
    QTest::newRow("no opener on PATH")
        << QByteArray() << "index.html" << OpenResult::NotStarted << -1;
    QTest::newRow("shell characters reach it as one argument")
        << QByteArray("ok") << "a b'c;$(false)\"*.html" << OpenResult::Opened << 0;
}

void TestHelp::standInOpenerGetsThePath()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, fileName);
    QFETCH(OpenResult, result);
    QFETCH(int, exitCode);
    if (mode.isEmpty()) {
        const QString empty = m_dir->filePath(QStringLiteral("no-programs"));
        QDir().mkpath(empty);
        qputenv("PATH", QFile::encodeName(empty));
    } else {
        installStandIn(mode);
    }
    const QString path = m_dir->filePath(fileName);
    std::optional<Report> report;
    int calls = 0;
    platform::XdgOpener().openFile(path, [&](OpenResult r, int code) {
        report = Report{r, code};
        ++calls;
    });
    // Never from within the call: the caller may not be ready for it yet.
    QCOMPARE(calls, 0);
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    QCOMPARE(calls, 1);
    QCOMPARE(report->result, result);
    QCOMPARE(report->exitCode, exitCode);
    if (mode.isEmpty())
        return;
    QFile args(m_dir->filePath(QStringLiteral("stand-in/args")));
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(QFile::decodeName(args.readAll()), path + QLatin1Char('\n'));
}

void TestHelp::waitingOpenerLeavesEventLoopRunning()
{
    installStandIn("wait");
    std::optional<Report> report;
    platform::XdgOpener().openFile(m_dir->filePath(QStringLiteral("index.html")),
                                   [&](OpenResult result, int exitCode) {
                                       report = Report{result, exitCode};
                                   });
    // The loop goes on while the opener waits for its browser, and nothing is reported.
    QTRY_VERIFY(QFile::exists(m_dir->filePath(QStringLiteral("stand-in/waiting"))));
    QVERIFY(!report);
    writeFile(m_dir->filePath(QStringLiteral("stand-in/release")));
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    QCOMPARE(report->result, OpenResult::Opened);
}

void TestHelp::openerStartsWithDefaultSignals()
{
    // A signal this program ignores is not ignored by the opener: a terminated opener
    // counts as a failed one.
    installStandIn("term");
    const auto previous = std::signal(SIGTERM, SIG_IGN);
    std::optional<Report> report;
    platform::XdgOpener().openFile(m_dir->filePath(QStringLiteral("index.html")),
                                   [&](OpenResult result, int exitCode) {
                                       report = Report{result, exitCode};
                                   });
    std::signal(SIGTERM, previous);
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 10000);
    QCOMPARE(report->result, OpenResult::Failed);
    QCOMPARE(report->exitCode, -1);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
