#pragma once

#include <QWidget>
#include <functional>

class QTextEdit;
class StaticText;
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
    void Memo2Enter();
    void SText_SiteClick();
    void SText_PostClick();
    void SText_ProjectClick();
    void SText_PersonClick();

    // ---- Controls, from the bottom of the stacking order to the top ----
    QTextEdit *Memo1, *Memo2;
    StaticText *SText1_PName, *SText_Post, *SText_Project, *SText_Person;
    StaticText *StaticText5, *StaticText6, *SText_Site;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createMemos();
    void createStaticTexts();
    void layOutHeader();
    void connectReactions();
    void react(const std::function<void()> &reaction);
    void FormClose();

    TForm1 *Form1;
    bool m_shownBefore = false;
};
