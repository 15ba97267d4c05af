#include "platform/desktop_services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

void DesktopShell::openPath(const QString &path)
{
    // A program is started itself, with no shell between and no arguments; by its full path,
    // since a bare name would be looked up along PATH instead.
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable())
        QProcess::startDetached(file.absoluteFilePath(), {});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopShell::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
