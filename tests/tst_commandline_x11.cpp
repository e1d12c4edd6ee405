// The real program's command line: what it prints, what it returns, and what it
// leaves alone.

#include "programtest.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

class TestCommandLineProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersion_data();
    void helpAndVersion();
    void wrongCommandLine_data();
    void wrongCommandLine();
};

namespace {

// Each file of the folder with its bytes and modification time.
QStringList FolderState(const QString& path)
{
    QStringList state;
    const QDir dir(path);
    for (const QFileInfo& f :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(f.filePath());
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        state << f.fileName() + u' ' + QString::number(f.lastModified().toMSecsSinceEpoch()) +
                     u' ' + QString::fromLatin1(bytes.toBase64());
    }
    return state;
}

QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

struct Finished
{
    int exitCode = -1;
    QByteArray out, err;
};

Finished Run(ProgramCopy& program, const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess* p = program.start(env, arguments, QProcess::SeparateChannels);
    Finished f;
    if (!p->waitForFinished(10000))
        return f;
    f.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    f.out = p->readAllStandardOutput();
    f.err = p->readAllStandardError();
    return f;
}

} // namespace

void TestCommandLineProgram::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QByteArray>("starts");

    const QByteArray version = "ozmel " OZMEL_TEST_VERSION "\n";
    QTest::newRow("help without a display")
        << QStringList{"--help"} << false << QByteArray("使い方: ozmel");
    QTest::newRow("help on a display")
        << QStringList{"--help"} << true << QByteArray("使い方: ozmel");
    QTest::newRow("help after Qt's options")
        << QStringList{"-display", ":4711", "--help"} << false << QByteArray("使い方: ozmel");
    QTest::newRow("version without a display") << QStringList{"--version"} << false << version;
    QTest::newRow("version on a display") << QStringList{"--version"} << true << version;
}

// Nothing of the settings folder is read into a window, written or created,
// however the file stands: help and version do not need it.
void TestCommandLineProgram::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QByteArray, starts);

    ProgramCopy program;
    QVERIFY(program.isValid());
    program.writeSettings("[Quarn]\nLeft=10\nTop=20\n");
    QVERIFY(QFile::setPermissions(program.settingsPath(), QFileDevice::ReadOwner));
    QVERIFY(::chmod(QFile::encodeName(program.folder()).constData(), 0555) == 0);
    const QStringList before = FolderState(program.folder());

    QProcessEnvironment env = display ? QProcessEnvironment::systemEnvironment() : WithoutDisplay();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ja"));
    const Finished f = Run(program, env, arguments);
    QVERIFY(::chmod(QFile::encodeName(program.folder()).constData(), 0755) == 0);
    QCOMPARE(f.exitCode, 0);
    QVERIFY2(f.out.startsWith(starts), f.out.constData());
    QVERIFY(f.out.endsWith('\n'));
    QCOMPARE(f.err, QByteArray());
    QCOMPARE(FolderState(program.folder()), before);
    if (arguments.contains(u"--help"))
        QVERIFY(f.out.contains(
            QByteArray("\n設定ファイル: " + QFile::encodeName(program.settingsPath()) + "\n")));
}

void TestCommandLineProgram::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << QByteArray("ozmel: unrecognized option '--bogus'");
    QTest::newRow("an operand") << QStringList{"red"} << QByteArray("ozmel: extra operand 'red'");
    QTest::newRow("a wrong form")
        << QStringList{"--pick", "--format=cmyk"}
        << QByteArray("ozmel: invalid argument 'cmyk' for '--format' (valid: hex, rgb, hsl, "
                      "oklch, direct:TEXT)");
}

// One line of error, the usage and where help is, on standard error; no window,
// nothing on standard output, status 2, also with a display at hand.
void TestCommandLineProgram::wrongCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);

    ProgramCopy program;
    QVERIFY(program.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    const Finished f = Run(program, env, arguments);
    QCOMPARE(f.exitCode, 2);
    QCOMPARE(f.out, QByteArray());
    const QList<QByteArray> lines = f.err.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], error);
    QVERIFY(lines[1].startsWith("Usage: ozmel "));
    QCOMPARE(lines[2], QByteArray("Try 'ozmel --help' for more information."));
    QVERIFY(!QFile::exists(program.settingsPath()));
}

QTEST_MAIN(TestCommandLineProgram)
#include "tst_commandline_x11.moc"
