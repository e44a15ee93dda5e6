#pragma once
// A right-aligned edit box that shows its own background colour and turns
// pale yellow while it has the focus, so the user sees at once which box
// Enter or typing will act on.
#include <QColor>
#include <QLineEdit>

class FocusColourEdit : public QLineEdit {
    Q_OBJECT
public:
    static inline const QColor kFocusColour{237, 240, 125};

    FocusColourEdit(const QString& text, const QColor& background, QWidget* parent = nullptr);

    QColor background() const { return m_background; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setBase(const QColor& colour);

    QColor m_background;
};
