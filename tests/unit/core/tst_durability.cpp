#include "settings.h"
#include "settingswriter.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <array>
#include <csignal>
#include <map>

// A process that is killed while it writes the settings file must leave the file
// as it was before the write or as the write made it, never anything between:
// the settings file holds the user's other sections too, which a torn write
// would lose for good. The close's values are one write: a kill never leaves
// some of them new and others old.

namespace {

// The keys in the order one round writes them: the close's order, then the
// long value in the other section.
constexpr std::array<const char*, 17> kRoundOrder = {
    "Left",
    "Top",
    "Type",
    "Quote",
    "Sample",
    "F_Color",
    "F_BakColor",
    "RGB",
    "Mode",
    "Prefix",
    "UserPrefix",
    "Caps",
    "Padding",
    "OutSize",
    "UseDirect",
    "Direct",
    settingswriter::kLongKey,
};
constexpr int kWritesPerRound = int(kRoundOrder.size());
// The keys a round has written when one of its writes is complete: the close's
// sixteen, then the long value.
constexpr std::array<int, 2> kWriteEnds = {16, kWritesPerRound};

QByteArray valueText(const char* key, int n)
{
    if (qstrcmp(key, settingswriter::kLongKey) == 0)
        return settingswriter::longValueFor(n);
    const ColorSettings s = settingswriter::settingsFor(n);
    for (const SettingKey& k : kSettingKeys) {
        if (qstrcmp(k.name, key) != 0)
            continue;
        if (auto f = std::get_if<bool ColorSettings::*>(&k.field))
            return s.**f ? "1" : "0";
        if (auto f = std::get_if<QByteArray ColorSettings::*>(&k.field))
            return s.**f;
        return QByteArray::number(*FileIntegerOf(k, s));
    }
    return QByteArray();
}

// The settings file as a user's would look after years: other sections with the
// program's key names, comments, lines without "=", a second section of the
// program's name, names spelled in other cases, LF-only lines and CP932 text.
// A key part stands for that key's line with the value of its round.
struct Part
{
    QByteArray text;
    const char* key = nullptr;
    QByteArray spelling; // the key's name as the file spells it
};

QList<Part> fileTemplate()
{
    QList<Part> parts;
    auto text = [&](const QByteArray& t) { parts.append({t, nullptr, QByteArray()}); };
    auto key = [&](const char* k, const QByteArray& spelling = QByteArray()) {
        parts.append({QByteArray(), k, spelling.isNull() ? QByteArray(k) : spelling});
        text("\r\n");
    };
    text("; settings of the colour tool\r\nloose line before any section\r\n"
         "[Other]\r\nLeft=999\r\nSample=other program's\r\n\r\n[Quarn]\r\n");
    key("Left", "left");
    text("  ; a comment inside the section\r\n");
    key("Top");
    key("Type");
    text("Unknown=kept as it is\r\n");
    key("Quote");
    key("Sample");
    key("F_Color", "F_COLOR");
    key("F_BakColor");
    key("RGB");
    key("Mode");
    key("Prefix");
    key("UserPrefix");
    key("Caps");
    key("Padding");
    key("OutSize");
    key("UseDirect");
    key("Direct");
    text("MultiExec=1\r\nno equals sign here\n\r\n[Notes]\r\nBefore=\x95\xB6\x8E\x9A\n");
    key(settingswriter::kLongKey);
    text("After=1\r\n[Big]\r\n");
    // Enough bytes that every write takes a while, so kills land inside writes.
    QByteArray big;
    for (int i = 0; i < 4000; ++i)
        big += "Pad" + QByteArray::number(i) + "=" + QByteArray(40, char('a' + i % 26)) +
               (i % 7 == 0 ? "\n; filler\r\n" : "\r\n");
    text(big);
    text("[Quarn]\r\nLeft=777\r\n");
    return parts;
}

// The file after the first `written` writes of round n, the others at round n - 1.
QByteArray render(const QList<Part>& parts, int n, int written)
{
    QByteArray bytes;
    for (const Part& p : parts) {
        if (!p.key) {
            bytes += p.text;
            continue;
        }
        int index = 0;
        while (qstrcmp(kRoundOrder[index], p.key) != 0)
            ++index;
        bytes += p.spelling + '=' + valueText(p.key, index < written ? n : n - 1);
    }
    return bytes;
}

} // namespace

class TestDurability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesOldOrNewFile();
    void writersAtOnceKeepEachOthersKeys();
};

void TestDurability::killedWriterLeavesOldOrNewFile()
{
    const QString writer = QStringLiteral(OZMEL_SETTINGSWRITER);
    QVERIFY2(QFile::exists(writer), "the settings writer helper is built");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ozmel.ini"));
    const QList<Part> parts = fileTemplate();
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Round 0 complete: every key at round 0.
        f.write(render(parts, 0, kWritesPerRound));
    }

    constexpr quint32 kSeed = 7001;
    constexpr int kKills = 200;
    constexpr qint64 kBudgetMs = 60000;
    qInfo("kill moments from seed %u", kSeed);
    QRandomGenerator random(kSeed);
    QElapsedTimer clock;
    clock.start();

    int round = 1;
    int kills = 0;
    QStringList leftovers;
    std::map<int, int> writtenCounts; // how far into its round each kill left the file
    for (; kills < kKills && clock.elapsed() < kBudgetMs; ++kills) {
        QProcess p;
        p.setProgram(writer);
        p.setArguments({path, QString::number(round)});
        p.start();
        QVERIFY(p.waitForStarted());
        QVERIFY2(p.waitForReadyRead(10000), "the writer started its loop");
        QThread::usleep(random.bounded(60000));
        QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
        ::kill(pid_t(p.processId()), SIGKILL); // no chance to finish a write
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        // The file is one of the states the writes pass through, byte for byte:
        // a key at its old or its new value, every other line as it was.
        const QByteArray bytes = readAll(path);
        const ColorSettings read = ReadSettings(path);
        const int n = read.Left;
        QVERIFY2(n >= round - 1, "the file went back to an earlier round");
        int written = -1;
        if (n == 0 && bytes == render(parts, 0, kWritesPerRound)) {
            written = 0;
        } else {
            for (int k : kWriteEnds)
                if (written < 0 && bytes == render(parts, n, k))
                    written = k;
        }
        if (written < 0) {
            dir.setAutoRemove(false); // the torn file, for a look
            QFile torn(dir.filePath(QStringLiteral("torn.ini")));
            if (torn.open(QIODevice::WriteOnly))
                torn.write(bytes);
            QFAIL(qPrintable(QStringLiteral("kill %1 left a file of no state of round %2 (kept as "
                                            "%3)")
                                 .arg(kills)
                                 .arg(n)
                                 .arg(torn.fileName())));
        }
        ++writtenCounts[written];
        // What the program reads is that state's record.
        ColorSettings expected = settingswriter::settingsFor(n);
        if (written > 0 && written < kWritesPerRound) {
            // Keys of round n after the cut still hold round n - 1.
            const ColorSettings before = settingswriter::settingsFor(n - 1);
            const ColorSettings after = expected;
            expected = before;
            for (int k = 0; k < written && k < 16; ++k) {
                for (const SettingKey& key : kSettingKeys) {
                    if (qstrcmp(key.name, kRoundOrder[k]) != 0)
                        continue;
                    std::visit([&](auto field) { expected.*field = after.*field; }, key.field);
                }
            }
        }
        expected.MultiExec = true; // never written by a round
        QCOMPARE(read, expected);

        // A temporary file left behind is never the settings file; it stays in
        // the folder until the next write that completes, which the next kill
        // may prevent, to show that writes do not take it up either.
        const QStringList others =
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QVERIFY(others.contains(QStringLiteral("ozmel.ini")));
        leftovers = others;
        leftovers.removeOne(QStringLiteral("ozmel.ini"));
        // Start the next writer on the round that was cut: its first writes put
        // back values that are already there, so the states stay those above.
        round = qMax(n, 1);
    }
    qInfo("%d kills in %lld ms, the writer reached round %d, %d temporary files left behind: %s",
          kills, clock.elapsed(), round, int(leftovers.size()),
          qPrintable(leftovers.join(QStringLiteral(", "))));
    QString spread;
    for (const auto& [written, count] : writtenCounts)
        spread += QStringLiteral(" %1:%2").arg(written).arg(count);
    qInfo("writes of the round done at the kill, and how often:%s", qPrintable(spread));
    // The next write that completes removes what the killed ones left: each
    // once stayed for good, up to the file's size.
    WriteSettings(path, ReadSettings(path));
    QStringList after = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    after.sort();
    QCOMPARE(after, (QStringList{QStringLiteral(".ozmel.ini.lock"), QStringLiteral("ozmel.ini")}));
    // Kills that only ever hit the same moment would prove little.
    for (int k : kWriteEnds)
        QVERIFY2(writtenCounts.count(k),
                 qPrintable(QStringLiteral("no kill after write %1").arg(k)));
    QVERIFY(round > 1);
}

// Two instances, one closing and one running its settings dialog, at the same
// moments again and again, and another program writing its own section: at the
// end each one's last values are in the file. Each write reads the file as it
// is under the lock, so none puts back an older copy of another's keys.
void TestDurability::writersAtOnceKeepEachOthersKeys()
{
    const QString writer = QStringLiteral(OZMEL_SETTINGSWRITER);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ozmel.ini"));
    const QList<Part> parts = fileTemplate();
    const QByteArray before = render(parts, 0, kWritesPerRound);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    constexpr int kRounds = 150;
    constexpr int kTimes = 4;
    for (int time = 0; time < kTimes; ++time) {
        // Each writer starts from rounds of its own, so its values tell it apart.
        const std::array<std::pair<const char*, int>, 3> writers = {{
            {"close", 10000 * time + 1},
            {"dialog", 10000 * time + 2001 + time}, // its last MultiExec alternates per time
            {"other", 10000 * time + 4001},
        }};
        std::array<std::unique_ptr<QProcess>, 3> processes;
        for (size_t i = 0; i < writers.size(); ++i) {
            processes[i] = std::make_unique<QProcess>();
            processes[i]->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            processes[i]->start(writer,
                                {path, QString::number(writers[i].second),
                                 QString::fromLatin1(writers[i].first), QString::number(kRounds)});
        }
        for (auto& p : processes) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        const int lastClose = writers[0].second + kRounds - 1;
        const int lastDialog = writers[1].second + kRounds - 1;
        const int lastOther = writers[2].second + kRounds - 1;
        // The file byte for byte: the close's keys of its last round, the
        // dialog's MultiExec, the other program's value, every other line as it was.
        const QByteArray multiExec = settingswriter::settingsFor(lastDialog).MultiExec ? "1" : "0";
        const QByteArray expected =
            render(parts, lastClose, 16)
                .replace("MultiExec=1\r\n", QByteArray("MultiExec=" + multiExec + "\r\n"))
                .replace(settingswriter::longValueFor(lastClose - 1),
                         settingswriter::longValueFor(lastOther));
        QCOMPARE(readAll(path), expected);
    }
}

QTEST_GUILESS_MAIN(TestDurability)
#include "tst_durability.moc"
