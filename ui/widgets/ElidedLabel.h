// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line label for a text of any length, such as a folder's path: it
// shows as much as its width allows, leaving out the middle, and asks for
// no more width than its fixed beginning needs, so a long text never
// widens the window that holds it.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Shows `prefix` whole and `text` after it, shortened in the middle
    // when the label is too narrow for both.
    void setElidedText(const QString& prefix, const QString& text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showFitting();

    QString m_prefix;
    QString m_text;
};
