// SPDX-License-Identifier: GPL-3.0-or-later
// The settings as a value and the file that keeps them, without a window.
#include "settings/setting_keys.h"
#include "settings/settings_file.h"

#include "support/settings_file.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Each test runs with the working directory switched to a fresh temporary folder, and SettingsFile
// is built with no path, so its load, save and remove are checked through the file at path() in
// that folder.
class SettingsFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // Keeps the working directory from before the tests so that cleanupTestCase can put it back.
    QString m_previousFolder;

    // The file SettingsFile uses, under its own file name, inside the temporary folder that is the
    // working directory.
    QString path() const { return m_folder.filePath(SettingsFile::FileName); }
    void writeFile(const QByteArray &bytes) const
    {
        QFile file(path());
        // Truncate lets a shorter text replace anything written before. A failing QVERIFY here
        // returns only from this helper, not from the calling test.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_previousFolder = QDir::currentPath();
        // This must happen before any test, because SettingsFile finds its file relative to the
        // working directory.
        QVERIFY(QDir::setCurrent(m_folder.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousFolder); }
    // Removing the file after each test means every load starts with no file unless that test
    // wrote one.
    void cleanup() { QFile::remove(path()); }

    void noFileGivesTheDefaults()
    {
        const SettingsFile::Loaded loaded = SettingsFile().load();
        // With no file, load yields the default-built settings and no problems. The field checks
        // that follow pin some of the defaults, so a change to ClockSettings{} shows up here.
        QCOMPARE(loaded.settings, ClockSettings{});
        QVERIFY(loaded.problems.isEmpty());
        QCOMPARE(loaded.settings.message, DefaultMessage);
        QCOMPARE(loaded.settings.time.fontName, QStringLiteral("Times New Roman"));
        QCOMPARE(loaded.settings.shadowDistance, 6);
    }

    void aSaveWritesEveryKeyOnceInOrder()
    {
        SettingsFile().save(ClockSettings{});
        const QString text = QString::fromUtf8(readAll(path()));
        QStringList keys;
        // The optional carriage return accepts either line ending. Bracketed section lines are
        // skipped, and the text before the first '=' of every other line is its key.
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1Char('[')))
                keys << line.section(QLatin1Char('='), 0, 0);
        QStringList table;
        for (const SettingKey &key : settingKeys())
            table << key.name;
        // The whole list must match settingKeys() exactly, so a key that is missing, written twice
        // or out of order fails.
        QCOMPARE(keys, table);
        // The keys the ancestor's files hold come first, in their order.
        QCOMPARE(table.mid(0, ProgramKeys.size()), ProgramKeys);
        // Colours are written by name where the value has one, and check boxes as 1 or 0.
        QVERIFY(text.contains(QStringLiteral("col_Fon=clBtnFace")));
        QVERIFY(text.contains(QStringLiteral("CBox_Top=1")));
    }

    void whatIsSavedLoadsBack()
    {
        ClockSettings changed;
        // A Cyrillic message with a dash, and a path with a space in it, check that text comes
        // back from the file unchanged.
        changed.message = QStringLiteral("Пора — 5 минут");
        changed.openFile = QStringLiteral("/tmp/a b.txt");
        changed.time.fontName = QStringLiteral("DejaVu Sans");
        changed.time.fontSize = 37;
        changed.time.fontColour = Colours::clBlue;
        changed.time.italic = true;
        changed.time.volumeColour = 0x00123456;
        changed.date.fontName = QStringLiteral("Liberation Mono");
        changed.date.bold = false;
        changed.date.strikeOut = true;
        changed.date.volumeColour = Colours::clTeal;
        changed.dateLikeTime = false;
        changed.shadeColour = Colours::clWindowText;
        changed.backgroundColour = Colours::clYellow;
        changed.captionColour = Colours::clPurple;
        changed.shadowDistance = 0;
        changed.systemBackground = false;
        changed.volumeOff = true;
        changed.stayOnTop = false;
        changed.saveOnExit = true;
        SettingsFile().save(changed);
        // Every field above differs from its default, so a field that is not saved, or not loaded,
        // breaks the equality.
        QCOMPARE(SettingsFile().load().settings, changed);
    }

    // A value that cannot be read keeps its key's default, and the rest of the file still loads.
    void unreadableValuesKeepTheirDefaults()
    {
        // Of these lines only col_VT becomes a problem. "big" leaves the size at its default
        // without a report, CBox_Save=1 reads as true, and $00FF00 is read as the hexadecimal
        // value 0x00FF00.
        writeFile("[Option]\ncol_VT=clNoSuchColour\nFontTime_size=big\nCBox_Save=1\n"
                  "FontDate_name=\ncol_Label=$00FF00\n");
        const SettingsFile::Loaded loaded = SettingsFile().load();
        QCOMPARE(loaded.settings.time.volumeColour, ClockSettings{}.time.volumeColour);
        QCOMPARE(loaded.settings.time.fontSize, 50);
        QVERIFY(loaded.settings.saveOnExit);
        QCOMPARE(loaded.settings.captionColour, TColor(0x00FF00));
        // An empty name is kept empty: the window then leaves the stack's name as it was.
        QCOMPARE(loaded.settings.date.fontName, QString());
        // Exactly one problem, even though two values could not be read, and it is prefixed with
        // its key and a colon.
        QCOMPARE(loaded.problems.size(), 1);
        QVERIFY(loaded.problems.first().startsWith(QStringLiteral("col_VT: ")));
    }

    void longFontNamesAreCut()
    {
        // 40 characters are written and the load keeps the first 31.
        writeFile("[Option]\nFontTime_name=" + QByteArray(40, 'N') + "\n");
        QCOMPARE(SettingsFile().load().settings.time.fontName, QString(31, QLatin1Char('N')));
    }

    void removeTakesTheFileAway()
    {
        SettingsFile().save(ClockSettings{});
        QVERIFY(QFile::exists(path()));
        // remove is static and takes away the file in the working directory.
        QVERIFY(SettingsFile::remove());
        QVERIFY(!QFile::exists(path()));
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "tst_settings_file.moc"
