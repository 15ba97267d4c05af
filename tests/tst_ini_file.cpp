// SPDX-License-Identifier: GPL-3.0-or-later
// The INI engine on byte fixtures: the read rules, writes that change only their own line,
// encodings, and the whole-file replacement with its failures.
#include "platform/base/app_error.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/text_codec.h"
#include "support/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture bytes in the code page. The codec's result is dereferenced with no check, so every text
// passed here is Cyrillic or ASCII that the code page can hold.
QByteArray windows1251(const QString &text)
{
    return *TextCodec::toWindows1251(text);
}

// UTF-8 bytes for fixtures: the form the rows expect for new lines in UTF-8 or plain ASCII files.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Bare UTF-16 code units, little-endian unless bigEndian is set. The fixtures put the byte order
// mark in front themselves, so a mark made here would appear twice.
QByteArray utf16(const QString &text, bool bigEndian = false)
{
    return TextCodec::toUtf16(text, bigEndian);
}

// The return value of ::stat is ignored, so a path that cannot be examined gives a zeroed struct.
// Callers compare the settings file's inode, link count, owner and mode.
struct stat statOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}
} // namespace

// Each test function works in a fresh temporary folder made by init. path() names the one settings
// file there; put and bytes write and read its raw bytes; folderEntries lets a case prove that a
// save left nothing beside it.
class IniFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt calls init before each test function and before each data row, so every case starts from
    // an empty folder. Replacing the pointer destroys the previous QTemporaryDir, which removes
    // its folder and everything in it.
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
    void readOnlyFileIsNotDeleted();

    void foreignFile_data();
    void foreignFile();
    void inPlaceKeepsHardLinks();
    void inPlaceKeepsOtherOwner();
    void inPlaceInUnwritableFolder();
    void debrisOfGoneWritersRemoved();
    void oddFileAtPath_data();
    void oddFileAtPath();
    void extendedAttributesKept();
    void windowsTextBeginningLikeUtf16Mark_data();
    void windowsTextBeginningLikeUtf16Mark();
    void nulEndsAWrittenValue();

private:
    // Every case uses this one name, so the folder listing can be compared against it exactly.
    QString path() const { return m_folder->filePath(QStringLiteral("Tavrix2_0.ini")); }
    // Writes the bytes exactly as given, creating or truncating the file; a short write fails the
    // check.
    void put(const QByteArray &bytes) const;
    // A file that cannot be opened yields an empty array, so no file and a zero-byte file compare
    // alike here.
    QByteArray bytes() const;
    // Hidden entries are listed too, so a dot-named temporary file left by a save shows up. "."
    // and ".." are left out, so an empty folder gives an empty list.
    QStringList folderEntries() const;

    std::unique_ptr<QTemporaryDir> m_folder;
};

void IniFileTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void IniFileTest::put(const QByteArray &bytes) const
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray IniFileTest::bytes() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList IniFileTest::folderEntries() const
{
    return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Each row gives the file's bytes, the key looked up in Section, and what ReadString returns with
// "<default>" as the fallback. A row that expects dflt therefore proves the key was not found at
// all, rather than found with an empty value.
void IniFileTest::readString_data()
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
    // Lines before the first section header belong to no section, so a key there is not seen.
    QTest::newRow("key before any section") << QByteArray("Message=hello\n[Option]\n") << "Message" << dflt;
    QTest::newRow("key of the next section") << QByteArray("[Option]\n[Other]\nMessage=x\n") << "Message" << dflt;
    // Section names and key names match without regard to case.
    QTest::newRow("section case") << QByteArray("[OPTION]\nMessage=hello\n") << "Message" << "hello";
    QTest::newRow("key case") << QByteArray("[option]\nmESSAGE=hello\n") << "Message" << "hello";
    // Blanks outside the brackets and inside them are trimmed from the section name.
    QTest::newRow("blanks around section name") << QByteArray("  [ Option ]  \nLong=4\n") << "Long" << "4";
    QTest::newRow("blanks around key and value")
        << QByteArray("[Option]\n \tMessage \t= \t two  words \t\n") << "Message" << "two  words";
    // An empty value still counts as a found key: the empty string comes back, not the fallback.
    QTest::newRow("empty value is not the default") << QByteArray("[Option]\nMessage=\n") << "Message" << "";
    QTest::newRow("only blanks after =") << QByteArray("[Option]\nMessage=   \n") << "Message" << "";
    QTest::newRow("line without =") << QByteArray("[Option]\nMessage\n") << "Message" << dflt;
    QTest::newRow("first = splits") << QByteArray("[Option]\nMessage=a=b\n") << "Message" << "a=b";
    // Quotes and backslashes are kept as they stand, because nothing is unescaped.
    QTest::newRow("no quoting or escapes")
        << QByteArray("[Option]\nOpenFile=\"C:\\x\\n\"\n") << "OpenFile" << "\"C:\\x\\n\"";
    // Of two equal keys in one section, the first is the one read.
    QTest::newRow("duplicate key: first")
        << QByteArray("[Option]\nLong=1\nLong=2\n") << "Long" << "1";
    QTest::newRow("duplicate section: first")
        << QByteArray("[Option]\nLong=1\n[option]\nLong=2\nMessage=x\n") << "Long" << "1";
    // Only the first section with a given name is searched. Message stands alone in the second
    // [option], and it still reads as the default.
    QTest::newRow("duplicate section: later one not searched")
        << QByteArray("[Option]\nLong=1\n[option]\nMessage=x\n") << "Message" << dflt;
    QTest::newRow("comment line is no key")
        << QByteArray("[Option]\n;Message=hidden\n  ; Long=3\n") << "Message" << dflt;
    QTest::newRow("CRLF") << QByteArray("[Option]\r\nMessage=hello\r\n") << "Message" << "hello";
    // A last line with no line end is still read.
    QTest::newRow("last line without newline") << QByteArray("[Option]\nMessage=hello") << "Message" << "hello";
    QTest::newRow("UTF-8 byte order mark") << QByteArray("\xEF\xBB\xBF[Option]\nLong=5\n") << "Long" << "5";
    // The byte order mark is dropped only at the start of the file. Inside a value it reads as the
    // character U+FEFF.
    QTest::newRow("UTF-8 mark at a value's start is a character of it")
        << QByteArray("[Option]\nMessage=\xEF\xBB\xBF[Option]\n") << "Message" << QStringLiteral("\uFEFF[Option]");
    // The mark is not a blank, so trimming leaves it in front of the key, and the key does not
    // match Message.
    QTest::newRow("UTF-8 mark at a key's start is no blank")
        << QByteArray("[Option]\n \xEF\xBB\xBFMessage=x\n") << "Message" << dflt;
    QTest::newRow("UTF-8 Cyrillic")
        << QByteArray("[Option]\nMessage=" + utf8(DefaultMessage) + "\n") << "Message" << DefaultMessage;
    QTest::newRow("Windows-1251 Cyrillic")
        << QByteArray("[Option]\r\nMessage=" + windows1251(DefaultMessage) + "\r\n") << "Message" << DefaultMessage;
    // Bytes that are not valid UTF-8 are read as Windows-1251, so a lone lead byte becomes one
    // letter of the code page.
    QTest::newRow("UTF-8 cut short is Windows-1251")
        << QByteArray("[Option]\nMessage=\xD0\n") << "Message" << QStringLiteral("Р");
    QTest::newRow("overlong UTF-8 form is Windows-1251")
        << QByteArray("[Option]\nMessage=\xC0\xAF\n") << "Message" << QStringLiteral("АЇ");
    QTest::newRow("UTF-8 surrogate is Windows-1251")
        << QByteArray("[Option]\nMessage=\xED\xA0\x80\n") << "Message" << QStringLiteral("н\u00A0Ђ");
    // A code-page comment line does not stop the ASCII value after it from reading as it stands.
    QTest::newRow("Windows-1251 elsewhere in the file")
        << QByteArray(";" + windows1251(QStringLiteral("Настройки")) + "\n[Option]\nOpenFile=C:\\\n")
        << "OpenFile" << "C:\\";
}

// QByteArray() is null and means no file. QByteArray("") is empty but not null, so the "empty
// file" row does create a zero-byte file.
void IniFileTest::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    if (!file.isNull())
        put(file);
    const IniFile ini(path());
    QCOMPARE(ini.ReadString(Section, key, QStringLiteral("<default>")), expected);
}

// 6 is the fallback, so any row that expects 6 is a value ReadInteger rejects.
void IniFileTest::readInteger_data()
{
    QTest::addColumn<QByteArray>("value"); // null: no key
    QTest::addColumn<int>("expected");

    QTest::newRow("missing") << QByteArray() << 6;
    QTest::newRow("decimal") << QByteArray("15") << 15;
    QTest::newRow("negative") << QByteArray("-3") << -3;
    QTest::newRow("plus") << QByteArray("+4") << 4;
    QTest::newRow("hex $") << QByteArray("$10") << 16;
    QTest::newRow("hex 0x") << QByteArray("0x1") << 1;
    // In hex, all 32 bits set wrap to -1. By contrast, the decimal 2147483648, one past the
    // largest int, is rejected and gives the fallback.
    QTest::newRow("hex all bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("blanks dropped") << QByteArray("  7  ") << 7;
    QTest::newRow("empty") << QByteArray("") << 6;
    QTest::newRow("word") << QByteArray("six") << 6;
    // A number followed by any other character is refused whole; it is not read up to the letter.
    QTest::newRow("trailing letter") << QByteArray("7a") << 6;
    QTest::newRow("lone sign") << QByteArray("-") << 6;
    QTest::newRow("too big") << QByteArray("2147483648") << 6;
    // The smallest int is still accepted; only values outside the int range are refused.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL);
}

// A null value writes only the section header, so the key is missing rather than empty.
void IniFileTest::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    put(value.isNull() ? QByteArray("[Option]\n") : "[Option]\nLong=" + value + "\n");
    QCOMPARE(IniFile(path()).ReadInteger(Section, QStringLiteral("Long"), 6), expected);
}

// Any integer other than zero reads as true, and zero reads as false. A value that is not an
// integer gives the fallback; this includes the words true and false and the empty string.
void IniFileTest::readBool_data()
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

void IniFileTest::readBool()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    put(value.isNull() ? QByteArray("[Option]\n") : "[Option]\nCBox_V=" + value + "\n");
    QCOMPARE(IniFile(path()).ReadBool(Section, QStringLiteral("CBox_V"), defaultValue), expected);
}

// 3000 letters cycling a..z run well past IniFile::MaxValueLength. The read returns exactly the
// first MaxValueLength characters; Latin-1 is exact for these ASCII bytes.
void IniFileTest::readLongValueIsCut()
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

// Each row gives the file before (null for no file), the key and value for WriteString into
// Section, and the exact bytes expected afterwards. Every byte the write should leave alone is
// therefore checked too.
void IniFileTest::writeString_data()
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
    // The key keeps the spelling it has in the file, lower case here. The blanks around the key,
    // the = and the value are dropped on the rewritten line.
    QTest::newRow("replace keeps the key's spelling, drops blanks")
        << QByteArray("[OPTION]\n  long = 3  \n") << "Long" << "9" << QByteArray("[OPTION]\nlong=9\n");
    // Only the first key of the first matching section is rewritten; the duplicate and the second
    // section stay as they were.
    QTest::newRow("replace the first of duplicates")
        << QByteArray("[Option]\nLong=1\nLong=2\n[Option]\nLong=3\n") << "Long" << "9"
        << QByteArray("[Option]\nLong=9\nLong=2\n[Option]\nLong=3\n");
    QTest::newRow("replace the empty value")
        << QByteArray("[Option]\nMessage=\n") << "Message" << "hi" << QByteArray("[Option]\nMessage=hi\n");
    QTest::newRow("append to the only section")
        << QByteArray("[Option]\nMessage=a\n") << "Long" << "6" << QByteArray("[Option]\nMessage=a\nLong=6\n");
    // A new key goes after the section's last key, ahead of the blank line that separates it from
    // the next section.
    QTest::newRow("append to a section that is not the last")
        << QByteArray("[Option]\nMessage=a\n\n[Other]\nLong=1\n") << "Long" << "6"
        << QByteArray("[Option]\nMessage=a\nLong=6\n\n[Other]\nLong=1\n");
    // A comment right before the next section counts as part of that section, so the new key goes
    // above it.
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
    // A replaced line keeps its own missing end, whereas in the append rows above a last line
    // without an end first gets one.
    QTest::newRow("last line without newline, replace")
        << QByteArray("[Option]\nLong=3") << "Long" << "6" << QByteArray("[Option]\nLong=6");
    QTest::newRow("last line without newline, new section")
        << QByteArray("[Other]") << "Long" << "6" << QByteArray("[Other]\n[Option]\nLong=6\n");
    // Runs of empty lines are passed in one stride and copied whole: every line end as it was.
    QTest::newRow("empty lines of every end around the key")
        << QByteArray("\n\r\n\r\r\r\n[Option]\n\n\r\nLong=3\r\r\n\n\r") << "Long" << "9"
        << QByteArray("\n\r\n\r\r\r\n[Option]\n\n\r\nLong=9\r\r\n\n\r");
    // The empty lines after the section's last key stay after the appended key, ahead of the next
    // section.
    QTest::newRow("empty lines before the next section")
        << QByteArray("[Option]\n\n\nMessage=a\n\n\n\n[Other]\n\nLong=1\n") << "Long" << "6"
        << QByteArray("[Option]\n\n\nMessage=a\nLong=6\n\n\n\n[Other]\n\nLong=1\n");
    // A file with no section gets the new section at the end, after its empty lines.
    QTest::newRow("a file of empty lines only")
        << QByteArray("\n\n\r\n\n") << "Long" << "6" << QByteArray("\n\n\r\n\n[Option]\nLong=6\n");
    // The new key follows the last key line, x=1, which first gets an LF, not the empty lines
    // before it.
    QTest::newRow("empty lines, then a last line without newline")
        << QByteArray("[Option]\n\n\nx=1") << "Long" << "6" << QByteArray("[Option]\n\n\nx=1\nLong=6\n");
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
    // A file whose 8-bit text is Windows-1251 takes the new text in the same code page.
    QTest::newRow("Windows-1251 file takes Windows-1251 text")
        << QByteArray("[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\n")
        << "Message" << DefaultMessage
        << QByteArray("[Option]\r\nMessage=" + windows1251(DefaultMessage) + "\r\n");
    // Only the written line holds characters the code page lacks, so only that line goes out in
    // UTF-8; the other lines keep their code-page bytes.
    QTest::newRow("Windows-1251 file: only the line with a character it lacks is UTF-8")
        << QByteArray(";" + windows1251(QStringLiteral("Будильник")) + "\r\n[Option]\r\nMessage="
                      + windows1251(QStringLiteral("Пора")) + "\r\n")
        << "OpenFile" << QStringLiteral("C:\\日本\\файл")
        << QByteArray(";" + windows1251(QStringLiteral("Будильник")) + "\r\n[Option]\r\nMessage="
                      + windows1251(QStringLiteral("Пора")) + "\r\nOpenFile=" + utf8(QStringLiteral("C:\\日本\\файл"))
                      + "\r\n");
    QTest::newRow("CR-only file: replace")
        << QByteArray("[Option]\rLong=3\rCBox_V=1\r") << "Long" << "9" << QByteArray("[Option]\rLong=9\rCBox_V=1\r");
    // In a CR-only file the new line also ends with CR.
    QTest::newRow("CR-only file: new key takes CR")
        << QByteArray("[Option]\rLong=3\r") << "Message" << "a" << QByteArray("[Option]\rLong=3\rMessage=a\r");
    QTest::newRow("CR-only file: last line without its end")
        << QByteArray("[Option]\rLong=3") << "Message" << "a" << QByteArray("[Option]\rLong=3\rMessage=a\r");
    QTest::newRow("CR CR LF file: replace and append")
        << QByteArray("[Option]\r\r\nLong=3\r\r\n") << "Message" << "a"
        << QByteArray("[Option]\r\r\nLong=3\r\r\nMessage=a\r\r\n");
    QTest::newRow("CR CR LF before the value: the value keeps to its line")
        << QByteArray("[Option]\r\nLong=3\r\r\ncol_Fon=clRed\r\r\n") << "Long" << "9"
        << QByteArray("[Option]\r\nLong=9\r\r\ncol_Fon=clRed\r\r\n");
    // Two LF ends against one CRLF: the appended line ends with LF.
    QTest::newRow("new line takes the line end used most")
        << QByteArray("[Option]\r\nA=1\nB=2\n") << "Long" << "6" << QByteArray("[Option]\r\nA=1\nB=2\nLong=6\n");
    // One CR and one LF: the tie goes to CR, met first. The new line ends with CR, while the LF
    // after A=1 stays.
    QTest::newRow("line ends used equally: the first met")
        << QByteArray("[Option]\rA=1\n") << "Long" << "6" << QByteArray("[Option]\rA=1\nLong=6\r");
    // The byte 0x98, which the code page leaves undefined, reads as U+FFFD. Writing that same
    // value back leaves the line's bytes as they were, instead of encoding U+FFFD.
    QTest::newRow("same value: a line in the written form keeps its bytes")
        << QByteArray("[Option]\r\nMessage=a\x98" "b\r\n") << "Message" << QStringLiteral("a\uFFFDb")
        << QByteArray("[Option]\r\nMessage=a\x98" "b\r\n");
    // A line with the same value but not in key=value form is still rewritten: the blanks go and
    // the CRLF end stays.
    QTest::newRow("same value: blanks around the = go")
        << QByteArray("[Option]\n  long =  3 \r\n") << "Long" << "3" << QByteArray("[Option]\nlong=3\r\n");
    // The given key is trimmed before matching, so blanks around the name change nothing.
    QTest::newRow("names with blanks around them are matched trimmed")
        << QByteArray("[Option]\nLong=3\n") << " \tLong " << "9" << QByteArray("[Option]\nLong=9\n");
    QTest::newRow("UTF-8 line in a Windows-1251 file stays UTF-8")
        << QByteArray("[Option]\r\n;" + windows1251(QStringLiteral("Будильник")) + "\r\nMessage=" + utf8(QStringLiteral("Пора"))
                      + "\r\nOpenFile=" + windows1251(QStringLiteral("Папка")) + "\r\n")
        << "Message" << DefaultMessage
        << QByteArray("[Option]\r\n;" + windows1251(QStringLiteral("Будильник")) + "\r\nMessage=" + utf8(DefaultMessage)
                      + "\r\nOpenFile=" + windows1251(QStringLiteral("Папка")) + "\r\n");
    // A code-page line in a mostly UTF-8 file stays in the code page when it is rewritten.
    QTest::newRow("Windows-1251 line in a UTF-8 file stays Windows-1251")
        << QByteArray("[Option]\nMessage=" + windows1251(QStringLiteral("Пора")) + "\nOpenFile=" + utf8(QStringLiteral("Папка"))
                      + "\nFontTime_name=" + utf8(QStringLiteral("Шрифт")) + "\n")
        << "Message" << DefaultMessage
        << QByteArray("[Option]\nMessage=" + windows1251(DefaultMessage) + "\nOpenFile=" + utf8(QStringLiteral("Папка"))
                      + "\nFontTime_name=" + utf8(QStringLiteral("Шрифт")) + "\n");
    // An ASCII line in a file whose other 8-bit text is code page takes the code page when it is
    // rewritten.
    QTest::newRow("ASCII line of a mostly Windows-1251 file takes Windows-1251")
        << QByteArray("[Option]\r\nMessage=x\r\nOpenFile=" + windows1251(QStringLiteral("Папка")) + "\r\n")
        << "Message" << DefaultMessage
        << QByteArray("[Option]\r\nMessage=" + windows1251(DefaultMessage) + "\r\nOpenFile="
                      + windows1251(QStringLiteral("Папка")) + "\r\n");
    // The code-page bytes of this value would themselves form valid UTF-8 and read back as other
    // text. The line therefore goes out in UTF-8, which reads back right.
    QTest::newRow("code page bytes that would read as UTF-8 go out in UTF-8")
        << QByteArray("[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\n")
        << "OpenFile" << QStringLiteral("Рё")
        << QByteArray("[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\nOpenFile=" + utf8(QStringLiteral("Рё"))
                      + "\r\n");
    QTest::newRow("byte order mark before Windows-1251: the section is found")
        << QByteArray("\xEF\xBB\xBF[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\nLong=3\r\n")
        << "Long" << "9"
        << QByteArray("\xEF\xBB\xBF[Option]\r\nMessage=" + windows1251(QStringLiteral("Пора")) + "\r\nLong=9\r\n");
    QTest::newRow("UTF-8 mark at a value's start: the same value keeps every byte")
        << QByteArray("\xEF\xBB\xBF[Option]\r\r\nMessage=\xEF\xBB\xBF[Option]\r\r\xCF\xEE\n") << "Message"
        << QStringLiteral("\uFEFF[Option]")
        << QByteArray("\xEF\xBB\xBF[Option]\r\r\nMessage=\xEF\xBB\xBF[Option]\r\r\xCF\xEE\n");
    // A UTF-16 file with its mark is rewritten whole in UTF-16, with the same mark and byte order.
    QTest::newRow("UTF-16 little-endian with its mark")
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nMessage=Пора\r\nLong=3\r\n"))) << "Long" << "9"
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nMessage=Пора\r\nLong=9\r\n")));
    QTest::newRow("UTF-16 little-endian: new key in UTF-16")
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nLong=3\r\n"))) << "Message" << DefaultMessage
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nLong=3\r\nMessage=") + DefaultMessage + "\r\n"));
    QTest::newRow("UTF-16 big-endian with its mark")
        << QByteArray("\xFE\xFF" + utf16(QStringLiteral("[Option]\nLong=3\n"), true)) << "Message" << DefaultMessage
        << QByteArray("\xFE\xFF" + utf16(QStringLiteral("[Option]\nLong=3\nMessage=") + DefaultMessage + "\n", true));
}

// ReadString trims the blanks at a value's ends, as the readString rows show, so the value read
// back is compared with the trimmed one. The folder check proves that no temporary file stays
// behind.
void IniFileTest::writeString()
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

// Without beginUpdate each write reaches the file at once. A new file gets the Section header, LF
// ends and the keys in call order, with true and false written as 1 and 0.
void IniFileTest::writeIntegerAndBool()
{
    IniFile ini(path());
    ini.WriteInteger(Section, QStringLiteral("Long"), -3);
    ini.WriteInteger(Section, QStringLiteral("FontTime_size"), 200);
    ini.WriteBool(Section, QStringLiteral("CBox_V"), true);
    ini.WriteBool(Section, QStringLiteral("CBox_Top"), false);
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=-3\nFontTime_size=200\nCBox_V=1\nCBox_Top=0\n"));
}

// Inside an update, the later write to "message" matches Message regardless of case. It changes
// that key's value and keeps its first spelling and place, instead of adding a line.
void IniFileTest::newFileHoldsKeysInWritingOrder()
{
    IniFile ini(path());
    ini.beginUpdate();
    for (const char *key : {"Message", "OpenFile", "FontTime_name", "Long", "CBox_Save"})
        ini.WriteString(Section, QLatin1String(key), QStringLiteral("v"));
    ini.WriteString(Section, QStringLiteral("message"), QStringLiteral("w"));
    ini.endUpdate();
    QCOMPARE(bytes(), QByteArray("[Option]\nMessage=w\nOpenFile=v\nFontTime_name=v\nLong=v\nCBox_Save=v\n"));
}

// One row has a UTF-8 file and one has a file whose text is Windows-1251; each gives the bytes
// DefaultMessage should take in that file.
void IniFileTest::defaultMessageRoundTrips_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("UTF-8") << QByteArray("[Option]\nMessage=x\n") << utf8(DefaultMessage);
    QTest::newRow("Windows-1251")
        << QByteArray("[Option]\nMessage=" + windows1251(QStringLiteral("Подъём")) + "\n") << windows1251(DefaultMessage);
}

// A second IniFile reads the file anew, so the check covers the bytes on disk and not the writer's
// state.
void IniFileTest::defaultMessageRoundTrips()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, message);
    put(file);
    IniFile(path()).WriteString(Section, QStringLiteral("Message"), DefaultMessage);
    QCOMPARE(bytes(), "[Option]\nMessage=" + message + "\n");
    QCOMPARE(IniFile(path()).ReadString(Section, QStringLiteral("Message"), {}), DefaultMessage);
}

// Between beginUpdate and endUpdate the writes gather up. The file keeps its old bytes until
// endUpdate saves them all at once.
void IniFileTest::updateReachesFileOnlyAtEnd()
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

// File modes in octal. 0464 lets the group write but not the owner, and for the file's owner only
// the owner bits apply.
void IniFileTest::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("read-only") << 0444;
    QTest::newRow("owner read-only, group writable") << 0464;
    QTest::newRow("no permission at all") << 0;
}

// The second constructor argument is the name the error shows in place of the path. The mode goes
// back to 0644 before the read, because mode 0 would keep bytes() from opening the file.
void IniFileTest::failedWriteKeepsOldFile()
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

// The update's single save fails at endUpdate with AppError and leaves the old bytes, so none of
// the writes in between touched the file.
void IniFileTest::failedUpdateWritesNothing()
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
        // Without beginUpdate the write is tried at once and fails the same way, this time with
        // the path itself in the text.
        ini.WriteInteger(Section, QStringLiteral("Long"), 9);
    } catch (const AppError &error) {
        QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + path());
    }
}

// Reading a file in a missing folder gives the fallback. Writing throws instead of creating the
// folder, so the temporary folder stays empty.
void IniFileTest::missingFolderFails()
{
    const QString inside = m_folder->filePath(QStringLiteral("nowhere/Tavrix2_0.ini"));
    IniFile ini(inside);
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 6), 6);
    QVERIFY_THROWS_EXCEPTION(AppError, ini.WriteInteger(Section, QStringLiteral("Long"), 9));
    QVERIFY(folderEntries().isEmpty());
}

// A folder at the path reads as no file; the write throws and the folder is left in place.
void IniFileTest::pathThatIsAFolder()
{
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("Tavrix2_0.ini")));
    IniFile ini(path());
    QCOMPARE(ini.ReadString(Section, QStringLiteral("Message"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY_THROWS_EXCEPTION(AppError, ini.WriteInteger(Section, QStringLiteral("Long"), 9));
    QVERIFY(QFileInfo(path()).isDir());
}

// Rewriting an existing file keeps its 0640 mode.
void IniFileTest::permissionsKept()
{
    put("[Option]\nLong=3\n");
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0640);

    // A new file is made as any new file: everything the process's file mask allows.
    QFile::remove(path());
    // With the mask 0022 a new file gets 0666 minus 0022, that is 0644. The old mask is put back
    // right away so later cases are unaffected.
    const mode_t mask = ::umask(0022);
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    ::umask(mask);
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), 0644);
}

// The settings path is a relative link into a subfolder, and both reading and writing go through
// it to the target.
void IniFileTest::symlinkStaysLink()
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

    // The link is still a link to the same target, and the target holds the new bytes. Neither
    // folder holds anything left over: the main one has only the link and real.
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(QFileInfo(path()).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Option]\nLong=9\n"));
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("settings.ini")});
    QCOMPARE(folderEntries().size(), 2);
}

// A link to a file not yet made: the read gives the fallback, and the write creates the target
// through the link and leaves the link in place.
void IniFileTest::danglingSymlinkCreatesTarget()
{
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("real")));
    QCOMPARE(::symlink("real/new.ini", QFile::encodeName(path()).constData()), 0);
    IniFile ini(path());
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 6), 6);
    ini.WriteInteger(Section, QStringLiteral("Long"), 9);
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=9\n"));
}

// deleteFile returns true only when it removed a file. The second call finds nothing and returns
// false, and the read then falls back to the default.
void IniFileTest::deleteFile()
{
    put("[Option]\nLong=3\n");
    QVERIFY(IniFile::deleteFile(path()));
    QVERIFY(!QFileInfo::exists(path()));
    QVERIFY(!IniFile::deleteFile(path()));
    QCOMPARE(IniFile(path()).ReadInteger(Section, QStringLiteral("Long"), 6), 6);
}

void IniFileTest::readOnlyFileIsNotDeleted()
{
    // Read-only for every user, root included, as on the classic desktop.
    put("[Option]\nLong=3\n");
    // With mode 0444 deleteFile refuses and the bytes stay.
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    QVERIFY(!IniFile::deleteFile(path()));
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=3\n"));
    // Through a link: the file it leads to is what a delete is for, and it stays; so does
    // the link.
    const QString link = m_folder->filePath(QStringLiteral("link.ini"));
    // link.ini is an absolute link to the read-only file.
    QCOMPARE(::symlink(QFile::encodeName(path()).constData(), QFile::encodeName(link).constData()), 0);
    QVERIFY(!IniFile::deleteFile(link));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=3\n"));
    // Writable for the group only: root writes as the owner would, so for root it is
    // read-only too.
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), ::geteuid() == 0 ? 0464 : 0644), 0);
    QCOMPARE(IniFile::deleteFile(path()), ::geteuid() != 0);
}

// Files as other editors and systems leave them. Each row: the bytes, a key and what it reads;
// every row also holds the round trip: writing back every value read changes no byte.
void IniFileTest::foreignFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString none = QStringLiteral("<default>");
    // A lone CR ends a line.
    QTest::newRow("CR only") << QByteArray("[Option]\rLong=5\rcol_Fon=clRed\r") << "col_Fon" << "clRed";
    QTest::newRow("CR only, no end on the last line") << QByteArray("[Option]\rLong=5\rCBox_V=1") << "Long" << "5";
    QTest::newRow("CR CR LF") << QByteArray("[Option]\r\r\nLong=5\r\r\ncol_Fon=clRed\r\r\n") << "Long" << "5";
    QTest::newRow("CR CR LF, colour") << QByteArray("[Option]\r\r\nLong=5\r\r\ncol_Fon=clRed\r\r\n") << "col_Fon" << "clRed";
    QTest::newRow("all four line ends mixed")
        << QByteArray("[Option]\rMessage=a\r\r\nOpenFile=b\nLong=5\r\nCBox_V=1") << "Long" << "5";
    // As the row name says, a lone CR is one line end and makes a blank line; CR CR LF then
    // follows as the next end.
    QTest::newRow("CR CR CR LF: a blank line, then CR CR LF")
        << QByteArray("[Option]\r\r\r\nLong=5\r\r\r\n") << "Long" << "5";
    // LF followed by CR counts as two line ends, not one.
    QTest::newRow("LF CR: two line ends") << QByteArray("[Option]\n\rLong=5\n\r") << "Long" << "5";
    QTest::newRow("UTF-8 line in a Windows-1251 file")
        << QByteArray("[Option]\r\nOpenFile=" + windows1251(QStringLiteral("Папка")) + "\r\nMessage=" + utf8(DefaultMessage) + "\r\n")
        << "Message" << DefaultMessage;
    QTest::newRow("Windows-1251 line in a UTF-8 file")
        << QByteArray("[Option]\nOpenFile=" + utf8(QStringLiteral("Папка")) + "\nMessage=" + windows1251(DefaultMessage) + "\n")
        << "Message" << DefaultMessage;
    QTest::newRow("Windows-1251 byte the code page leaves undefined")
        << QByteArray("[Option]\nMessage=a\x98" "b\nLong=4\n") << "Message" << QStringLiteral("a\uFFFDb");
    QTest::newRow("UTF-8 mark before Windows-1251")
        << QByteArray("\xEF\xBB\xBF[Option]\r\nMessage=" + windows1251(DefaultMessage) + "\r\n") << "Message" << DefaultMessage;
    QTest::newRow("UTF-8 mark alone") << QByteArray("\xEF\xBB\xBF") << "Message" << none;
    QTest::newRow("UTF-16 little-endian")
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nMessage=") + DefaultMessage + "\r\nLong=5\r\n"))
        << "Message" << DefaultMessage;
    QTest::newRow("UTF-16 big-endian")
        << QByteArray("\xFE\xFF" + utf16(QStringLiteral("[Option]\r\nLong=5\r\n"), true)) << "Long" << "5";
    QTest::newRow("UTF-16, CR only") << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\rLong=5\r"))) << "Long" << "5";
    // A trailing odd byte after the UTF-16 text does not keep the keys before it from being read.
    QTest::newRow("UTF-16 cut after an odd byte")
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nLong=5\r\n")) + "\x41") << "Long" << "5";
    // An unpaired surrogate in one value does not stop the key after it from being read.
    QTest::newRow("UTF-16 with an unpaired surrogate elsewhere")
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\r\nMessage=")) + "\x00\xD8" + utf16(QStringLiteral("\r\nLong=5\r\n")))
        << "Long" << "5";
    // The first two letters' bytes equal a UTF-16 mark, yet the file is read as Windows-1251 and
    // its keys are found.
    QTest::newRow("Windows-1251 beginning with \"яю\" (FF FE)")
        << windows1251(QStringLiteral("яю заметка\r\n[Option]\r\nMessage=Пора\r\nLong=5\r\n")) << "Message" << "Пора";
    QTest::newRow("Windows-1251 beginning with \"юя\" (FE FF)")
        << windows1251(QStringLiteral("юя\n[Option]\nLong=5\n")) << "Long" << "5";
    // There is no section at all, so every key is missing. The round trip therefore writes nothing
    // and must leave these bytes exactly as they were.
    QTest::newRow("Windows-1251 \"яю\" and one line end")
        << windows1251(QStringLiteral("яю\r\n")) << "Long" << none;
    QTest::newRow("UTF-16 little-endian, Cyrillic first")
        << QByteArray("\xFF\xFE" + utf16(QStringLiteral("Пора\r\n[Option]\r\nLong=5\r\n"))) << "Long" << "5";
    QTest::newRow("blanks around the section name")
        << QByteArray(" [\tOption ] \rLong=5\r") << "Long" << "5";
}

// The first read checks the row's expectation. Then every ProgramKeys value that was present is
// written back in one update; the "<missing>" marker keeps absent keys from being added. The saved
// bytes must equal the original file.
void IniFileTest::foreignFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    put(file);
    IniFile ini(path());
    QCOMPARE(ini.ReadString(Section, key, QStringLiteral("<default>")), expected);

    // A save of what was loaded, all keys together as the program's save writes them.
    QStringList values;
    for (const QString &name : ProgramKeys)
        values << ini.ReadString(Section, name, QStringLiteral("<missing>"));
    ini.beginUpdate();
    for (qsizetype i = 0; i < ProgramKeys.size(); ++i)
        if (values[i] != QLatin1String("<missing>"))
            ini.WriteString(Section, ProgramKeys[i], values[i]);
    ini.endUpdate();
    QCOMPARE(bytes(), file);

    // And one key changed changes one line: the others read as before.
    IniFile(path()).WriteString(Section, QStringLiteral("Long"), QStringLiteral("8"));
    // A fresh IniFile checks the bytes on disk: Long reads 8, every other key reads its old value,
    // and absent keys stay "<missing>".
    const IniFile again(path());
    QCOMPARE(again.ReadString(Section, QStringLiteral("Long"), {}), QStringLiteral("8"));
    for (qsizetype i = 0; i < ProgramKeys.size(); ++i)
        if (ProgramKeys[i] != QLatin1String("Long"))
            QCOMPARE(again.ReadString(Section, ProgramKeys[i], QStringLiteral("<missing>")), values[i]);
}

// The file has a second hard link. The writes must go into the same inode, so both names show the
// new bytes and the link count stays 2.
void IniFileTest::inPlaceKeepsHardLinks()
{
    put("[Option]\nMessage=a fairly long first message\nLong=3\n");
    const QString other = m_folder->filePath(QStringLiteral("shared.ini"));
    QCOMPARE(::link(QFile::encodeName(path()).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = statOf(path()).st_ino;
    IniFile ini(path());
    // Shorter, then longer than what is there.
    ini.WriteString(Section, QStringLiteral("Message"), QStringLiteral("short"));
    // The shorter value means the file must also be cut at its new end.
    QCOMPARE(bytes(), QByteArray("[Option]\nMessage=short\nLong=3\n"));
    ini.WriteString(Section, QStringLiteral("Message"), QStringLiteral("a message longer than any before it"));
    const QByteArray expected("[Option]\nMessage=a message longer than any before it\nLong=3\n");
    QCOMPARE(bytes(), expected);
    QCOMPARE(statOf(path()).st_ino, inode);
    QCOMPARE(statOf(path()).st_nlink, nlink_t(2));
    QFile shared(other);
    QVERIFY(shared.open(QIODevice::ReadOnly));
    QCOMPARE(shared.readAll(), expected);
    QStringList found = folderEntries();
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("Tavrix2_0.ini"), QStringLiteral("shared.ini")}));
}

// Only root can hand the file to another id. An in-place rewrite keeps owner, group and inode,
// whereas a new file would belong to the writer.
void IniFileTest::inPlaceKeepsOtherOwner()
{
    if (::geteuid() != 0)
        QSKIP("only root can give a file to another user");
    put("[Option]\nLong=3\n");
    QCOMPARE(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    const ino_t inode = statOf(path()).st_ino;
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=9\n"));
    QCOMPARE(statOf(path()).st_uid, uid_t(65534));
    QCOMPARE(statOf(path()).st_gid, gid_t(65534));
    QCOMPARE(statOf(path()).st_ino, inode);
}

// With the folder at 0555 no new file can be made beside the settings file, so the save has to
// rewrite it in place. The scope guard gives the folder back write permission so QTemporaryDir can
// remove it.
void IniFileTest::inPlaceInUnwritableFolder()
{
    // The file is the user's own and writable; only the folder is not.
    put("[Option]\nLong=3\n");
    const ino_t inode = statOf(path()).st_ino;
    const QByteArray folder = QFile::encodeName(m_folder->path());
    const bool root = ::geteuid() == 0;
    // As root, the file is first given to the other id, so the child, after dropping to that id,
    // writes a file of its own.
    if (root)
        QCOMPARE(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    auto back = qScopeGuard([&] { ::chmod(folder.constData(), 0700); });

    // Root writes any folder: the writer is an ordinary user, in a child process.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child's exit code carries the result: 0 means saved, 1 an exception, 2 that setgid or
    // setuid failed. _exit skips the exit handlers in the forked copy.
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        try {
            IniFile ini(path());
            ini.beginUpdate();
            ini.WriteInteger(Section, QStringLiteral("Long"), 9);
            ini.WriteString(Section, QStringLiteral("Message"), DefaultMessage);
            ini.endUpdate();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    // The parent waits for the child and requires a normal exit with code 0. It then checks the
    // new bytes, the unchanged inode and the empty folder around the file.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(bytes(), "[Option]\nLong=9\nMessage=" + utf8(DefaultMessage) + "\n");
    QCOMPARE(statOf(path()).st_ino, inode);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("Tavrix2_0.ini")});
}

void IniFileTest::debrisOfGoneWritersRemoved()
{
    // A process that runs: the id in a temporary file's name tells nothing of its writer, which
    // may live in another PID namespace, where the same id is another process.
    QProcess running;
    // A process that really runs, whose id goes into one file name below. It shows that a live id
    // does not keep an unlocked temporary file; the guard kills and reaps the process.
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(running.waitForStarted());
    auto stop = qScopeGuard([&] { running.kill(); running.waitForFinished(); });
    QVERIFY(running.processId() > 0);

    QDir dir(m_folder->path());
    // Each file made holds a cut-off fragment. hoursOld moves its modification time back, 3 giving
    // 10800 seconds, to show that age makes no difference.
    const auto make = [&](const QString &name, int hoursOld) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Option]\nLong=");
        QVERIFY(file.flush());
        if (hoursOld)
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hoursOld),
                                     QFileDevice::FileModificationTime));
    };
    // A writer that is gone: an id past the highest the system gives, which no process has.
    QFile pidMax(QStringLiteral("/proc/sys/kernel/pid_max"));
    QVERIFY(pidMax.open(QIODevice::ReadOnly));
    // One past pid_max is an id no process can have. If the read fails, toLongLong gives 0, the
    // sum is 1, and the next check fails.
    const qint64 noProcess = pidMax.readAll().trimmed().toLongLong() + 1;
    QVERIFY(noProcess > 1);
    const QString gone = QString::number(noProcess);
    const QString alive = QString::number(running.processId());

    // The program's own, on which no writer holds the lock, new and old, named for a process
    // that is gone or for one that runs: removed.
    const QStringList ours{QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.k3x9").arg(gone),
                           QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.1a2b3c").arg(gone),
                           QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.77").arg(alive),
                           QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.1.5q")};
    // Four names in the program's temporary pattern: a gone id both new and old, a live id, and id
    // 1. None is locked, so the first save must remove them all.
    make(ours[0], 0);
    make(ours[1], 3);
    make(ours[2], 0);
    make(ours[3], 0);
    // The program's own, on which a writer holds the lock, whatever the id in its name: kept.
    QStringList kept{QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.a1").arg(gone)};
    // Other programs' files beside the settings file, and names that only look like ours,
    // each new and three hours old: none is touched.
    const QStringList others{
        QStringLiteral(".Tavrix2_0.ini.swp"), QStringLiteral(".Tavrix2_0.ini.swo"),
        QStringLiteral(".Tavrix2_0.ini.kate-swp"), QStringLiteral("Tavrix2_0.ini~"),
        QStringLiteral("Tavrix2_0.ini.bak"), QStringLiteral(".Tavrix2_0.ini.bak"),
        QStringLiteral(".Tavrix2_0.ini.orig"), QStringLiteral(".Tavrix2_0.ini.1"),
        QStringLiteral(".Tavrix2_0.ini.%1").arg(gone), QStringLiteral(".Tavrix2_0.ini.%1.k3x9").arg(gone),
        QStringLiteral(".Tavrix2_0.ini.%1.tmp").arg(gone), QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1").arg(gone),
        QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.k3x9.swp").arg(gone),
        QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.x%1.k3x9").arg(gone),
        QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.K3X9").arg(gone),
        QStringLiteral(".other.ini.tavrix-tmp.%1.k3x9").arg(gone)};
    for (const QString &name : others) {
        make(name, 0);
        kept << name;
    }
    // The locked file is made only here, because its name is in kept but not in others.
    make(kept[0], 0);
    // The writer's lock is on its own open file, as a save in another process would hold it.
    const int writer = ::open(QFile::encodeName(dir.filePath(kept[0])).constData(), O_WRONLY | O_CLOEXEC);
    QVERIFY(writer >= 0);
    auto unlock = qScopeGuard([&] { ::close(writer); });
    // LOCK_NB makes the lock attempt return at once instead of waiting.
    QCOMPARE(::flock(writer, LOCK_EX | LOCK_NB), 0);
    // A folder and a link with one of the program's own names are not its files either.
    const QString folderName = QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.f01d").arg(gone);
    const QString linkName = QStringLiteral(".Tavrix2_0.ini.tavrix-tmp.%1.11c").arg(gone);
    // A folder and a link, both in the pattern, must survive; the link leads to one of the
    // look-alike files.
    QVERIFY(dir.mkdir(folderName));
    QCOMPARE(::symlink("Tavrix2_0.ini.bak", QFile::encodeName(dir.filePath(linkName)).constData()), 0);
    kept << folderName << linkName;
    // The settings file is made last, so the first write runs with all the debris present.
    put("[Option]\nLong=3\n");

    // The first save removes only the four unlocked files that match the pattern exactly. The
    // expected list is every kept name plus the settings file.
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    QStringList expected = kept;
    expected << QStringLiteral("Tavrix2_0.ini");
    expected.sort();
    QStringList found = folderEntries();
    found.sort();
    QCOMPARE(found, expected);
    // The look-alikes keep their bytes, so the save neither removed nor rewrote them.
    for (const QString &name : others)
        QCOMPARE(readAll(dir.filePath(name)), QByteArray("[Option]\nLong="));

    // The same names three hours old: still not the program's.
    for (const QString &name : others)
        make(name, 3);
    // Made three hours old, the look-alikes survive the second save too: age alone does not make a
    // name the program's.
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 8);
    found = folderEntries();
    found.sort();
    QCOMPARE(found, expected);

    // Once its writer has let the lock go, the next write clears the last one too.
    unlock.dismiss();
    QCOMPARE(::close(writer), 0);
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 4);
    // With the lock released, the third save removes the file that was locked.
    expected.removeOne(kept[0]);
    found = folderEntries();
    found.sort();
    QCOMPARE(found, expected);
}

// What stands at the settings path may be no file at all: a FIFO would hold an open for
// reading until a writer comes, a device would read without end. Each runs in a child process
// that the test ends if it does not finish in time.
void IniFileTest::oddFileAtPath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link to fifo";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero";
    QTest::newRow("link to /dev/null") << "link to /dev/null";
}

// For the FIFO kinds, the FIFO is made at the path itself or, for a link, as "pipe" beside it.
// "link to " is 8 characters, so mid(8) of "link to /dev/zero" gives the link target "/dev/zero".
void IniFileTest::oddFileAtPath()
{
    QFETCH(QString, kind);
    const QByteArray name = QFile::encodeName(path());
    const QByteArray fifo = QFile::encodeName(m_folder->filePath(QStringLiteral("pipe")));
    if (kind.contains(QLatin1String("fifo")))
        QCOMPARE(::mkfifo(kind.startsWith(QLatin1String("link")) ? fifo.constData() : name.constData(), 0644), 0);
    if (kind.startsWith(QLatin1String("link")))
        QCOMPARE(::symlink(kind.contains(QLatin1String("fifo")) ? "pipe" : kind.mid(8).toLatin1().constData(),
                           name.constData()),
                 0);

    // The work runs in a child, so a read blocked on the FIFO or endless on the device cannot hang
    // the test run.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        try {
            IniFile ini(path(), QStringLiteral(".\\Tavrix2_0.ini"));
            // Both reads must give their defaults and the write must fail with the named error;
            // any other outcome has its own exit code.
            if (ini.ReadString(Section, QStringLiteral("Message"), QStringLiteral("d")) != QLatin1String("d"))
                ::_exit(1);
            if (ini.ReadBool(Section, QStringLiteral("CBox_Top"), true) != true)
                ::_exit(1);
            try {
                ini.WriteInteger(Section, QStringLiteral("Long"), 9);
            } catch (const AppError &error) {
                ::_exit(error.text() == QLatin1String("Unable to write to .\\Tavrix2_0.ini") ? 0 : 3);
            }
            ::_exit(2);
        } catch (...) {
            ::_exit(4);
        }
    }
    int status = 0;
    // The parent polls every 20 ms for up to 20 seconds. A child still running then is killed and
    // reaped before the case fails.
    QDeadlineTimer deadline(20000);
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        QFAIL("the read or the save waited for good");
    }
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0); // 1: not the defaults, 2: written, 3: another error
    // Nothing at the path changed: no reset, no replacement.
    struct stat info {};
    // lstat looks at the path itself, so a link must still be a link, and stat through it must
    // still find the FIFO.
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QCOMPARE(S_ISLNK(info.st_mode), kind.startsWith(QLatin1String("link")));
    if (kind.contains(QLatin1String("fifo"))) {
        QCOMPARE(::stat(name.constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
    // Nor does a reset remove what is no settings file.
    QVERIFY(!IniFile::deleteFile(path()));
    // deleteFile returned false and the path is unchanged; the /dev/zero check shows the link's
    // target was not removed either.
    QCOMPARE(::lstat(name.constData(), &info), 0);
    QCOMPARE(S_ISLNK(info.st_mode), kind.startsWith(QLatin1String("link")));
    QVERIFY(QFileInfo::exists(QStringLiteral("/dev/zero")));
}

void IniFileTest::extendedAttributesKept()
{
    // The file is replaced (a new inode) and takes the old one's attributes and mode with it.
    put("[Option]\nLong=3\n");
    const QByteArray name = QFile::encodeName(path());
    // The first attribute also tests support: on ENOTSUP the case is skipped, and any other error
    // fails it.
    if (::setxattr(name.constData(), "user.tavrix.test", "kept", 4, 0) != 0) {
        if (errno == ENOTSUP)
            QSKIP("the temporary folder's file system holds no user extended attributes");
        QFAIL(qPrintable(QStringLiteral("setxattr: %1").arg(QString::fromLocal8Bit(strerror(errno)))));
    }
    // The length is given as 7 because the data starts with a zero byte and holds 0xFF, which a
    // C-string length would cut short.
    const QByteArray binary("\x00\x01\xFFzwei", 7);
    QCOMPARE(::setxattr(name.constData(), "user.second", binary.constData(), size_t(binary.size()), 0), 0);
    QCOMPARE(::chmod(name.constData(), 0600), 0);
    const ino_t inode = statOf(path()).st_ino;

    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 9);
    QCOMPARE(bytes(), QByteArray("[Option]\nLong=9\n"));
    // A new inode shows the file was replaced here, unlike in the hard-link and unwritable-folder
    // cases. Even so, mode 0600 and both attributes carry over, the binary one byte for byte.
    QVERIFY(statOf(path()).st_ino != inode);
    QCOMPARE(int(statOf(path()).st_mode & 07777), 0600);
    char value[64] = {};
    QCOMPARE(::getxattr(name.constData(), "user.tavrix.test", value, sizeof value), ssize_t(4));
    QCOMPARE(QByteArray(value, 4), QByteArray("kept"));
    QCOMPARE(::getxattr(name.constData(), "user.second", value, sizeof value), ssize_t(binary.size()));
    QCOMPARE(QByteArray(value, binary.size()), binary);
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("Tavrix2_0.ini")});
}

// A Windows-1251 text may begin with the letters whose bytes are a UTF-16 mark; its keys read,
// and a save writes 8-bit lines into it.
void IniFileTest::windowsTextBeginningLikeUtf16Mark_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("яю (FF FE)") << QStringLiteral("яю");
    QTest::newRow("юя (FE FF)") << QStringLiteral("юя");
}

// The same 8-bit file is read and then saved in one update. The expected bytes are the whole text
// re-encoded in the code page, which shows that no line went out as UTF-16.
void IniFileTest::windowsTextBeginningLikeUtf16Mark()
{
    QFETCH(QString, first);
    const QByteArray before = windows1251(first + QStringLiteral("ль\r\n[Option]\r\nMessage=Пора\r\nLong=5\r\n"));
    put(before);
    IniFile ini(path());
    QCOMPARE(ini.ReadString(Section, QStringLiteral("Message"), {}), QStringLiteral("Пора"));
    QCOMPARE(ini.ReadInteger(Section, QStringLiteral("Long"), 0), 5);
    ini.beginUpdate();
    ini.WriteString(Section, QStringLiteral("Message"), QStringLiteral("Обед"));
    ini.WriteBool(Section, QStringLiteral("CBox_V"), true);
    ini.endUpdate();
    QCOMPARE(bytes(), windows1251(first + QStringLiteral("ль\r\n[Option]\r\nMessage=Обед\r\nLong=5\r\nCBox_V=1\r\n")));

    // A mark alone is still an empty UTF-16 file, and takes UTF-16 lines.
    put("\xFF\xFE");
    // A file holding only the mark takes new lines in UTF-16 after it, with LF ends as in a new
    // file.
    IniFile(path()).WriteInteger(Section, QStringLiteral("Long"), 4);
    QCOMPARE(bytes(), QByteArray("\xFF\xFE" + utf16(QStringLiteral("[Option]\nLong=4\n"))));
}

// A NUL character ends a value written, as it ends a C string. Written whole, its zero byte
// beside an ASCII one made a file that begins like a UTF-16 mark read as UTF-16 the next time,
// and every key in it was lost.
void IniFileTest::nulEndsAWrittenValue()
{
    // The file starts with the mark's bytes, but the 8-bit text after them is what gets read, and
    // Long is found.
    put("\xFF\xFE;\r\n[Option]\r\nLong=3\r\n");
    // The value has a NUL after "ab". Only "ab" is written and read, and the file still reads as
    // 8-bit, so Long stays found.
    const QString value = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
    IniFile(path()).WriteString(Section, QStringLiteral("Message"), value);
    QCOMPARE(bytes(), QByteArray("\xFF\xFE;\r\n[Option]\r\nLong=3\r\nMessage=ab\r\n"));
    const IniFile again(path());
    QCOMPARE(again.ReadInteger(Section, QStringLiteral("Long"), 0), 3);
    QCOMPARE(again.ReadString(Section, QStringLiteral("Message"), {}), QStringLiteral("ab"));
}

// QTEST_GUILESS_MAIN runs the cases under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_ini_file.moc"
