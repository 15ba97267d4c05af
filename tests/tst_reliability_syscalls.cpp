// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls of a save, seen and failed for real: this test runs with a small library
// preloaded (reliability/syscall_shim.c) that logs the calls on the settings file's folder and
// fails them on request, as a full disk or a plainer file system would. The order of the
// crash-safe replacement, the mode of its temporary file from its creation on, a failed
// in-place write that leaves the file whole, and the read cache on a file system whose change
// time cannot be relied on. Two clocks saving into one folder from different PID namespaces,
// one of them held in its fsync (a slow disk) or killed there, and a file system without locks.
#include "platform/base/app_error.h"
#include "platform/ini/ini_file.h"
#include "support/settings_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {
// The shim's switches, set for one test and cleared after it.
void shim(const char *name, const QByteArray &value)
{
    qputenv(name, value);
}

void clearShim()
{
    for (const char *name : {"TAVRIX_SHIM_PATH", "TAVRIX_SHIM_LOG", "TAVRIX_SHIM_WRITE_LIMIT",
                             "TAVRIX_SHIM_FAIL_TRUNCATE", "TAVRIX_SHIM_NO_FALLOCATE", "TAVRIX_SHIM_NO_CTIME",
                             "TAVRIX_SHIM_NO_LOCKS", "TAVRIX_SHIM_FSYNC_GATE", "TAVRIX_SHIM_WHOLE_SECONDS",
                             "TAVRIX_SHIM_NOW"})
        qunsetenv(name);
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Rewrites the file in place (the same file, the same size) and puts its times back to time.
void rewrite(const QString &path, const QByteArray &bytes, const struct timespec &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    const struct timespec times[2] = {time, time};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}
} // namespace

class ReliabilitySyscallsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replacementFlushesBeforeRename();
    void temporaryFileNeverWider_data();
    void temporaryFileNeverWider();
    void failedInPlaceWriteLeavesFileWhole_data();
    void failedInPlaceWriteLeavesFileWhole();
    void unsettledTimesAreNotTrusted();
    void savesInOtherNamespaceKeepEachOther();
    void writerKilledMidSaveLeavesDebris();
    void noLocksStillSavesAndRemovesNothing();
    void wholeSecondTimesSettleAfterTheirTick();

private:
    QString path() const { return m_folder->filePath(QStringLiteral("Tavrix2_0.ini")); }
    QString logPath() const { return m_log->filePath(QStringLiteral("calls.log")); }
    // The log's lines, the folder's path shortened to "<dir>".
    QStringList calls() const;
    // The temporary files beside the settings file.
    QStringList temporaries() const;
    // Another clock's save of `text` in a PID namespace of its own, held in its fsync until
    // the gate file exists. Killing the returned process kills the namespace.
    void startHeldSave(QProcess &save, const QStringList &launcher, const QByteArray &text);
    // The temporary file whose fsync the shim holds, once it does.
    QString heldFile() const;
    QString gate() const { return m_log->filePath(QStringLiteral("gate")); }

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QTemporaryDir> m_log;
};

void ReliabilitySyscallsTest::initTestCase()
{
    const QByteArray preload = qgetenv("LD_PRELOAD");
    QVERIFY2(preload.contains("syscall_shim"), "run through ctest, which preloads the shim");
}

void ReliabilitySyscallsTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_log = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid() && m_log->isValid());
    shim("TAVRIX_SHIM_PATH", QFile::encodeName(m_folder->path()));
    shim("TAVRIX_SHIM_LOG", QFile::encodeName(logPath()));
}

void ReliabilitySyscallsTest::cleanup()
{
    clearShim();
}

QStringList ReliabilitySyscallsTest::calls() const
{
    QString text = QString::fromLocal8Bit(readAll(logPath()));
    text.replace(m_folder->path(), QStringLiteral("<dir>"));
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

void ReliabilitySyscallsTest::replacementFlushesBeforeRename()
{
    put(path(), "[Option]\nLong=3\n");
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=9\n"));

    // The temporary file's content on the disk, then the rename, then the folder's entry on the
    // disk: a power cut at any point leaves the name on the old or the new content, whole.
    const QStringList log = calls();
    qInfo() << log;
    const auto find = [&](const QString &prefix, qsizetype from = 0) {
        for (qsizetype i = from; i < log.size(); ++i)
            if (log[i].startsWith(prefix))
                return i;
        return qsizetype(-1);
    };
    const qsizetype created = find(QStringLiteral("create <dir>/.Tavrix2_0.ini.tavrix-tmp."));
    QVERIFY(created >= 0);
    const QString temp = log[created].section(QLatin1Char(' '), 1, 1);
    const qsizetype written = find(QStringLiteral("write ") + temp);
    const qsizetype flushed = find(QStringLiteral("fsync ") + temp);
    const qsizetype renamed = find(QStringLiteral("rename ") + temp + QStringLiteral(" <dir>/Tavrix2_0.ini"));
    const qsizetype folderFlushed = find(QStringLiteral("fsync <dir>"), renamed + 1);
    QVERIFY(written > created);
    QVERIFY2(flushed > written, "the content is flushed after it is written");
    QVERIFY2(renamed > flushed, "the rename comes after the content is on the disk");
    QVERIFY2(folderFlushed > renamed, "the folder is flushed after the rename");
    QCOMPARE(log[folderFlushed], QStringLiteral("fsync <dir>"));
    // Nothing is written to the temporary file once it is flushed.
    QCOMPARE(find(QStringLiteral("write ") + temp, flushed), qsizetype(-1));
}

void ReliabilitySyscallsTest::temporaryFileNeverWider_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("0600") << 0600;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0644") << 0644;
}

void ReliabilitySyscallsTest::temporaryFileNeverWider()
{
    QFETCH(int, mode);
    put(path(), "[Option]\nMessage=secret\n");
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
    IniFile(path()).WriteString(Section, QStringLiteral("Message"), QStringLiteral("another secret"));
    QCOMPARE(readAll(path()), QByteArray("[Option]\nMessage=another secret\n"));

    // The mode of the temporary file as it is created and at every write into it.
    int seen = 0;
    for (const QString &line : calls()) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if ((parts[0] != QLatin1String("create") && parts[0] != QLatin1String("write"))
            || !parts[1].contains(QLatin1String(".tavrix-tmp.")))
            continue;
        const int found = parts[2].toInt(nullptr, 8);
        QVERIFY2((found & ~mode) == 0,
                 qPrintable(QStringLiteral("%1: mode %2 is wider than %3").arg(line).arg(found, 0, 8).arg(mode, 0, 8)));
        if (parts[0] == QLatin1String("write"))
            QCOMPARE(found, mode);
        ++seen;
    }
    QVERIFY2(seen >= 2, "the creation and a write of the temporary file were seen");
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), mode);
}

void ReliabilitySyscallsTest::failedInPlaceWriteLeavesFileWhole_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("limit");
    QTest::addColumn<bool>("failTruncate");
    QTest::addColumn<bool>("noFallocate");
    QTest::addColumn<bool>("fails");

    const QString longer = QStringLiteral("new old message that was here, and then some more");
    QTest::newRow("write fails after 20 bytes") << "new" << QByteArray("20") << false << false << true;
    QTest::newRow("write fails at once") << "new" << QByteArray("0") << false << false << true;
    QTest::newRow("longer text, write fails after 20 bytes") << longer << QByteArray("20") << false << false << true;
    QTest::newRow("shorter text, truncate fails") << "new" << QByteArray() << true << false << true;
    QTest::newRow("no room reserved, write fails after 30 bytes") << longer << QByteArray("30") << false << true << true;
    QTest::newRow("no room reserved, the write goes through") << longer << QByteArray() << false << true << false;
}

void ReliabilitySyscallsTest::failedInPlaceWriteLeavesFileWhole()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, limit);
    QFETCH(bool, failTruncate);
    QFETCH(bool, noFallocate);
    QFETCH(bool, fails);

    // A second hard link: the file is written in place.
    const QByteArray before("[Option]\nMessage=old message that was here\nLong=3\n");
    put(path(), before);
    const QString other = m_folder->filePath(QStringLiteral("shared.ini"));
    QCOMPARE(::link(QFile::encodeName(path()).constData(), QFile::encodeName(other).constData()), 0);

    if (!limit.isEmpty())
        shim("TAVRIX_SHIM_WRITE_LIMIT", limit);
    if (failTruncate)
        shim("TAVRIX_SHIM_FAIL_TRUNCATE", "1");
    if (noFallocate)
        shim("TAVRIX_SHIM_NO_FALLOCATE", "1");
    IniFile ini(path(), QStringLiteral(".\\Tavrix2_0.ini"));
    bool failed = false;
    try {
        ini.WriteString(Section, QStringLiteral("Message"), message);
    } catch (const AppError &error) {
        failed = true;
        QCOMPARE(error.text(), QStringLiteral("Unable to write to .\\Tavrix2_0.ini"));
    }
    clearShim();
    const QStringList log = calls();
    qInfo() << log;
    QCOMPARE(failed, fails);
    if (noFallocate) {
        // No room could be reserved: the new text's tail, past the old end, is written first,
        // so a full disk fails before any old byte changed.
        const QString tail = QStringLiteral("pwrite <dir>/Tavrix2_0.ini %1 at %2")
                                 .arg(("[Option]\nMessage=" + message.toUtf8() + "\nLong=3\n").size() - before.size())
                                 .arg(before.size());
        const qsizetype reserved = log.indexOf(tail);
        QVERIFY2(reserved >= 0, qPrintable(tail));
        for (qsizetype i = 0; i < reserved; ++i)
            QVERIFY2(!log[i].startsWith(QLatin1String("write <dir>/Tavrix2_0.ini"))
                         || log[i] == QLatin1String("write <dir>/Tavrix2_0.ini 644 50"),
                     qPrintable(log[i]));
    }
    const QByteArray after = fails ? before : "[Option]\nMessage=" + message.toUtf8() + "\nLong=3\n";
    QCOMPARE(readAll(path()), after);
    QCOMPARE(readAll(other), after);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void ReliabilitySyscallsTest::unsettledTimesAreNotTrusted()
{
    // On a file system that keeps no change time, a rewrite of the same size whose
    // modification time is put back leaves the file's stamp as it was. A stamp taken within a
    // clock tick of the file's last change is no proof that the file stayed so; one that had
    // settled long before is trusted, and the parse is kept.
    shim("TAVRIX_SHIM_NO_CTIME", "1");
    const QByteArray name = QFile::encodeName(path());
    const auto rewrite = [this](const QByteArray &bytes, const struct timespec &time) {
        ::rewrite(path(), bytes, time);
    };

    // Changed just now: the file's time is the time of the read, give or take a tick. The
    // time is set a minute ahead, so that no delay of a busy machine can let it settle.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec justNow{now.tv_sec + 60, now.tv_nsec};
    rewrite("[Option]\nLong=1\n", justNow);
    const IniFile file(path());
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 1);
    rewrite("[Option]\nLong=2\n", justNow);
    struct stat info {};
    QCOMPARE(::stat(name.constData(), &info), 0);
    QCOMPARE(info.st_ctim.tv_sec, justNow.tv_sec); // the shim hides the change time
    QCOMPARE(info.st_ctim.tv_nsec, justNow.tv_nsec);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 2);

    // Settled long ago: the same stamp is trusted, so the change above was seen through the
    // settled-times check alone.
    const struct timespec longAgo{1000000000, 0};
    rewrite("[Option]\nLong=3\n", longAgo);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
    rewrite("[Option]\nLong=4\n", longAgo);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
}

QStringList ReliabilitySyscallsTest::temporaries() const
{
    return QDir(m_folder->path()).entryList({QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.*")}, QDir::Files | QDir::Hidden);
}

QString ReliabilitySyscallsTest::heldFile() const
{
    for (const QString &line : calls())
        if (line.startsWith(QLatin1String("fsync-held <dir>/")))
            return line.section(QLatin1Char('/'), -1);
    return {};
}

void ReliabilitySyscallsTest::startHeldSave(QProcess &save, const QStringList &launcher, const QByteArray &text)
{
    // unshare and the root it needs may be missing or forbidden in a sandbox: said, not failed.
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("--mount-proc"),
                                            QStringLiteral("--kill-child"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("no PID namespace of its own can be made here (unshare -p: %1)")
                             .arg(probe.error() == QProcess::FailedToStart
                                      ? QStringLiteral("not installed")
                                      : QString::fromLocal8Bit(probe.readAllStandardError()).trimmed())));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVRIX_SHIM_FSYNC_GATE"), gate());
    save.setProcessEnvironment(environment);
    save.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments{QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("--mount-proc"),
                          QStringLiteral("--kill-child")};
    arguments << launcher << QStringLiteral(ONE_SAVE_PATH) << path() << QString::fromLatin1(text);
    save.start(QStringLiteral("unshare"), arguments);
    QVERIFY(save.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!heldFile().isEmpty() || save.state() == QProcess::NotRunning, 60000);
    QVERIFY2(!heldFile().isEmpty(), "the other clock's save reached its fsync");
}

void ReliabilitySyscallsTest::savesInOtherNamespaceKeepEachOther()
{
    // The other clock's writer gets an id that no process has here, as a container's ids often
    // are: a sweep that went by "that process is gone" would take its file mid-save.
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    QVERIFY(pidMax.open(QIODevice::ReadOnly));
    qint64 unused = pidMax.readAll().trimmed().toLongLong() - 1;
    while (unused > 300 && ::kill(pid_t(unused), 0) == 0)
        --unused;
    put(path(), "[Option]\nLong=3\n");
    QProcess other;
    startHeldSave(other,
                  {QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("echo $(($1 - 1)) > /proc/sys/kernel/ns_last_pid; shift; \"$@\""), QStringLiteral("sh"),
                   QString::number(unused)},
                  "[Option]\nLong=5\n");
    const QString held = heldFile();
    qInfo() << "held:" << held;
    const qint64 otherId = held.section(QLatin1Char('.'), -2, -2).toLongLong();
    QVERIFY(otherId > 1);
    if (::kill(pid_t(otherId), 0) == 0 || errno != ESRCH)
        qWarning("the other writer's id %lld could not be pinned to one no process has here", otherId);

    // This clock saves twice while the other one's save is held: the other's file stays.
    for (int value : {7, 8}) {
        IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), value);
        QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=") + QByteArray::number(value) + "\n");
        QCOMPARE(temporaries(), QStringList{held});
    }

    // The other save ends well: its rename finds its file, and nothing is left beside.
    put(gate(), "");
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitStatus(), QProcess::NormalExit);
    QCOMPARE(other.exitCode(), 0);
    QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=5\n"));
    QCOMPARE(temporaries(), QStringList());
}

void ReliabilitySyscallsTest::writerKilledMidSaveLeavesDebris()
{
    // The other clock's writer is the first process of its namespace: its file is named with
    // id 1, which here is a process that always runs. Killed mid-save, it leaves its file, and
    // with the lock gone the next save here removes it.
    put(path(), "[Option]\nLong=3\n");
    QProcess other;
    startHeldSave(other, {}, "[Option]\nLong=5\n");
    const QString held = heldFile();
    QVERIFY2(held.contains(QLatin1String(".tavrix-tmp.1.")), qPrintable(held));
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 7);
    QCOMPARE(temporaries(), QStringList{held});

    other.kill(); // unshare's end kills its namespace
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=7\n"));
    // The kernel lets the lock go as the killed process ends, which follows unshare's end.
    int value = 8;
    QTRY_VERIFY_WITH_TIMEOUT((IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), value++), temporaries().isEmpty()),
                             60000);
    QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=") + QByteArray::number(value - 1) + "\n");
}

void ReliabilitySyscallsTest::noLocksStillSavesAndRemovesNothing()
{
    // On a file system without locks a save cannot lock its temporary file, nor tell another
    // writer's live file from debris: it saves all the same, and removes nothing.
    const QString debris = QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.1.k3x9");
    put(m_folder->filePath(debris), "[Option]\nLong=");
    put(path(), "[Option]\nLong=3\n");
    shim("TAVRIX_SHIM_NO_LOCKS", "1");
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=9\n"));
    QCOMPARE(temporaries(), QStringList{debris});
    const QStringList log = calls();
    QVERIFY2(log.contains(QStringLiteral("flock <dir>/%1 shared").arg(debris)), "the sweep tried the debris' lock");
    QVERIFY2(std::any_of(log.begin(), log.end(),
                         [](const QString &line) {
                             return line.startsWith(QLatin1String("flock <dir>/.Tavrix2_0.ini.tavrix-tmp."))
                                 && line.endsWith(QLatin1String(" exclusive"));
                         }),
             "the save tried to lock its temporary file");

    // Where locks work, the same file is debris.
    qunsetenv("TAVRIX_SHIM_NO_LOCKS");
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 4);
    QCOMPARE(readAll(path()), QByteArray("[Option]\nLong=4\n"));
    QCOMPARE(temporaries(), QStringList());
}

void ReliabilitySyscallsTest::wholeSecondTimesSettleAfterTheirTick()
{
    // On a file system that keeps whole seconds (FAT: even ones) and no change time, a rewrite
    // of the same size within a tick of its clock leaves the file's stamp as it was. Read just
    // after the longest such tick, the stamp is not trusted yet; read later, it is.
    shim("TAVRIX_SHIM_NO_CTIME", "1");
    shim("TAVRIX_SHIM_WHOLE_SECONDS", "1");
    const struct timespec written{1000000000, 500000000}; // shown as 1000000000
    rewrite(path(), "[Option]\nLong=1\n", written);
    const IniFile file(path());
    shim("TAVRIX_SHIM_NOW", "1000000002 50000000");
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 1);
    rewrite(path(), "[Option]\nLong=2\n", written);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 2);

    shim("TAVRIX_SHIM_NOW", "1000000003 0");
    rewrite(path(), "[Option]\nLong=3\n", written);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
    rewrite(path(), "[Option]\nLong=4\n", written);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
}

QTEST_GUILESS_MAIN(ReliabilitySyscallsTest)
#include "tst_reliability_syscalls.moc"
