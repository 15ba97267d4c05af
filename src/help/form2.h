#pragma once

#include <QWidget>

class TForm1;

// The help and credits window: created hidden, shown by the main window's help command and
// only hidden by a close, so it keeps its text, scroll position and place.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(TForm1 *form1);

    // Makes the window visible and brings it to the front; centred the first time.
    void showHelp();

    void FormCreate();
    void WMActivate();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormClose();

    TForm1 *Form1;
    bool m_shownBefore = false;
};
