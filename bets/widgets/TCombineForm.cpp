// SPDX-License-Identifier: GPL-3.0-or-later
#include "TCombineForm.h"

#include "GuardedConnect.h"

#include "Combinations.h"
#include "Fonts.h"
#include "WheelGuarantee.h"
#include "Wheels.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <vector>

namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 372;
constexpr int kNoteGap = 16;
constexpr int kNoteWidth = 200;
constexpr int kChoiceHeight = 56;
constexpr int kCloseHeight = 46;
constexpr int kGap = 12;
constexpr int kWidth = kMargin + kButtonWidth + kNoteGap + kNoteWidth + kMargin;

// One choice of the dialog: its button, the line beside it and what it
// gives the caller. The rows stand one above the other in this order.
struct ChoiceRow {
    const char* button;
    QString caption;
    const char* note;
    QString noteText;
    QString noteTip;
    TCombineForm::Choice choice;
};

// Beside each wheel stands what it guarantees, worked out from its table.
ChoiceRow wheelRow(const char* button, const char* note, int k)
{
    return { button,
             QStringLiteral("選擇 %1 個數字智慧組合, 共 %2 注").arg(k).arg(wheelFor(k).size()),
             note,
             guaranteeText(guaranteeOfWheel(k)),
             QStringLiteral("中 5 保 3: 開出的六個號碼中有 5 個在您選的 %1 個號碼之內時, "
                            "至少有一注中 3 個.")
                 .arg(k),
             { EntryKind::Wheel, k } };
}

// Every choice the dialog offers; a new way of making bets is one row.
std::vector<ChoiceRow> choiceRows()
{
    return {
        wheelRow("Button12", "guarantee12", 12),
        wheelRow("Button16", "guarantee16", 16),
        wheelRow("Button20", "guarantee20", 20),
        // An entry holds every combination it stands for, so its line says
        // what it takes rather than what it guarantees.
        { "multipleButton",
          QStringLiteral("複式"),
          "multipleNote",
          QStringLiteral("選 %1 至 %2 個號碼,\n每 %3 個號碼一注")
              .arg(kMultipleMinimum)
              .arg(kGameNumberCount)
              .arg(kBetSize),
          {},
          { EntryKind::Multiple, 0 } },
        { "bankerButton",
          QStringLiteral("膽拖"),
          "bankerNote",
          QStringLiteral("%1 至 %2 個膽碼,\n每注配上拖腳").arg(kBankersMinimum).arg(kBankersMaximum),
          {},
          { EntryKind::Banker, 0 } },
    };
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int top, int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(kMargin, top, kButtonWidth, height);
    return b;
}

// The line beside a choice's button.
QLabel* makeNote(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(kMargin + kButtonWidth + kNoteGap, top, kNoteWidth, kChoiceHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TCombineForm::TCombineForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TCombineForm"));
    setWindowTitle(QStringLiteral("智慧組合"));
    setFont(designFont(16));

    const std::vector<ChoiceRow> rows = choiceRows();
    setFixedSize(kWidth, 2 * kMargin + static_cast<int>(rows.size()) * (kChoiceHeight + kGap) + kCloseHeight);

    int top = kMargin;
    for (const ChoiceRow& row : rows) {
        auto* button = makeButton(this, row.button, row.caption, top, kChoiceHeight);
        QLabel* note = makeNote(this, row.note, row.noteText, top);
        if (!row.noteTip.isEmpty())
            note->setToolTip(row.noteTip);
        connectGuarded(button, &QPushButton::clicked, this,
                       [this, choice = row.choice] { choiceButtonClick(choice); });
        top += kChoiceHeight + kGap;
    }
    auto* close = makeButton(this, "LMD3DCaptionButton3", QStringLiteral("關閉"), top, kCloseHeight);
    connectGuarded(close, &QPushButton::clicked, this, &TCombineForm::LMD3DCaptionButton3Click);

    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TCombineForm::choiceButtonClick(Choice choice)
{
    m_entry = choice.entry;
    m_chosenCount = choice.count;
    accept();
}

void TCombineForm::LMD3DCaptionButton3Click()
{
    reject();
}
