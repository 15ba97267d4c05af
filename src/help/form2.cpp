#include "help/form2.h"

#include "app/form1.h"
#include "platform/window_order.h"

#include <QCheckBox>
#include <QCloseEvent>

TForm2::TForm2(TForm1 *form1)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      Form1(form1)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Помощь"));
    setFixedSize(547, 423);
    FormCreate();
}

void TForm2::FormCreate()
{
}

void TForm2::showHelp()
{
    if (!m_shownBefore) {
        m_shownBefore = true;
        WindowOrder::centreOnDesktop(this);
    }
    show();
    raise();
    activateWindow();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept(); // a top-level QWidget is only hidden by a close
}

void TForm2::FormClose()
{
    Form1->helpWindowClosed();
}

bool TForm2::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        WMActivate();
    return handled;
}

void TForm2::WMActivate()
{
    if (Form1->CBox_Top->isChecked())
        Form1->putWindowsOnTop(true);
}
