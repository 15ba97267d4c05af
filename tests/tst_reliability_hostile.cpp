// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile input to the running program: odd texts pasted into every edit box, and settings
// files no one should have to read. Each is taken by the rules for invalid text, and no
// setting is lost on the way through a save and the next start.
#include "platform/base/integer_rule.h"
#include "platform/ini/ini_file.h"
#include "platform/text/painted_items.h"
#include "platform/widgets/bevel_panel.h"
#include "platform/widgets/edit_box.h"
#include "settings/setting_keys.h"
#include "support/settings_file.h"
#include "support/windows_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

EditBox *box(TForm1 &form, const QString &name)
{
    return form.findChild<EditBox *>(name);
}

// What a box holds after a paste over its whole text, by the rules of each box.
QString afterPaste(const QString &name, const QString &pasted)
{
    const auto number = [&](int limit) -> std::optional<int> {
        const auto value = IntegerRule::read(pasted.left(2));
        return value && *value <= limit ? value : std::nullopt;
    };
    if (name == QLatin1String("Edit3_Hour"))
        return number(23) ? pasted.left(2) : QStringLiteral("12");
    if (name == QLatin1String("Edit3_Minut"))
        return number(59) ? pasted.left(2) : QStringLiteral("00");
    if (name == QLatin1String("Edit2_Long"))
        return number(9) ? pasted.left(2) : QStringLiteral("9");
    return pasted.left(128);
}

// A stored text reads back on one line, without the blanks around it.
QString storedAs(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    while (text.startsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\t')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\t')))
        text.chop(1);
    return text;
}

QStringList linesOf(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Starts the windows on a settings file and says how long the start (with the writing of the
// file) and a load of the settings on its own took.
std::unique_ptr<WindowsFixture> startOn(const QByteArray &file, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    auto windows = std::make_unique<WindowsFixture>(QTime(14, 0), file);
    const qint64 start = clock.restart();
    ui(windows->form1).FormActivate();
    qInfo("%s (%lld bytes): start %lld ms, load %lld ms", what, qint64(file.size()), start, clock.elapsed());
    return windows;
}
} // namespace

class ReliabilityHostileTest : public QObject {
    Q_OBJECT

private slots:
    void pasteIntoEditBox_data();
    void pasteIntoEditBox();
    void binaryGarbage();
    void hugeValue();
    void hundredThousandKeys();
    void carriageReturnsOnly();
    void lineBreakInValueStaysOnItsLine();
    void fileChangedAfterReadIsReadAgain();
};

void ReliabilityHostileTest::pasteIntoEditBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pasted");
    const QList<std::pair<const char *, QString>> texts{
        {"10,000 letters", QString(10000, QLatin1Char('W'))},
        {"10,000 digits", QString(10000, QLatin1Char('9'))},
        {"control characters", QStringLiteral("\x01\x02\t\x1b\x7f\b\f")},
        {"NUL", QString::fromUtf8("a\0b", 3)},
        {"emoji", QStringLiteral("⏰ 😀👍🏽 🇺🇦")},
        {"right to left", QStringLiteral("שלום עולם مرحبا \u202Ereversed")},
        {"lines that look like keys", QStringLiteral("first\nCBox_V=1\r\n[Other]\nLong=0\n")},
    };
    for (const char *name : {"Edit3_Hour", "Edit3_Minut", "Edit3_Message", "Edit3_OpenFile", "Edit2_Long"})
        for (const auto &[what, text] : texts)
            QTest::addRow("%s, %s", name, what) << QString::fromLatin1(name) << text;
}

void ReliabilityHostileTest::pasteIntoEditBox()
{
    QFETCH(QString, name);
    QFETCH(QString, pasted);
    auto w = std::make_unique<WindowsFixture>();
    QVERIFY(w->show());
    TForm1 &form = *w->form1;
    ui(form).CBox_OpenFile->setChecked(true);
    ui(form).CBox_Save->setChecked(true);
    ui(form).Pan1_OptionClick();
    EditBox *edit = box(form, name);
    QVERIFY(edit);
    ui(form).PageControl1->setCurrentWidget(edit->parentWidget());
    QVERIFY(edit->isEnabled());
    const QString messageBefore = ui(form).Edit3_Message->text();

    edit->setFocus();
    edit->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), afterPaste(name, pasted));

    // The clock runs on and paints the odd text.
    w->fake.clock.advance(1000);
    ui(form).Timer1Timer();
    QCoreApplication::processEvents();
    QCOMPARE(ui(form).Lab1_Time_Number->text(), QStringLiteral("14:00:01"));
    QVERIFY(w->fake.messages.texts(QStringLiteral("error")).isEmpty());

    // Through a save and the next start, the text comes back on its own line, and every other
    // setting as it was.
    const QString message = ui(form).Edit3_Message->text();
    const QString openFile = ui(form).Edit3_OpenFile->text();
    const QString distance = ui(form).Edit2_Long->text();
    form.close();
    QCOMPARE(w->programEnds, 1);
    const QByteArray file = readAll(w->settingsPath());
    QCOMPARE(linesOf(file).size(), 1 + qsizetype(settingKeys().size()));
    w.reset();

    auto next = startOn(file, "the saved file");
    QVERIFY(next->fake.messages.texts(QStringLiteral("error")).isEmpty());
    QCOMPARE(ui(next->form1).Edit3_Message->text(), storedAs(message));
    QCOMPARE(ui(next->form1).Edit3_OpenFile->text(), storedAs(openFile));
    QCOMPARE(ui(next->form1).Edit2_Long->text(), distance);
    QVERIFY(!ui(next->form1).CBox_V->isChecked());
    QVERIFY(ui(next->form1).CBox_Font->isChecked());
    QVERIFY(ui(next->form1).CBox_Save->isChecked());
    if (name != QLatin1String("Edit3_Message"))
        QCOMPARE(ui(next->form1).Edit3_Message->text(), messageBefore);
}

void ReliabilityHostileTest::binaryGarbage()
{
    QRandomGenerator random(20261213);
    QByteArray garbage(1 << 20, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
    auto w = startOn(garbage, "1 MB of random bytes");
    QVERIFY(w->show());
    // Nothing in it reads as the section: the defaults, silently.
    QVERIFY(w->fake.messages.shown.isEmpty());
    QCOMPARE(ui(w->form1).Edit3_Message->text(), DefaultMessage);
    QCOMPARE(ui(w->form1).Edit2_Long->text(), QStringLiteral("6"));

    // A save adds the section after the garbage, which stays as it was.
    ui(w->form1).CBox_Save->setChecked(true);
    ui(w->form1).Edit2_Long->setText(QStringLiteral("2"));
    w->form1->close();
    const QByteArray saved = readAll(w->settingsPath());
    QVERIFY(saved.startsWith(garbage));
    QCOMPARE(IniFile(w->settingsPath()).ReadString(Section, QStringLiteral("Long"), {}), QStringLiteral("2"));
}

void ReliabilityHostileTest::hugeValue()
{
    QByteArray file = "[Option]\nMessage=";
    file += QByteArray(50 * 1024 * 1024, 'A');
    file += "\nLong=3\nCBox_V=1\n";
    auto w = startOn(file, "a 50 MB message");
    QVERIFY(w->show());
    QVERIFY(w->fake.messages.shown.isEmpty());
    // Cut to the longest value a read gives; the later keys are read as usual.
    QCOMPARE(ui(w->form1).Edit3_Message->text(), QString(IniFile::MaxValueLength, QLatin1Char('A')));
    QCOMPARE(ui(w->form1).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(w->form1).CBox_V->isChecked());
}

void ReliabilityHostileTest::hundredThousandKeys()
{
    QByteArray file = "[Option]\n";
    for (int i = 0; i < 100000; ++i)
        file += "Key" + QByteArray::number(i) + '=' + QByteArray::number(i) + '\n';
    file += "Long=3\nCBox_V=1\nCBox_Save=1\n";
    auto w = startOn(file, "100,000 keys");
    QVERIFY(w->show());
    QVERIFY(w->fake.messages.shown.isEmpty());
    QCOMPARE(ui(w->form1).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(w->form1).CBox_V->isChecked());

    // The save keeps every foreign key and adds the program's own after the last entry.
    QElapsedTimer clock;
    clock.start();
    w->form1->close();
    qInfo("save into 100,000 keys: %lld ms", clock.elapsed());
    QCOMPARE(w->programEnds, 1);
    const QStringList lines = linesOf(readAll(w->settingsPath()));
    QCOMPARE(lines.size(), 1 + 100000 + qsizetype(settingKeys().size()));
    QCOMPARE(lines[100000], QStringLiteral("Key99999=99999"));
    QVERIFY(lines.contains(QStringLiteral("Long=3")));
}

void ReliabilityHostileTest::carriageReturnsOnly()
{
    // Old Mac editors end each line with a carriage return alone: every key is found, and a
    // save keeps those line ends, its new lines included.
    const QByteArray file = "[Option]\rMessage=Привет\rLong=3\rCBox_V=1\r";
    auto w = startOn(file, "carriage returns only");
    QVERIFY(w->show());
    QVERIFY(w->fake.messages.shown.isEmpty());
    QCOMPARE(ui(w->form1).Edit3_Message->text(), QStringLiteral("Привет"));
    QCOMPARE(ui(w->form1).Edit2_Long->text(), QStringLiteral("3"));
    QVERIFY(ui(w->form1).CBox_V->isChecked());

    ui(w->form1).CBox_Save->setChecked(true);
    ui(w->form1).Edit2_Long->setText(QStringLiteral("5"));
    w->form1->close();
    const QByteArray saved = readAll(w->settingsPath());
    QVERIFY(saved.startsWith("[Option]\rMessage=Привет\rLong=5\rCBox_V=1\r"));
    QVERIFY(!saved.contains('\n'));
    QCOMPARE(saved.count('\r'), 1 + qsizetype(settingKeys().size()));
    w.reset();
    auto next = startOn(saved, "the saved file");
    QCOMPARE(ui(next->form1).Edit2_Long->text(), QStringLiteral("5"));
    QCOMPARE(ui(next->form1).Edit3_Message->text(), QStringLiteral("Привет"));
}

void ReliabilityHostileTest::lineBreakInValueStaysOnItsLine()
{
    // Written straight into the engine, as the font dialog or a paste could hand it a text.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tavrix2_0.ini"));
    IniFile file(path);
    file.WriteString(Section, QStringLiteral("Message"), QStringLiteral("Wake\r\n[Other]\nLong=0"));
    file.WriteString(Section, QStringLiteral("Long"), QStringLiteral("4"));
    QCOMPARE(readAll(path), QByteArray("[Option]\nMessage=Wake  [Other] Long=0\nLong=4\n"));
    QCOMPARE(file.ReadString(Section, QStringLiteral("Long"), {}), QStringLiteral("4"));
}

void ReliabilityHostileTest::fileChangedAfterReadIsReadAgain()
{
    // A file last changed long ago is parsed once for many reads; a change in place that
    // keeps its size, or only its times, still reaches the next read.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tavrix2_0.ini"));
    const QByteArray name = QFile::encodeName(path);
    auto put = [&](const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite)); // in place: the same file, not a new one
        QCOMPARE(file.write(bytes), bytes.size());
    };
    put("[Option]\nLong=1\n");
    const struct timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), longAgo, 0), 0);

    const IniFile file(path);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 1);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 1);
    put("[Option]\nLong=2\n");
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 2);

    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), longAgo, 0), 0);
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 2);
    put("[Option]\nLong=3\n");
    QCOMPARE(::utimensat(AT_FDCWD, name.constData(), longAgo, 0), 0); // the old times put back
    QCOMPARE(file.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
}

QTEST_MAIN(ReliabilityHostileTest)
#include "tst_reliability_hostile.moc"
