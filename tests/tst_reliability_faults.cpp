// SPDX-License-Identifier: GPL-3.0-or-later
// Faults while saving: the program killed in the middle of saves, a full disk, the current
// folder deleted under the running program, and a folder where the settings file should be.
// After each fault the file holds a complete set of settings, old or new, never a mix.
#include "platform/ini/ini_file.h"
#include "platform/ini/text_codec.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "support/settings_file.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QThread>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The keys by which the two looks of the save loop differ, as a read gives them back.
QStringList lookOf(const IniFile &file)
{
    QStringList values;
    for (const char *key : {"Message", "OpenFile", "Long", "CBox_V", "CBox_Font", "col_Label"})
        values << file.ReadString(Section, QLatin1String(key), QStringLiteral("<missing>"));
    return values;
}

QStringList look(bool second)
{
    const QString message = second ? QStringLiteral("Второй вид ") : QStringLiteral("First look ");
    return {message.repeated(150).trimmed(),
            second ? QStringLiteral("/tmp/второй") : QStringLiteral("/tmp/first"),
            second ? QStringLiteral("-3") : QStringLiteral("7"),
            second ? QStringLiteral("1") : QStringLiteral("0"),
            second ? QStringLiteral("0") : QStringLiteral("1"),
            second ? QStringLiteral("$00123456") : QStringLiteral("clTeal")};
}

int strayTempFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".Tavrix2_0.ini.*")}, QDir::Files | QDir::Hidden).size();
}

// Gives the settings a look that differs from the defaults in several keys.
void changeLook(TForm1 &form)
{
    ui(form).Edit3_Message->setText(QStringLiteral("Новое сообщение"));
    ui(form).Edit2_Long->setText(QStringLiteral("4"));
    ui(form).CBox_V->setChecked(true);
}

const QByteArray OldFile = "[Option]\nMessage=Старое сообщение\nLong=2\nCBox_Save=1\n";
} // namespace

class ReliabilityFaultsTest : public QObject {
    Q_OBJECT

private slots:
    // Each test ends in the folder it started in, whatever folder it ran in.
    void cleanup();
    void killedWhileSaving();
    void fullDisk_data();
    void fullDisk();
    void currentFolderDeleted();
    void settingsFileIsAFolder();
    void readOnlyFileSurvivesReset();
    void fileOfOtherEditorsSavedUnchanged_data();
    void fileOfOtherEditorsSavedUnchanged();

private:
    const QString m_startFolder = QDir::currentPath();
};

void ReliabilityFaultsTest::cleanup()
{
    QCOMPARE(QDir::currentPath(), m_startFolder);
}

void ReliabilityFaultsTest::killedWhileSaving()
{
#if defined(__SANITIZE_ADDRESS__)
    // Each kill starts the save loop afresh, which the sanitizer makes three times slower;
    // the plain build makes the full count.
    constexpr int Kills = 100;
#else
    constexpr int Kills = 300;
#endif
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Tavrix2_0.ini"));
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("random kill moments from seed %u", seed);

    QSet<QByteArray> contents;
    int strays = 0, killedAfterMs = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        QProcess saver;
        saver.setWorkingDirectory(folder.path());
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(QStringLiteral(SAVE_LOOP_PATH), {});
        QVERIFY2(saver.waitForReadyRead(60000), "the save loop did not start saving");
        QCOMPARE(saver.readLine().trimmed(), QByteArray("saving"));
        const int delay = random.bounded(20000);
        QThread::usleep(delay);
        killedAfterMs += delay / 1000;
        QCOMPARE(::kill(pid_t(saver.processId()), SIGKILL), 0);
        QVERIFY(saver.waitForFinished(10000));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);

        // Complete: every key of the section is there, and the look is one of the two whole.
        const IniFile file(path);
        for (const QString &key : ProgramKeys)
            QVERIFY2(file.ReadString(Section, key, QStringLiteral("<missing>")) != QLatin1String("<missing>"),
                     qPrintable(QStringLiteral("kill %1: %2 is missing").arg(kill).arg(key)));
        const QStringList found = lookOf(file);
        QVERIFY2(found == look(false) || found == look(true),
                 qPrintable(QStringLiteral("kill %1: a mixed look: %2").arg(kill).arg(found.join(QLatin1Char('|')))));
        contents.insert(readAll(path));

        // A kill between the write and the rename can leave the unfinished copy beside the
        // file; it is never read, and the next save, in the next round, removes it: at most
        // the copy of the save just killed is there.
        const int left = strayTempFiles(folder.path());
        QVERIFY2(left <= 1, qPrintable(QStringLiteral("kill %1: %2 unfinished copies").arg(kill).arg(left)));
        strays += left;
    }
    // Only ever the two whole files.
    QCOMPARE(contents.size(), 2);
    // The last one goes with the next save.
    IniFile(path).WriteString(Section, QStringLiteral("Message"), QStringLiteral("last"));
    QCOMPARE(strayTempFiles(folder.path()), 0);
    qInfo("%d kills at 0-20 ms into the saves (%d ms in all), %d unfinished copies left beside "
          "the file, 0 settings lost", Kills, killedAfterMs, strays);
}

void ReliabilityFaultsTest::fullDisk_data()
{
    QTest::addColumn<bool>("tmpfs");
    QTest::addColumn<bool>("linked"); // a second hard link: the file is written in place
    QTest::newRow("tiny tmpfs") << true << false;
    QTest::newRow("file size limit") << false << false;
    QTest::newRow("tiny tmpfs, hard-linked file") << true << true;
    QTest::newRow("file size limit, hard-linked file") << false << true;
}

void ReliabilityFaultsTest::fullDisk()
{
    QFETCH(bool, tmpfs);
    QFETCH(bool, linked);
    QTemporaryDir disk;
    QVERIFY(disk.isValid());
    const QByteArray mountPoint = QFile::encodeName(disk.path());
    if (tmpfs) {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP("this system does not let the test mount a tmpfs");
    }
    auto unmount = qScopeGuard([&] {
        if (tmpfs)
            ::umount2(mountPoint.constData(), MNT_DETACH);
    });

    const QString folder = disk.path() + QStringLiteral("/clock");
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Tavrix2_0.ini");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(OldFile), OldFile.size());
    }
    const QString link = disk.path() + QStringLiteral("/link.ini");
    if (linked)
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);

    WindowsFixture w({.folder = folder});
    TForm1 &form = *w.form1;
    FakeDesktop &fake = w.fake;
    const int &ends = w.programEnds;
    QVERIFY(w.show());
    QCOMPARE(ui(form).Edit3_Message->text(), QStringLiteral("Старое сообщение"));
    changeLook(form);
    // In place the file grows only past the room it already has: a message longer than a
    // page of the file system needs new room.
    const QString message = linked ? QStringLiteral("Новое сообщение ").repeated(127).trimmed()
                                   : QStringLiteral("Новое сообщение");
    ui(form).Edit3_Message->setText(message);

    // Fill the disk to the last byte, or forbid any file to grow past the old one.
    QFile filler(disk.path() + QStringLiteral("/filler"));
    struct rlimit oldLimit {};
    void (*oldHandler)(int) = nullptr;
    if (tmpfs) {
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    } else {
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = oldLimit;
        limit.rlim_cur = rlim_t(OldFile.size());
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }

    form.close();

    if (!tmpfs) {
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        std::signal(SIGXFSZ, oldHandler);
    }
    QCOMPARE(fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to write to .\\Tavrix2_0.ini.")});
    QVERIFY(form.isVisible());
    QCOMPARE(ends, 0);
    QCOMPARE(readAll(path), OldFile);
    QCOMPARE(strayTempFiles(folder), 0);

    // With room again the next close saves the look the window kept.
    QVERIFY(!tmpfs || filler.remove());
    form.close();
    QCOMPARE(ends, 1);
    if (linked)
        QCOMPARE(readAll(link), readAll(path));
    const IniFile file(path);
    QCOMPARE(file.ReadString(Section, QStringLiteral("Message"), {}), message);
    QCOMPARE(file.ReadString(Section, QStringLiteral("Long"), {}), QStringLiteral("4"));
    QCOMPARE(file.ReadString(Section, QStringLiteral("CBox_V"), {}), QStringLiteral("1"));
}

void ReliabilityFaultsTest::currentFolderDeleted()
{
    WindowsFixture w(QTime(14, 0), OldFile);
    QVERIFY(w.show());
    TForm1 &form = *w.form1;
    changeLook(form);
    QVERIFY(QFile::remove(w.settingsPath()));
    QVERIFY(QDir().rmdir(w.folder.path()));

    // The save has nowhere to go: the error, and the window keeps every setting it shows.
    form.close();
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to write to .\\Tavrix2_0.ini.")});
    QVERIFY(form.isVisible());
    QCOMPARE(w.programEnds, 0);
    QCOMPARE(ui(form).Edit3_Message->text(), QStringLiteral("Новое сообщение"));
    QCOMPARE(ui(form).Edit2_Long->text(), QStringLiteral("4"));
    QVERIFY(ui(form).CBox_V->isChecked());

    // The clock runs on, a reset finds no file to delete and loads the defaults, and the
    // window closes once saving is off.
    w.fake.clock.advance(1000);
    ui(form).Timer1Timer();
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("14:00:01"));
    ui(form).Pan2_ResetClick();
    QCOMPARE(ui(form).Edit2_Long->text(), QStringLiteral("6"));
    QVERIFY(!ui(form).CBox_Save->isChecked());
    form.close();
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")).size(), 1);
}

void ReliabilityFaultsTest::settingsFileIsAFolder()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tavrix2_0.ini"));
    QVERIFY(QDir().mkdir(path));
    {
        QFile inside(path + QStringLiteral("/keep"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    }

    WindowsFixture w({.folder = folder.path()});
    TForm1 &form = *w.form1;
    FakeDesktop &fake = w.fake;
    const int &ends = w.programEnds;
    QVERIFY(w.show());
    // Nothing to read: the defaults.
    QCOMPARE(ui(form).Edit3_Message->text(), QStringLiteral("Время истекло !"));
    QVERIFY(fake.messages.texts(QStringLiteral("error")).isEmpty());

    ui(form).CBox_Save->setChecked(true);
    form.close();
    QCOMPARE(fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to write to .\\Tavrix2_0.ini.")});
    QVERIFY(form.isVisible());
    QCOMPARE(ends, 0);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(readAll(path + QStringLiteral("/keep")), QByteArray("kept"));
    QCOMPARE(strayTempFiles(folder.path()), 0);

    // A reset cannot delete a folder, and says nothing of it.
    ui(form).Pan2_ResetClick();
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(fake.messages.texts(QStringLiteral("error")).size(), 1);
    form.close();
    QCOMPARE(ends, 1);
}

void ReliabilityFaultsTest::readOnlyFileSurvivesReset()
{
    const QByteArray stored = "[Option]\r\nMessage=Только чтение\r\nLong=3\r\nCBox_Save=1\r\n";
    WindowsFixture w(QTime(14, 0), stored);
    QCOMPARE(::chmod(QFile::encodeName(w.settingsPath()).constData(), 0444), 0);
    QVERIFY(w.show());
    TForm1 &form = *w.form1;
    ui(form).Edit2_Long->setText(QStringLiteral("8"));
    ui(form).Edit3_Message->setText(QStringLiteral("changed"));

    // The delete fails, for root too, and the load reads the file that is still there; the
    // error box says the file stayed.
    ui(form).Pan1_OptionClick();
    ui(form).PageControl1->setCurrentWidget(ui(form).TSheet_Other);
    QTest::mouseClick(ui(form).Pan2_Reset, Qt::LeftButton);
    QCOMPARE(readAll(w.settingsPath()), stored);
    QCOMPARE(ui(form).Edit3_Message->text(), QStringLiteral("Только чтение"));
    QCOMPARE(ui(form).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(form).CBox_Save->isChecked());
    QCOMPARE(w.fake.messages.texts(QStringLiteral("error")),
             QStringList{QStringLiteral("Unable to delete .\\Tavrix2_0.ini.")});
    QCOMPARE(ui(form).PageControl1->currentWidget(), ui(form).TSheet_Other);
}

// A file the program wrote, passed through other editors, is loaded and saved again with
// nothing changed: not one byte moves.
void ReliabilityFaultsTest::fileOfOtherEditorsSavedUnchanged_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("CR only, Windows-1251") << "\r" << "1251";
    QTest::newRow("CR CR LF, Windows-1251 behind a UTF-8 mark") << "\r\r\n" << "mark+1251";
    QTest::newRow("CR LF, UTF-16 with its mark") << "\r\n" << "utf16";
    QTest::newRow("LF, UTF-8 with one Windows-1251 line") << "\n" << "mixed";
}

void ReliabilityFaultsTest::fileOfOtherEditorsSavedUnchanged()
{
    QFETCH(QString, lineEnd);
    QFETCH(QString, encoding);
    QByteArray original;
    {
        WindowsFixture w;
        QVERIFY(w.show());
        ui(w.form1).CBox_Save->setChecked(true);
        ui(w.form1).Edit3_OpenFile->setText(QStringLiteral("/home/пользователь/будильник.ogg"));
        w.form1->close();
        original = readAll(w.settingsPath());
    }
    QVERIFY(original.startsWith("[Option]\n"));
    QStringList lines = QString::fromUtf8(original).split(QLatin1Char('\n'));
    lines.removeLast();
    QByteArray file;
    if (encoding == QLatin1String("utf16")) {
        file = "\xFF\xFE" + TextCodec::toUtf16(lines.join(lineEnd) + lineEnd, false);
    } else {
        if (encoding == QLatin1String("mark+1251"))
            file = "\xEF\xBB\xBF";
        for (const QString &line : lines) {
            const bool windows = encoding != QLatin1String("mixed") || line.startsWith(QLatin1String("Message="));
            file += (windows ? *TextCodec::toWindows1251(line) : line.toUtf8()) + lineEnd.toLatin1();
        }
    }

    WindowsFixture w(QTime(14, 0), file);
    QVERIFY(w.show());
    QCOMPARE(ui(w.form1).Edit3_Message->text(), QStringLiteral("Время истекло !"));
    QCOMPARE(ui(w.form1).Edit3_OpenFile->text(), QStringLiteral("/home/пользователь/будильник.ogg"));
    QVERIFY(ui(w.form1).CBox_Save->isChecked());
    w.form1->close();
    QCOMPARE(w.programEnds, 1);
    QCOMPARE(readAll(w.settingsPath()), file);
}

QTEST_MAIN(ReliabilityFaultsTest)
#include "tst_reliability_faults.moc"
