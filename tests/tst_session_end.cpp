// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session: real signals raised in the process and the session
// manager's order to end, each reaching the real windows through the real event loop. The
// session end saves the look when asked for, shows no note and no box, says on standard error
// that an armed alarm will not ring, and leaves the event loop at once.
#include "app/session_end.h"
#include "platform/desktop/desktop_services.h"
#include "platform/desktop/unix_signals.h"
#include "platform/widgets/edit_box.h"
#include "support/alarm_steps.h"
#include "support/settings_file.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryFile>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What the process writes to standard error while this lives.
class StderrCapture {
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        return QString::fromLocal8Bit(readAll(m_file.fileName()));
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

constexpr int LoopTimedOut = 99;

// Runs the application's real event loop, starting with `action`; returns the loop's exit
// code, LoopTimedOut when nothing ended it within ten seconds.
int runEventLoop(const std::function<void()> &action)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(LoopTimedOut); });
    limit.start(10000);
    QTimer::singleShot(0, qApp, action);
    return QCoreApplication::exec();
}

void arm(TForm1 *form, const QString &hour, const QString &minute)
{
    ui(form).Edit3_Hour->setText(hour);
    ui(form).Edit3_Minut->setText(minute);
    ui(form).Pan3_AlarmClick();
}

// The end the X session manager orders: Qt's session management hands it to the
// application as this event.
void sessionManagerEndsTheSession()
{
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

bool hasLine(const QByteArray &file, const QByteArray &line)
{
    return file.split('\n').contains(line) || file.split('\n').contains(line + '\r');
}
} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signalsEndTheSession_data();
    void signalsEndTheSession();
    void sessionManagerEndsAtOnce();
    void fileChoiceQueuedAtTheEndOpensNothing();
    void signalWhileTheFileDialogIsOpen();
    void nothingSavedWhenNotAsked();
    void failedSaveGoesToStandardError();
    void endBeforeTheStartCompletes();
    void ownEndIsNoSessionEnd_data();
    void ownEndIsNoSessionEnd();
    void signalDuringTheClosingSaveEndsByIt_data();
    void signalDuringTheClosingSaveEndsByIt();
    void processExitSavesTheValue();
    void firingCutShortOpensNothing();
    void ignoredHangupStaysIgnored();
    void watcherReportsEachSignalAndRestoresHandlers();
    void restartCommand_data();
    void restartCommand();
};

void SessionEndTest::initTestCase()
{
    // As in the program: the main window's close while armed only hides it.
    QApplication::setQuitOnLastWindowClosed(false);
}

void SessionEndTest::signalsEndTheSession_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<bool>("hidden");
    const QList<QPair<int, QString>> signalNames{
        {SIGTERM, QStringLiteral("SIGTERM")}, {SIGHUP, QStringLiteral("SIGHUP")}, {SIGINT, QStringLiteral("SIGINT")}};
    for (const auto &[number, name] : signalNames) {
        QTest::addRow("%s shown idle", qPrintable(name)) << number << name << false << false;
        QTest::addRow("%s shown armed", qPrintable(name)) << number << name << true << false;
        QTest::addRow("%s hidden armed", qPrintable(name)) << number << name << true << true;
    }
}

void SessionEndTest::signalsEndTheSession()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);
    QFETCH(bool, armed);
    QFETCH(bool, hidden);

    WindowsFixture w(QTime(6, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    ui(form).CBox_Save->setChecked(true);
    ui(form).Edit2_Long->setText(QStringLiteral("3"));
    if (armed)
        arm(form, QStringLiteral("7"), QStringLiteral("5"));
    if (hidden) {
        form->close();
        QVERIFY(!form->isVisible());
        // The look is saved again at the session end, with what changed since.
        ui(form).Edit2_Long->setText(QStringLiteral("4"));
    }
    const qsizetype boxesBefore = w.fake.messages.shown.size();

    StderrCapture errors;
    const int code = runEventLoop([signalNumber] { ::raise(signalNumber); });
    const QString written = errors.text();

    QCOMPARE(code, 0);
    QCOMPARE(sessionEnd.endingSignal(), signalNumber);
    QVERIFY(form->sessionEnded());
    QVERIFY(hasLine(readAll(w.settingsPath()), hidden ? "Long=4" : "Long=3"));
    QCOMPARE(w.fake.messages.shown.size(), boxesBefore);
    QCOMPARE(w.programEnds, 0);
    // Not closed: a shown window stays as it was until the program is gone.
    QCOMPARE(form->isVisible(), !hidden);
    QVERIFY(!ui(form).Timer2->isActive());
    QVERIFY(!ui(form).Timer3->isActive());
    if (armed)
        QCOMPARE(written, QStringLiteral("tavrix: %1 ended the session: the alarm set for 7:5 will not ring\n").arg(name));
    else
        QCOMPARE(written, QString());
}

void SessionEndTest::sessionManagerEndsAtOnce()
{
    WindowsFixture w(QTime(6, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    ui(form).CBox_Save->setChecked(true);
    ui(form).Edit2_Long->setText(QStringLiteral("2"));
    arm(form, QStringLiteral("19"), QStringLiteral("09"));

    StderrCapture errors;
    const int code = runEventLoop(sessionManagerEndsTheSession);
    const QString written = errors.text();

    // A close of the window would show "Будильник прозвенит в 19:09" and wait for its OK.
    QCOMPARE(code, 0);
    QVERIFY(w.fake.messages.shown.isEmpty());
    QVERIFY(form->isVisible());
    QCOMPARE(w.programEnds, 0);
    QCOMPARE(sessionEnd.endingSignal(), 0);
    QVERIFY(hasLine(readAll(w.settingsPath()), "Long=2"));
    QCOMPARE(written, QStringLiteral("tavrix: the session manager ended the session: the alarm set for "
                                     "19:09 will not ring\n"));
}

void SessionEndTest::fileChoiceQueuedAtTheEndOpensNothing()
{
    // The file button's click opens its dialog from the event loop; the session ends before
    // the loop gets there. A modal dialog opened then would hold the ended program open.
    WindowsFixture w(QTime(6, 0, 0));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    ui(form).CBox_OpenFile->setChecked(true);

    const int code = runEventLoop([form] {
        ui(form).SBut_OpenFile->click();
        sessionManagerEndsTheSession();
    });
    QCOMPARE(code, 0);
    QVERIFY(form->sessionEnded());
    QCOMPARE(w.fake.dialogs.fileSeeds.size(), 0);
}

void SessionEndTest::signalWhileTheFileDialogIsOpen()
{
    // The real file dialog stands open in its own loop when the signal comes: the session
    // still ends at once, and the dialog takes no file into the box.
    QtDialogs dialogs;
    WindowsFixture w({.time = QTime(6, 0, 0), .dialogs = &dialogs});
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).Edit3_OpenFile->setText(QStringLiteral("/tmp/before.txt"));
    bool raised = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QFileDialog *dialog : form->findChildren<QFileDialog *>())
            if (dialog->isVisible() && !raised) {
                raised = true;
                ::raise(SIGTERM);
            }
    });
    watch.start(20);

    const int code = runEventLoop([form] { ui(form).SBut_OpenFile->click(); });
    QVERIFY(raised);
    QCOMPARE(code, 0);
    QCOMPARE(sessionEnd.endingSignal(), SIGTERM);
    QVERIFY(form->sessionEnded());
    QCOMPARE(ui(form).Edit3_OpenFile->text(), QStringLiteral("/tmp/before.txt"));
}

void SessionEndTest::nothingSavedWhenNotAsked()
{
    WindowsFixture w;
    QVERIFY(w.show());
    SessionEnd sessionEnd(w.form1.get());
    ui(w.form1).Edit2_Long->setText(QStringLiteral("3"));

    QCOMPARE(runEventLoop([] { ::raise(SIGTERM); }), 0);
    QVERIFY(!QFileInfo::exists(w.settingsPath()));
    QVERIFY(w.fake.messages.shown.isEmpty());
}

// A signal that comes before the options pages are made ends the clock all the same; the
// stored settings are not written again, as nothing changed since they were read.
void SessionEndTest::endBeforeTheStartCompletes()
{
    const QByteArray stored("[Option]\r\nLong = 3\r\nCBox_Save=1\r\n");
    WindowsFixture w({.settingsFile = stored, .startCompleted = false});
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    int ends = 0;
    form->setEndSessionHandler([&] { ++ends; });

    form->sessionEnd(QStringLiteral("SIGTERM ended the session"));
    QCOMPARE(ends, 1);
    QVERIFY(form->sessionEnded());
    QFile file(w.settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), stored);
    QVERIFY(w.fake.messages.shown.isEmpty());
}

void SessionEndTest::failedSaveGoesToStandardError()
{
    const QByteArray file("[Option]\r\nLong=3\r\nCBox_Save=1\r\n");
    WindowsFixture w(QTime(14, 0), file);
    const QByteArray name = QFile::encodeName(w.settingsPath());
    QCOMPARE(::chmod(name.constData(), 0444), 0);
    QVERIFY(w.show());
    SessionEnd sessionEnd(w.form1.get());
    ui(w.form1).Edit2_Long->setText(QStringLiteral("5"));

    StderrCapture errors;
    const int code = runEventLoop([] { ::raise(SIGHUP); });
    const QString written = errors.text();
    ::chmod(name.constData(), 0644);

    QCOMPARE(code, 0);
    QVERIFY(w.fake.messages.shown.isEmpty());
    QCOMPARE(written, QStringLiteral("tavrix: Unable to write to .\\Tavrix2_0.ini.\n"));
    QCOMPARE(readAll(w.settingsPath()), file);
}

void SessionEndTest::ownEndIsNoSessionEnd_data()
{
    QTest::addColumn<bool>("byFiring");
    QTest::newRow("close while idle") << false;
    QTest::newRow("firing in hidden running") << true;
}

// The program's own end goes through the same quit as the session manager's: it is no
// session end, and an alarm that rang is not said to be lost.
void SessionEndTest::ownEndIsNoSessionEnd()
{
    QFETCH(bool, byFiring);
    WindowsFixture w(QTime(6, 59, 59));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    form->setEndProgramHandler([&w] {
        ++w.programEnds;
        QCoreApplication::quit();
    });
    if (byFiring) {
        arm(form, QStringLiteral("7"), QStringLiteral("0"));
        form->close();
        w.fake.clock.advance(1000);
    }

    StderrCapture errors;
    const int code = runEventLoop([&] {
        if (byFiring)
            ui(form).Timer3Timer();
        else
            form->close();
    });
    QCOMPARE(code, 0);
    QCOMPARE(errors.text(), QString());
    QCOMPARE(w.programEnds, 1);
    QVERIFY(!form->sessionEnded());
}

void SessionEndTest::signalDuringTheClosingSaveEndsByIt_data()
{
    QTest::addColumn<bool>("loopRuns");
    QTest::newRow("the loop ends before it reads the signal") << false;
    QTest::newRow("the loop reads it while it ends") << true;
}

// Esc saves and ends the program; a SIGTERM that comes meanwhile waits in the watcher's pipe.
// The program still ends by that signal, with one save, and no session end on top.
void SessionEndTest::signalDuringTheClosingSaveEndsByIt()
{
    QFETCH(bool, loopRuns);
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    form->setEndProgramHandler([&w] {
        ++w.programEnds;
        QCoreApplication::quit();
    });
    ui(form).CBox_Save->setChecked(true);
    ui(form).Edit2_Long->setText(QStringLiteral("3"));
    const auto closeAsTheSignalComes = [form] {
        ::raise(SIGTERM);
        form->close();
    };
    StderrCapture errors;
    if (loopRuns)
        QCOMPARE(runEventLoop(closeAsTheSignalComes), 0);
    else
        closeAsTheSignalComes();
    QCOMPARE(sessionEnd.endingSignal(), SIGTERM);
    QCOMPARE(w.programEnds, 1);
    QVERIFY(!form->sessionEnded());
    QCOMPARE(errors.text(), QString());
    QVERIFY(hasLine(readAll(w.settingsPath()), "Long=3"));
}

// The toolkit ends the process by exit() when its display is gone: the settings value, kept
// as the controls changed, is saved then, once, when asked for and not saved already.
void SessionEndTest::processExitSavesTheValue()
{
    WindowsFixture w;
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    form->saveAtProcessExit();
    QVERIFY(!QFile::exists(w.settingsPath()));

    QTest::mouseClick(ui(form).CBox_Save, Qt::LeftButton);
    ui(form).Edit3_Message->setFocus();
    ui(form).Edit3_Message->selectAll();
    QTest::keyClicks(ui(form).Edit3_Message, QStringLiteral("typed last"));
    form->saveAtProcessExit();
    QVERIFY(hasLine(readAll(w.settingsPath()), "Message=typed last"));

    // Saved at the close, the same value is not written again.
    form->saveSettings();
    QFile::remove(w.settingsPath());
    form->saveAtProcessExit();
    QVERIFY(!QFile::exists(w.settingsPath()));
    // Changed since, it is.
    QTest::keyClicks(ui(form).Edit3_Message, QStringLiteral("!"));
    form->saveAtProcessExit();
    QVERIFY(hasLine(readAll(w.settingsPath()), "Message=typed last!"));
}

void SessionEndTest::firingCutShortOpensNothing()
{
    WindowsFixture w(QTime(6, 59, 59));
    QVERIFY(w.show());
    TForm1 *form = w.form1.get();
    SessionEnd sessionEnd(form);
    ui(form).Edit3_OpenFile->setText(makeFile(w));
    ui(form).CBox_OpenFile->setChecked(true);
    arm(form, QStringLiteral("7"), QStringLiteral("0"));
    // The session ends while the alarm's box is open: its nested loop handles the signal.
    w.fake.messages.whileOpen = [form](const FakeMessageBoxes::Shown &box) {
        if (box.kind != QLatin1String("information"))
            return;
        ::raise(SIGTERM);
        QTRY_VERIFY(form->sessionEnded());
    };

    StderrCapture errors;
    const int code = runEventLoop([&w] { tick(w); });
    QCOMPARE(code, 0);
    QCOMPARE(w.fake.messages.texts(QStringLiteral("information")).size(), 1);
    QVERIFY(w.fake.shell.openedPaths.isEmpty());
    QCOMPARE(w.fake.beeper.beeps, 1); // the bell's tick, not the two beeps of the file action
    // It has rung: the line says so, and promises nothing about a ring to come.
    QVERIFY(errors.text().contains(QStringLiteral("ended the session while the alarm set for 7:0 was ringing")));
    QVERIFY(!errors.text().contains(QStringLiteral("will not ring")));
}

void SessionEndTest::ignoredHangupStaysIgnored()
{
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &previous);
    {
        WindowsFixture w;
        QVERIFY(w.show());
        SessionEnd sessionEnd(w.form1.get());
        // The hangup comes first, but nohup's choice holds: only the SIGTERM after it ends.
        const int code = runEventLoop([] {
            ::raise(SIGHUP);
            ::raise(SIGTERM);
        });
        QCOMPARE(code, 0);
        QCOMPARE(sessionEnd.endingSignal(), SIGTERM);
    }
    struct sigaction now {};
    ::sigaction(SIGHUP, nullptr, &now);
    QVERIFY(now.sa_handler == SIG_IGN);
    ::sigaction(SIGHUP, &previous, nullptr);
}

namespace {
volatile sig_atomic_t formerHandlerRan = 0;
extern "C" void formerHandler(int) { formerHandlerRan = 1; }
} // namespace

void SessionEndTest::watcherReportsEachSignalAndRestoresHandlers()
{
    struct sigaction former {}, previous {};
    former.sa_handler = formerHandler;
    ::sigaction(SIGINT, &former, &previous);
    {
        UnixSignals watcher({SIGTERM, SIGINT});
        QCOMPARE(watcher.caught(), (std::vector<int>{SIGTERM, SIGINT}));
        QList<int> received;
        connect(&watcher, &UnixSignals::received, [&received](int number) { received << number; });
        ::raise(SIGINT);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        QVERIFY(received.isEmpty()); // nothing runs inside the handler
        QTRY_COMPARE(received, (QList<int>{SIGINT, SIGTERM, SIGINT}));
        QCOMPARE(formerHandlerRan, 0);
    }
    ::raise(SIGINT);
    QCOMPARE(formerHandlerRan, 1);
    ::sigaction(SIGINT, &previous, nullptr);
}

void SessionEndTest::restartCommand_data()
{
    QTest::addColumn<QStringList>("proposed");
    QTest::addColumn<QStringList>("expected");
    const QString program = QStringLiteral("/opt/часы с пробелом/tavrix");
    QTest::newRow("started by a relative path")
        << QStringList{"./tavrix", "-session", "10abc_1700000000_1"}
        << QStringList{program, "-session", "10abc_1700000000_1"};
    QTest::newRow("started by name, with its own name")
        << QStringList{"tavrix", "-session", "id_key", "-name", "tavrix"}
        << QStringList{program, "-session", "id_key", "-name", "tavrix"};
    QTest::newRow("nothing proposed") << QStringList{} << QStringList{program};
}

void SessionEndTest::restartCommand()
{
    QFETCH(QStringList, proposed);
    QFETCH(QStringList, expected);
    QCOMPARE(SessionEnd::restartCommand(proposed, QStringLiteral("/opt/часы с пробелом/tavrix")), expected);
}

QTEST_MAIN(SessionEndTest)
#include "tst_session_end.moc"
