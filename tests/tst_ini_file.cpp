// The INI engine on byte fixtures: the read rules, writes that change only their own line,
// encodings, and the whole-file replacement with its failures.
#include "platform/app_error.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {
const QString Section = QStringLiteral("Option");
const QString DefaultMessage = QStringLiteral("Время истекло !");

QByteArray windows1251(const QString &text)
{
    return *TextCodec::toWindows1251(text);
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}
} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readLongValueIsCut();

    void writeString_data();
    void writeString();
    void writeIntegerAndBool();
    void newFileHoldsKeysInWritingOrder();
    void defaultMessageRoundTrips_data();
    void defaultMessageRoundTrips();

    void updateReachesFileOnlyAtEnd();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void failedUpdateWritesNothing();
    void missingFolderFails();
    void pathThatIsAFolder();
    void permissionsKept();
    void symlinkStaysLink();
    void danglingSymlinkCreatesTarget();
    void deleteFile();

private:
    QString path() const { return m_folder->filePath(QStringLiteral("Tavrix2_0.ini")); }
    void put(const QByteArray &bytes) const;
    QByteArray bytes() const;
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestIniFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestIniFile::put(const QByteArray &bytes) const
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestIniFile::bytes() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList TestIniFile::folderEntries() const
{
    return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file at all
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString dflt = QStringLiteral("<default>");
    QTest::newRow("plain") << QByteArray("[Option]\nMessage=hello\n") << "Message" << "hello";
    QTest::newRow("no file") << QByteArray() << "Message" << dflt;
    QTest::newRow("empty file") << QByteArray("") << "Message" << dflt;
    QTest::newRow("no section") << QByteArray("[Other]\nMessage=hello\n") << "Message" << dflt;
    QTest::newRow("no key") << QByteArray("[Option]\nLong=3\n") << "Message" << dflt;
    QTest::newRow("key before any section") << QByteArray("Message=hello\n[Option]\n") << "Message" << dflt;
    QTest::newRow("key of the next section") << QByteArray("[Option]\n[Other]\nMessage=x\n") << "Message" << dflt;
    QTest::newRow("section case") << QByteArray("[OPTION]\nMessage=hello\n") << "Message" << "hello";
    QTest::newRow("key case") << QByteArray("[option]\nmESSAGE=hello\n") << "Message" << "hello";
    QTest::newRow("blanks around section name") << QByteArray("  [ Option ]  \nLong=4\n") << "Long" << "4";
    QTest::newRow("blanks around key and value")
        << QByteArray("[Option]\n \tMessage \t= \t two  words \t\n") << "Message" << "two  words";
    QTest::newRow("empty value is not the default") << QByteArray("[Option]\nMessage=\n") << "Message" << "";
    QTest::newRow("only blanks after =") << QByteArray("[Option]\nMessage=   \n") << "Message" << "";
    QTest::newRow("line without =") << QByteArray("[Option]\nMessage\n") << "Message" << dflt;
    QTest::newRow("first = splits") << QByteArray("[Option]\nMessage=a=b\n") << "Message" << "a=b";
    QTest::newRow("no quoting or escapes")
        << QByteArray("[Option]\nOpenFile=\"C:\\x\\n\"\n") << "OpenFile" << "\"C:\\x\\n\"";
    QTest::newRow("duplicate key: first")
        << QByteArray("[Option]\nLong=1\nLong=2\n") << "Long" << "1";
    QTest::newRow("duplicate section: first")
        << QByteArray("[Option]\nLong=1\n[option]\nLong=2\nMessage=x\n") << "Long" << "1";
    QTest::newRow("duplicate section: later one not searched")
        << QByteArray("[Option]\nLong=1\n[option]\nMessage=x\n") << "Message" << dflt;
    QTest::newRow("comment line is no key")
        << QByteArray("[Option]\n;Message=hidden\n  ; Long=3\n") << "Message" << dflt;
    QTest::newRow("CRLF") << QByteArray("[Option]\r\nMessage=hello\r\n") << "Message" << "hello";
    QTest::newRow("last line without newline") << QByteArray("[Option]\nMessage=hello") << "Message" << "hello";
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF[Option]\nLong=5\n") << "Long" << "5";
    QTest::newRow("UTF-8 Cyrillic")
        << QByteArray("[Option]\nMessage=" + utf8(DefaultMessage) + "\n") << "Message" << DefaultMessage;
    QTest::newRow("Windows-1251 Cyrillic")
        << QByteArray("[Option]\r\nMessage=" + windows1251(DefaultMessage) + "\r\n") << "Message" << DefaultMessage;
    QTest::newRow("UTF-8 cut short is Windows-1251")
        << QByteArray("[Option]\nMessage=\xD0\n") << "Message" << QStringLiteral("Р");
    QTest::newRow("overlong UTF-8 form is Windows-1251")
        << QByteArray("[Option]\nMessage=\xC0\xAF\n") << "Message" << QStringLiteral("АЇ");
    QTest::newRow("UTF-8 surrogate is Windows-1251")
        << QByteArray("[Option]\nMessage=\xED\xA0\x80\n") << "Message" << QStringLiteral("н\u00A0Ђ");
    QTest::newRow("Windows-1251 elsewhere in the file")
        << QByteArray(";" + windows1251(QStringLiteral("Настройки")) + "\n[Option]\nOpenFile=C:\\\n")
        << "OpenFile" << "C:\\";
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    if (!file.isNull())
        put(file);
    const IniFile ini(path());
    QCOMPARE(ini.ReadString(Section, key, QStringLiteral("<default>")), expected);
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value"); // null: no key
    QTest::addColumn<int>("expected");

    QTest::newRow("missing") << QByteArray() << 6;
    QTest::newRow("decimal") << QByteArray("15") << 15;
    QTest::newRow("negative") << QByteArray("-3") << -3;
    QTest::newRow("plus") << QByteArray("+4") << 4;
    QTest::newRow("hex $") << QByteArray("$10") << 16;
    QTest::newRow("hex 0x") << QByteArray("0x1") << 1;
    QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("blanks dropped") << QByteArray("  7  ") << 7;
    QTest::newRow("empty") << QByteArray("") << 6;
    QTest::newRow("word") << QByteArray("six") << 6;
    QTest::newRow("trailing letter") << QByteArray("7a") << 6;
    QTest::newRow("lone sign") << QByteArray("-") << 6;
    QTest::newRow("too big") << QByteArray("2147483648") << 6;
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    put(value.isNull() ? QByteArray("[Option]\n") : "[Option]\nLong=" + value + "\n");
    QCOMPARE(IniFile(path()).ReadInteger(Section, QStringLiteral("Long"), 6), expected);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("value"); // null: no key
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("missing, default true") << QByteArray() << true << true;
    QTest::newRow("missing, default false") << QByteArray() << false << false;
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("0x1") << QByteArray("0x1") << false << true;
    QTest::newRow("-1") << QByteArray("-1") << false << true;
    QTest::newRow("word, default false") << QByteArray("true") << false << false;
    QTest::newRow("word, default true") << QByteArray("false") << true << true;
    QTest::newRow("empty") << QByteArray("") << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    put(value.isNull() ? QByteArray("[Option]\n") : "[Option]\nCBox_V=" + value + "\n");
    QCOMPARE(IniFile(path()).ReadBool(Section, QStringLiteral("CBox_V"), defaultValue), expected);
}

void TestIniFile::readLongValueIsCut()
{
    QByteArray value;
    for (int i = 0; i < 3000; ++i)
        value += char('a' + i % 26);
    put("[Option]\nMessage=" + value + "\nLong=3\n");
    const IniFile ini(path());
    const QString read = ini.ReadString(Section, QStringLiteral("Message"), {});
    QCOMPARE(read.size(), IniFile::MaxValueLength);
    QCOMPARE(read, QString::fromLatin1(value.left(IniFile::MaxValueLength)));
    // The long line does not disturb the lines after it.
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
}

void TestIniFile::writeString_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file")
        << QByteArray() << "Long" << "6" << QByteArray("[Option]\nLong=6\n");
    QTest::newRow("empty file")
        << QByteArray("") << "Long" << "6" << QByteArray("[Option]\nLong=6\n");
    QTest::newRow("replace in place")
        << QByteArray("[Option]\nMessage=a\nLong=3\nCBox_V=1\n") << "Long" << "9"
        << QByteArray("[Option]\nMessage=a\nLong=9\nCBox_V=1\n");
    QTest::newRow("replace keeps the key's spelling, drops blanks")
        << QByteArray("[OPTION]\n  long = 3  \n") << "Long" << "9" << QByteArray("[OPTION]\nlong=9\n");
    QTest::newRow("replace the first of duplicates")
        << QByteArray("[Option]\nLong=1\nLong=2\n[Option]\nLong=3\n") << "Long" << "9"
        << QByteArray("[Option]\nLong=9\nLong=2\n[Option]\nLong=3\n");
    QTest::newRow("replace the empty value")
        << QByteArray("[Option]\nMessage=\n") << "Message" << "hi" << QByteArray("[Option]\nMessage=hi\n");
    QTest::newRow("append to the only section")
        << QByteArray("[Option]\nMessage=a\n") << "Long" << "6" << QByteArray("[Option]\nMessage=a\nLong=6\n");
    QTest::newRow("append to a section that is not the last")
        << QByteArray("[Option]\nMessage=a\n\n[Other]\nLong=1\n") << "Long" << "6"
        << QByteArray("[Option]\nMessage=a\nLong=6\n\n[Other]\nLong=1\n");
    QTest::newRow("append before the comment that leads to the next section")
        << QByteArray("[Option]\nMessage=a\n; colours follow\n[Colours]\n") << "Long" << "6"
        << QByteArray("[Option]\nMessage=a\nLong=6\n; colours follow\n[Colours]\n");
    QTest::newRow("append to an empty section")
        << QByteArray("[Option]\n[Other]\n") << "Long" << "6" << QByteArray("[Option]\nLong=6\n[Other]\n");
    QTest::newRow("new section at the end")
        << QByteArray("; mine\n[Other]\nx = 1\n") << "Long" << "6"
        << QByteArray("; mine\n[Other]\nx = 1\n[Option]\nLong=6\n");
    QTest::newRow("last line without newline, append")
        << QByteArray("[Option]\nMessage=a") << "Long" << "6" << QByteArray("[Option]\nMessage=a\nLong=6\n");
    QTest::newRow("last line without newline, replace")
        << QByteArray("[Option]\nLong=3") << "Long" << "6" << QByteArray("[Option]\nLong=6");
    QTest::newRow("last line without newline, new section")
        << QByteArray("[Other]") << "Long" << "6" << QByteArray("[Other]\n[Option]\nLong=6\n");
    QTest::newRow("CRLF kept, new lines CRLF")
        << QByteArray("[Option]\r\nMessage=a\r\n\r\n[Other]\r\nx=1\r\n") << "Long" << "6"
        << QByteArray("[Option]\r\nMessage=a\r\nLong=6\r\n\r\n[Other]\r\nx=1\r\n");
    QTest::newRow("CRLF replace")
        << QByteArray("[Option]\r\nLong=3\r\n") << "Long" << "6" << QByteArray("[Option]\r\nLong=6\r\n");
    QTest::newRow("mixed line ends: each line keeps its own")
        << QByteArray("[Option]\r\nLong=3\nMessage=a\r\n") << "Long" << "6"
        << QByteArray("[Option]\r\nLong=6\nMessage=a\r\n");
    QTest::newRow("other lines byte for byte")
        << QByteArray("junk\tline\n  [ Option ] trailing\n;c=1\nnoequals\n  Message = a \n\n") << "Long" << "6"
        << QByteArray("junk\tline\n  [ Option ] trailing\n;c=1\nnoequals\n  Message = a \nLong=6\n\n");
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBF[Option]\nLong=3\n") << "Long" << "6"
        << QByteArray("\xEF\xBB\xBF[Option]\nLong=6\n");
    QTest::newRow("UTF-8 file takes UTF-8")
        << QByteArray("[Option]\nOpenFile=" + utf8(QStringLiteral("С:\\Музыка")) + "\n") << "Message"
        << DefaultMessage
        << QByteArray("[Option]\nOpenFile=" + utf8(QStringLiteral("С:\\Музыка")) + "\nMessage="
                      + utf8(DefaultMessage) + "\n");
    QTest::newRow("ASCII file takes UTF-8")
        << QByteArray("[Option]\n") << "Message" << DefaultMessage
        << QByteArray("[Option]\nMessage=" + utf8(DefaultMessage) + "\n");
    QTest::newRow("Windows-1251 file stays Windows-1251")
        << QByteArray("[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\nLong=3\r\n")
        << "Long" << "9"
        << QByteArray("[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\nLong=9\r\n");
    QTest::newRow("Windows-1251 file takes Windows-1251 text")
        << QByteArray("[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\n")
        << "Message" << DefaultMessage
        << QByteArray("[Option]\r\nMessage=" + windows1251(DefaultMessage) + "\r\n");
    QTest::newRow("Windows-1251 file moves to UTF-8 for a character it lacks")
        << QByteArray(";" + windows1251(QStringLiteral("Будильник")) + "\r\n[Option]\r\nMessage="
                      + windows1251(QStringLiteral("Пора")) + "\r\n")
        << "OpenFile" << QStringLiteral("C:\\日本\\файл")
        << QByteArray(";" + utf8(QStringLiteral("Будильник")) + "\r\n[Option]\r\nMessage="
                      + utf8(QStringLiteral("Пора")) + "\r\nOpenFile=" + utf8(QStringLiteral("C:\\日本\\файл"))
                      + "\r\n");
}

void TestIniFile::writeString()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        put(before);
    IniFile ini(path());
    ini.WriteString(Section, key, value);
    QCOMPARE(bytes(), after);
    QCOMPARE(ini.ReadString(Section, key, QStringLiteral("<default>")), value.trimmed());
    // Nothing is left beside the file.
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("Tavrix2_0.ini")});
}

void TestIniFile::writeIntegerAndBool()
{
    IniFile ini(path());
    ini.WriteInteger(Section, QStringLiteral("Long"), -3);
    ini.WriteInteger(Section, QStringLiteral("FontTime_size"), 200);
    ini.WriteBool(Section, QStringLiteral("CBox_V"), true);
    ini.WriteBool(Section, QStringLiteral("CBox_Top"), false);
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=-3\nFontTime_size=200\nCBox_V=1\nCBox_Top=0\n"));
}

void TestIniFile::newFileHoldsKeysInWritingOrder()
{
    IniFile ini(path());
    ini.beginUpdate();
    for (const char *key : {"Message", "OpenFile", "FontTime_name", "Long", "CBox_Save"})
        ini.WriteString(Section, QLatin1String(key), QStringLiteral("v"));
    ini.WriteString(Section, QStringLiteral("message"), QStringLiteral("w"));
    ini.endUpdate();
    QCOMPARE(bytes(), QByteArray("[Option]\nMessage=w\nOpenFile=v\nFontTime_name=v\nLong=v\nCBox_Save=v\n"));
}

void TestIniFile::defaultMessageRoundTrips_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("UTF-8") << QByteArray("[Option]\nMessage=x\n") << utf8(DefaultMessage);
    QTest::newRow("Windows-1251")
        << QByteArray("[Option]\nMessage=" + windows1251(QStringLiteral("Подъём")) + "\n") << windows1251(DefaultMessage);
}

void TestIniFile::defaultMessageRoundTrips()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, message);
    put(file);
    IniFile(path()).WriteString(Section, QStringLiteral("Message"), DefaultMessage);
    QCOMPARE(bytes(), "[Option]\nMessage=" + message + "\n");
    QCOMPARE(IniFile(path()).ReadString(Section, QStringLiteral("Message"), {}), DefaultMessage);
}

void TestIniFile::updateReachesFileOnlyAtEnd()
{
    const QByteArray before("[Option]\nLong=3\n");
    put(before);
    IniFile ini(path());
    ini.beginUpdate();
    ini.WriteInteger(Section, QStringLiteral("Long"), 9);
    ini.WriteBool(Section, QStringLiteral("CBox_V"), true);
    QCOMPARE(bytes(), before);
    ini.endUpdate();
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=9\nCBox_V=1\n"));
    // Afterwards each write goes to the file at once again.
    ini.WriteInteger(Section, QStringLiteral("Long"), 4);
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=4\nCBox_V=1\n"));
}

void TestIniFile::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("read-only") << 0444;
    QTest::newRow("owner read-only, group writable") << 0464;
    QTest::newRow("no permission at all") << 0;
}

void TestIniFile::failedWriteKeepsOldFile()
{
    QFETCH(int, mode);
    const QByteArray before("[Option]\r\nLong=3\r\n");
    put(before);
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
    IniFile ini(path(), QStringLiteral(".\\Tavrix2_0.ini"));
    try {
        ini.WriteInteger(Section, QStringLiteral("Long"), 9);
        QFAIL("the write went through");
    } catch (const AppError &error) {
        QCOMPARE(error.text(), QStringLiteral("Unable to write to .\\Tavrix2_0.ini"));
    }
    ::chmod(QFile::encodeName(path()).constData(), 0644);
    QCOMPARE(bytes(), before);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("Tavrix2_0.ini")});
}

void TestIniFile::failedUpdateWritesNothing()
{
    const QByteArray before("[Option]\nLong=3\n");
    put(before);
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    IniFile ini(path());
    ini.beginUpdate();
    ini.WriteString(Section, QStringLiteral("Message"), QStringLiteral("new"));
    ini.WriteInteger(Section, QStringLiteral("Long"), 9);
    QVERIFY_THROWS_EXCEPTION(AppError, ini.endUpdate());
    QCOMPARE(bytes(), before);
    // The error names the path when no other name was given.
    try {
        ini.WriteInteger(Section, QStringLiteral("Long"), 9);
    } catch (const AppError &error) {
        QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + path());
    }
}

void TestIniFile::missingFolderFails()
{
    const QString inside = m_folder->filePath(QStringLiteral("nowhere/Tavrix2_0.ini"));
    IniFile ini(inside);
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 6), 6);
    QVERIFY_THROWS_EXCEPTION(AppError, ini.WriteInteger(Section, QStringLiteral("Long"), 9));
    QVERIFY(folderEntries().isEmpty());
}

void TestIniFile::pathThatIsAFolder()
{
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Tavrix2_0.ini")));
    IniFile ini(path());
    QCOMPARE(ini.ReadString(Section, QStringLiteral("Message"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY_THROWS_EXCEPTION(AppError, ini.WriteInteger(Section, QStringLiteral("Long"), 9));
    QVERIFY(QFileInfo(path()).isDir());
}

void TestIniFile::permissionsKept()
{
    put("[Option]\nLong=3\n");
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0640);

    // A new file is made as any new file: everything the process's file mask allows.
    QFile::remove(path());
    const mode_t mask = ::umask(0022);
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    ::umask(mask);
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0644);
}

void TestIniFile::symlinkStaysLink()
{
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("real")));
    const QString target = m_folder->filePath(QStringLiteral("real/settings.ini"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Option]\nLong=3\n");
    }
    // A relative link, resolved against the link's own folder.
    QCOMPARE(::symlink("real/settings.ini", QFile::encodeName(path()).constData()), 0);
    IniFile ini(path());
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 6), 3);
    ini.WriteInteger(Section, QStringLiteral("Long"), 9);

    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(QFileInfo(path()).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Option]\nLong=9\n"));
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("settings.ini")});
    QCOMPARE(folderEntries().size(), 2);
}

void TestIniFile::danglingSymlinkCreatesTarget()
{
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("real")));
    QCOMPARE(::symlink("real/new.ini", QFile::encodeName(path()).constData()), 0);
    IniFile ini(path());
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 6), 6);
    ini.WriteInteger(Section, QStringLiteral("Long"), 9);
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=9\n"));
}

void TestIniFile::deleteFile()
{
    put("[Option]\nLong=3\n");
    QVERIFY(IniFile::deleteFile(path()));
    QVERIFY(!QFileInfo::exists(path()));
    QVERIFY(!IniFile::deleteFile(path()));
    QCOMPARE(IniFile(path()).ReadInteger(Section, QStringLiteral("Long"), 6), 6);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
