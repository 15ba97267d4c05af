// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool DesktopShell::isProgram(const QString &path)
{
    // Every file on a FAT or NTFS stick or an SMB share carries the executable bit: only what
    // the kernel can start itself counts as a program. Opened without blocking, so that a FIFO
    // standing at the path cannot hang the program.
    const QByteArray name = QFile::encodeName(path);
    if (::access(name.constData(), X_OK) != 0)
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    char head[4] = {};
    ssize_t got = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::read(fd, head, sizeof head);
    ::close(fd);
    const bool elf = got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
    const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
    return elf || script;
}

void DesktopShell::openPath(const QString &path, const std::function<void(const QString &)> &failed)
{
    // The path as the user gave it is read from the current folder; the opener runs elsewhere
    // and needs the whole path.
    const QFileInfo file(path);
    const QString fullPath = file.absoluteFilePath();
    // A program is started itself, with no shell between and no arguments; by its full path,
    // since a bare name would be looked up along PATH instead.
    if (isProgram(fullPath)) {
        if (!QProcess::startDetached(fullPath, {}))
            failed(fullPath);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(fullPath);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            failed(fullPath);
        return;
    }
    // The desktop's opener, the one Qt would start too, but watched: Qt starts it detached
    // and never learns that it found no program for the file. Only its answer within the
    // grace counts. On desktops it does not know, xdg-open runs the viewer itself and waits for
    // it: still running then, it has opened the file, and the viewer's exit code, whenever it
    // comes, says nothing about the opening. The process object is left to itself when the
    // program ends first (hidden running ends right after the opening), so that the opener is
    // not killed halfway.
    auto *opening = new QProcess;
    opening->setProgram(opener);
    opening->setArguments({QString::fromLatin1(url.toEncoded())});
    opening->setStandardInputFile(QProcess::nullDevice());
    opening->setProcessChannelMode(QProcess::ForwardedChannels);
    auto answered = std::make_shared<bool>(false);
    std::shared_ptr<int> watched = m_watched;
    ++*watched;
    const auto settle = [answered, watched] {
        if (*answered)
            return false;
        *answered = true;
        --*watched;
        return true;
    };
    QTimer::singleShot(m_grace, opening, [settle] { settle(); });
    QObject::connect(opening, &QProcess::finished, opening,
                     [opening, failed, fullPath, settle](int exitCode, QProcess::ExitStatus status) {
                         if (settle() && (status != QProcess::NormalExit || exitCode != 0))
                             failed(fullPath);
                         opening->deleteLater();
                     });
    QObject::connect(opening, &QProcess::errorOccurred, opening,
                     [opening, failed, fullPath, settle](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         if (settle())
                             failed(fullPath);
                         opening->deleteLater();
                     });
    opening->start();
}

int DesktopShell::openingsAwaited() const
{
    return *m_watched;
}

void DesktopShell::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
