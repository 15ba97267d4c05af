// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

void DesktopShell::openPath(const QString &path, const std::function<void(const QString &)> &failed)
{
    // The path as the user gave it is read from the current folder; the opener runs elsewhere
    // and needs the whole path.
    const QFileInfo file(path);
    const QString fullPath = file.absoluteFilePath();
    // A program is started itself, with no shell between and no arguments; by its full path,
    // since a bare name would be looked up along PATH instead.
    if (file.isFile() && file.isExecutable()) {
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
    // and never learns that it found no program for the file. The process object is left to
    // itself when the program ends first (hidden running ends right after the opening), so
    // that the opener is not killed halfway.
    auto *opening = new QProcess;
    opening->setProgram(opener);
    opening->setArguments({QString::fromLatin1(url.toEncoded())});
    opening->setStandardInputFile(QProcess::nullDevice());
    opening->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(opening, &QProcess::finished, opening,
                     [opening, failed, fullPath](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed(fullPath);
                         opening->deleteLater();
                     });
    QObject::connect(opening, &QProcess::errorOccurred, opening,
                     [opening, failed, fullPath](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         failed(fullPath);
                         opening->deleteLater();
                     });
    opening->start();
}

void DesktopShell::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
