#pragma once
// The number picker "選擇號碼": fifty number panels, the instruction, the
// special-number switch and the draw panel for typing a whole draw. Every
// rule is NumberPicker's; this window shows its state and hands it the
// user's clicks and typing. Callers read the result through the getters
// (or the panels) after exec() returned QDialog::Accepted.
#include "NumberPicker.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class NumberPanel;
class QLabel;
class QLineEdit;
class QPushButton;

class TSelectNumberForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectNumberForm(QWidget* owner);

    // 0: a six-number bet (the start), 1: six winning numbers and then the
    // special number, any other n: a bet of n numbers.
    void SetPickMode(int n);
    // The entries of the smart combination: a multiple entry (複式) and a
    // banker entry (膽拖), as NumberPicker describes them.
    void setMultipleMode();
    void setBankerMode();
    // For a whole draw to be typed or picked: shows the draw panel with the
    // draw number preset and makes OK usable. OK then runs the checks of the
    // typed draw before it closes the dialog.
    void showDrawPanel(const QString& presetNo);

    // The panel of number n, or none outside 1 to 50.
    ::NumberPanel* NumberPanel(int n) const;

    // The one click handler of all fifty panels; callers may also use it
    // to preload numbers. No panel (nullptr), no change.
    void Panel1Click(::NumberPanel* panel);
    void specialButtonClick();
    void okButtonClick();

    // Results, read after OK.
    std::vector<int> pickedNumbers() const { return m_picker.pickedNumbers(); }
    std::vector<int> pickedBankers() const { return m_picker.pickedBankers(); }
    std::vector<int> pickedLegs() const { return m_picker.pickedLegs(); }
    PickedDraw pickedDraw() const { return m_picker.pickedDraw(); }
    // The typed draw of the draw panel; present whenever OK could close the
    // dialog with the draw panel shown.
    std::optional<Award> typedDraw() const { return m_picker.typedDraw(); }

    const NumberPicker& picker() const { return m_picker; }
    QLabel* helpLabel() const { return m_helpLabel; }
    QPushButton* specialButton() const { return m_specialButton; }
    QWidget* noPanel() const { return m_noPanel; }
    QPushButton* okButton() const { return m_okButton; }
    QLineEdit* box(NumberPicker::Box b) const { return m_boxes[static_cast<std::size_t>(b)]; }

private:
    void buildNumberPanels(QWidget* base);
    QWidget* buildDrawPanel();
    // Brings every control in line with the picker's state.
    void showState();

    NumberPicker m_picker;
    std::array<::NumberPanel*, NumberPicker::kLastNumber> m_panels{};
    std::array<QLineEdit*, NumberPicker::kBoxCount> m_boxes{};
    QLabel* m_helpLabel = nullptr;
    QPushButton* m_specialButton = nullptr;
    QWidget* m_noPanel = nullptr;
    QPushButton* m_okButton = nullptr;
};
