#pragma once
// Asks how many numbers the smart combination uses (12, 16 or 20). The
// caller reads chosenCount() after an accept and does the rest: picking the
// numbers and appending the wheel's bets.
#include <QDialog>

#include <cstdint>

class QPushButton;

class TCombineForm : public QDialog {
    Q_OBJECT
public:
    explicit TCombineForm(QWidget* owner);

    // 12, 16 or 20 after an accept; 0 while nothing was chosen.
    std::int32_t chosenCount() const { return m_chosenCount; }

    void Button12Click();
    void Button16Click();
    void Button20Click();
    void LMD3DCaptionButton3Click();

private:
    void choose(std::int32_t count);

    std::int32_t m_chosenCount = 0;
};
