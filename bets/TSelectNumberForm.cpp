/*
 * Builds the picker's window once in the constructor and from then on copies state into its
 * controls. A panel click, a special-button click or a mode call changes m_picker first and then
 * runs showState(), which reads the result back. Text in the draw boxes flows the other way, from
 * textChanged straight into m_picker. OK asks confirm() and either shows the error and keeps the
 * dialog open, or accepts.
 */
#include "TSelectNumberForm.h"

#include "GuardedConnect.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "NumberPanel.h"
#include "TYesNoForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowsPerColumn = 10;
constexpr int kColumns = 5;
constexpr int kPanelGap = 2;
constexpr int kBaseMargin = 8;
constexpr int kBarHeight = 41;
constexpr int kButtonWidth = 90;
constexpr int kBoxWidth = 80;

// One row of the draw panel: the box it stands for, the object name of its edit field (the label's
// adds "Label") and the caption. Table order sets only the position on screen; m_boxes is indexed
// by the enum value.
struct BoxDesign {
    NumberPicker::Box box;
    const char* name;
    const char* label;
};

// Top to bottom as they stand in the draw panel; the heading "中獎號碼:"
// goes between the draw number and the six numbers.
constexpr BoxDesign kBoxDesigns[] = {
    {NumberPicker::Box::no, "no", "期數:"},
    {NumberPicker::Box::m1, "m1", "第一個:"},
    {NumberPicker::Box::m2, "m2", "第二個:"},
    {NumberPicker::Box::m3, "m3", "第三個:"},
    {NumberPicker::Box::m4, "m4", "第四個:"},
    {NumberPicker::Box::m5, "m5", "第五個:"},
    {NumberPicker::Box::m6, "m6", "第六個:"},
    {NumberPicker::Box::special, "special", "特別號碼:"},
};

} // namespace

TSelectNumberForm::TSelectNumberForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TSelectNumberForm"));
    setWindowTitle(QStringLiteral("選擇號碼"));
    setFont(designFont(16));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* work = new QHBoxLayout;
    work->setContentsMargins(kBaseMargin, kBaseMargin, kBaseMargin, kBaseMargin);
    work->setSpacing(16);

    auto* base = new QFrame(this);
    base->setObjectName(QStringLiteral("basePanel"));
    base->setFrameShape(QFrame::Panel);
    base->setFrameShadow(QFrame::Sunken);
    // A child widget does not paint its Window colour by itself, so the white palette set below
    // needs this to show.
    base->setAutoFillBackground(true);
    QPalette white = base->palette();
    white.setColor(QPalette::Window, Qt::white);
    base->setPalette(white);
    buildNumberPanels(base);
    // Pinned to the top left: the instruction beside it changes length with
    // every click, and the panels must not move under the user's pointer.
    work->addWidget(base, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    m_helpLabel = new QLabel(this);
    m_helpLabel->setObjectName(QStringLiteral("helpLabel"));
    right->addWidget(m_helpLabel);
    m_specialButton = new QPushButton(this);
    m_specialButton->setObjectName(QStringLiteral("specialButton"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press the switch.
    m_specialButton->setAutoDefault(false);
    m_specialButton->setFixedWidth(120);
    right->addWidget(m_specialButton);
    m_noPanel = buildDrawPanel();
    right->addWidget(m_noPanel);
    right->addStretch(1);
    work->addLayout(right, 1);
    column->addLayout(work, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("buttonPanel"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setFixedHeight(kBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 3, 8, 3);
    barRow->addStretch(1);
    m_okButton = makeFormButton(bar, "okButton", QStringLiteral("確定"), kButtonWidth);
    auto* cancelButton = makeFormButton(bar, "BitBtn2", QStringLiteral("取消"), kButtonWidth);
    barRow->addWidget(m_okButton);
    barRow->addWidget(cancelButton);
    column->addWidget(bar);

    connectGuarded(m_specialButton, &QPushButton::clicked, this, &TSelectNumberForm::specialButtonClick);
    connectGuarded(m_okButton, &QPushButton::clicked, this, &TSelectNumberForm::okButtonClick);
    connectGuarded(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    resize(800, 600);
    // Must come after all controls are built, since showState() dereferences every one of them. It
    // puts the picker's starting state on screen before any mode is set.
    showState();
}

// Fills the grid column by column, ten numbers to a column: 1 has index 0 and stands top left, 11
// has index 10 and starts the second column, 50 has index 49 and ends the fifth. The panels are
// children of base, which deletes them; m_panels only points to them.
void TSelectNumberForm::buildNumberPanels(QWidget* base)
{
    const int step = NumberPanel::kSize + kPanelGap;
    for (int n = NumberPicker::kFirstNumber; n <= NumberPicker::kLastNumber; ++n) {
        // The leading :: is needed because the member function NumberPanel() hides the class name
        // in this scope.
        auto* panel = new ::NumberPanel(n, base);
        panel->setObjectName(QStringLiteral("Panel%1").arg(n));
        const int index = n - NumberPicker::kFirstNumber;
        panel->move(kBaseMargin + (index / kRowsPerColumn) * step, kBaseMargin + (index % kRowsPerColumn) * step);
        connectGuarded(panel, &NumberPanel::clicked, this, [this, panel] { Panel1Click(panel); });
        m_panels[static_cast<std::size_t>(index)] = panel;
    }
    // Each step includes the gap after a panel, so one gap is taken off where no panel follows the
    // last column and row.
    base->setFixedSize(2 * kBaseMargin + kColumns * step - kPanelGap, 2 * kBaseMargin + kRowsPerColumn * step - kPanelGap);
}

// Creates the label and edit rows and records each edit in m_boxes. The heading takes a grid row
// of its own just before m1: the draw number is in row 0, the heading in row 1, m1 in row 2 and
// the special number in row 8.
QWidget* TSelectNumberForm::buildDrawPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("noPanel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const BoxDesign& d : kBoxDesigns) {
        if (d.box == NumberPicker::Box::m1) {
            auto* heading = new QLabel(QStringLiteral("中獎號碼:"), panel);
            heading->setObjectName(QStringLiteral("numbersLabel"));
            grid->addWidget(heading, row++, 0, 1, 2);
        }
        auto* label = new QLabel(QString::fromUtf8(d.label), panel);
        label->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(d.name)));
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QLatin1String(d.name));
        edit->setFixedWidth(kBoxWidth);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1, Qt::AlignLeft);
        ++row;
        const NumberPicker::Box b = d.box;
        // textChanged rather than textEdited: a caller filling a box from
        // code counts as much as the user typing into it.
        connectGuarded(edit, &QLineEdit::textChanged, this, [this, b](const QString& text) { m_picker.setBox(b, text); });
        m_boxes[static_cast<std::size_t>(b)] = edit;
    }
    grid->setColumnStretch(2, 1);
    return panel;
}

void TSelectNumberForm::SetPickMode(int n)
{
    m_picker.SetPickMode(n);
    showState();
}

void TSelectNumberForm::setMultipleMode()
{
    m_picker.setMultipleMode();
    showState();
}

void TSelectNumberForm::setBankerMode()
{
    m_picker.setBankerMode();
    showState();
}

void TSelectNumberForm::showDrawPanel(const QString& presetNo)
{
    m_picker.showDrawPanel(presetNo);
    showState();
}

::NumberPanel* TSelectNumberForm::NumberPanel(int n) const
{
    // Checked before the subtraction, as a number out of range would index outside m_panels.
    if (n < NumberPicker::kFirstNumber || n > NumberPicker::kLastNumber)
        return nullptr;
    return m_panels[static_cast<std::size_t>(n - NumberPicker::kFirstNumber)];
}

void TSelectNumberForm::Panel1Click(::NumberPanel* panel)
{
    // NumberPanel() returns nullptr for a number without a panel, so its result can be passed here
    // directly.
    if (!panel)
        return;
    m_picker.Panel1Click(panel->number());
    showState();
}

void TSelectNumberForm::specialButtonClick()
{
    m_picker.specialButtonClick();
    showState();
}

void TSelectNumberForm::okButtonClick()
{
    // confirm() yields nothing while the draw panel is hidden, so a plain pick is accepted at
    // once. Otherwise the first failed check is shown, the focus goes to the box it names, if any,
    // and the return keeps the dialog open with the typed text intact.
    if (const auto error = m_picker.confirm()) {
        InfoBox(error->message, this);
        if (error->focus)
            box(*error->focus)->setFocus();
        return;
    }
    accept();
}

// Refreshes everything rather than tracking what changed, because one click can alter several
// panels, the instruction and the buttons together. Call it after each picker change that the
// controls must follow.
void TSelectNumberForm::showState()
{
    for (int n = NumberPicker::kFirstNumber; n <= NumberPicker::kLastNumber; ++n) {
        ::NumberPanel* panel = NumberPanel(n);
        panel->setColourRole(m_picker.colour(n));
        panel->setEnabled(m_picker.isEnabled(n));
    }
    m_helpLabel->setText(m_picker.helpLabel());
    m_specialButton->setText(m_picker.specialButtonCaption());
    m_specialButton->setEnabled(m_picker.specialButtonEnabled());
    m_specialButton->setVisible(m_picker.specialButtonVisible());
    m_okButton->setEnabled(m_picker.okEnabled());
    m_noPanel->setVisible(m_picker.drawPanelVisible());
    // The index doubles as the Box value, so m_boxes must keep the order of that enum.
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const QString& text = m_picker.box(static_cast<NumberPicker::Box>(i));
        // setText() on a differing box emits textChanged, which hands the same text back to
        // m_picker.setBox(). Skipping equal boxes avoids needless writes, which would also move
        // the cursor to the end and clear the field's undo history.
        if (m_boxes[i]->text() != text)
            m_boxes[i]->setText(text);
    }
}
