// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's help window: the built-in pages of topic 0 (the main window
// and daily use), topic 1 (the past-draw register and the history check) and
// topic 2 (backups and restoring).
// It is not modal, so the user can read while working; it belongs to the
// window that asked for it (a modal window's help stays usable while that
// window is open) and is freed when closed.
#include <QDialog>

class QTextBrowser;

class THelpForm : public QDialog {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* owner);

    // Shows the topic in the help window of the active window, making one
    // when there is none yet.
    static THelpForm* showTopic(int topic);

    void setTopic(int topic);
    int topic() const { return m_topic; }
    QTextBrowser* browser() const { return m_browser; }

    // The resource page of a topic; topics without a page of their own show
    // topic 0.
    static QString topicPage(int topic);

private:
    QTextBrowser* m_browser;
    int m_topic = -1;
};
