// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/desktop_services.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

std::optional<QString> QtDialogs::chooseFile(QWidget *owner, const QString &currentPath)
{
    // Starts in the folder of the current choice (a relative path counts from the current
    // directory, as everywhere else). Qt's own dialog never changes the current directory,
    // where the settings file is looked for.
    const QString folder = currentPath.isEmpty() ? QString() : QFileInfo(currentPath).absolutePath();
    const bool folderExists = !folder.isEmpty() && QFileInfo(folder).isDir();
    QFileDialog dialog(owner, QString(), folderExists ? folder : QDir::homePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Like the message boxes: tray clicks keep arriving while it is open.
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
