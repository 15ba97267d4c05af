// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/desktop/services.h"

#include <QWidget>
#include <functional>

class QTextEdit;
class StaticText;

// The help and credits window: created hidden, shown by the main window's help command and
// only hidden by a close, so it keeps its text, scroll position and place. It tells of its
// close and of its activation by signals; the main window answers them. Its controls bear
// their members' names as object names; its reactions are private slots.
class TForm2 : public QWidget {
    Q_OBJECT

public:
    // title: the program's name, shown at the top and as the subject of a mail.
    TForm2(const Desktop &desktop, const QString &title, const QIcon &icon);

    // Makes the window visible and brings it to the front; centred the first time.
    void showHelp();

signals:
    void closed();
    // The window became active or stopped being so.
    void activationChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void FormCreate();
    void WMActivate();
    void Memo2Enter();
    void SText_SiteClick();
    void SText_PostClick();
    void SText_ProjectClick();
    void SText_PersonClick();

private:
    void createMemos();
    void createStaticTexts();
    void layOutHeader();
    void connectReactions();
    void react(const std::function<void()> &reaction);
    void FormClose();

    QUrl mailAddress() const;

    // ---- Controls, from the bottom of the stacking order to the top ----
    QTextEdit *Memo1, *Memo2;
    StaticText *SText1_PName, *SText_Post, *SText_Project, *SText_Person;
    StaticText *StaticText5, *StaticText6, *SText_Site;

    Desktop m_desktop;
    QString m_title;
    bool m_shownBefore = false;
};
