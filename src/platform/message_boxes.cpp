#include "platform/desktop_services.h"

#include <QMessageBox>

namespace {
// Window-modal and owned by the window, so timer ticks and tray clicks keep arriving while
// the box is open (an application-modal box swallows tray clicks).
int runBox(QWidget *owner, QMessageBox::Icon icon, const QString &caption, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setDefaultButton(defaultButton);
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    return box.exec();
}
} // namespace

void QtMessageBoxes::plain(QWidget *owner, const QString &text)
{
    runBox(owner, QMessageBox::NoIcon, App::Title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessageBoxes::information(QWidget *owner, const QString &caption, const QString &text)
{
    runBox(owner, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxes::askYesNo(QWidget *owner, const QString &caption, const QString &text)
{
    return runBox(owner, QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                  QMessageBox::Yes)
        == QMessageBox::Yes;
}

void QtMessageBoxes::error(QWidget *owner, const QString &text)
{
    runBox(owner, QMessageBox::Critical, App::Title, text, QMessageBox::Ok, QMessageBox::Ok);
}
