/*
 * Shows Qt's open-file dialog at the given path; returns the chosen file, if any.
 */
#include "platform/desktop_services.h"

#include <QFileDialog>

std::optional<QString> QtDialogs::chooseFile(QWidget *owner, const QString &currentPath)
{
    const QString path = QFileDialog::getOpenFileName(owner, QString(), currentPath);
    // A cancelled dialog gives an empty path, which becomes no choice.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}
