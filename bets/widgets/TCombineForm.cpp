// SPDX-License-Identifier: GPL-3.0-or-later
#include "TCombineForm.h"

#include "GuardedConnect.h"

#include "Combinations.h"
#include "Fonts.h"
#include "WheelGuarantee.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 372;
constexpr int kNoteGap = 16;
constexpr int kNoteWidth = 200;
constexpr int kChoiceHeight = 56;
constexpr int kCloseHeight = 46;
constexpr int kGap = 12;
constexpr int kChoices = 5;
constexpr int kWidth = kMargin + kButtonWidth + kNoteGap + kNoteWidth + kMargin;
constexpr int kHeight = 2 * kMargin + kChoices * (kChoiceHeight + kGap) + kCloseHeight;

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

QLabel* makeGuaranteeNote(QWidget* parent, const char* name, int k, int top)
{
    QLabel* label = makeNote(parent, name, guaranteeText(guaranteeOfWheel(k)), top);
    label->setToolTip(QStringLiteral("中 5 保 3: 開出的六個號碼中有 5 個在您選的 %1 個號碼之內時, "
                                     "至少有一注中 3 個.")
                          .arg(k));
    return label;
}

} // namespace

TCombineForm::TCombineForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TCombineForm"));
    setWindowTitle(QStringLiteral("智慧組合"));
    setFont(designFont(16));
    setFixedSize(kWidth, kHeight);

    int top = kMargin;
    const auto nextRow = [&top] {
        const int row = top;
        top += kChoiceHeight + kGap;
        return row;
    };
    int row = nextRow();
    auto* button12 =
        makeButton(this, "Button12", QStringLiteral("選擇 12 個數字智慧組合, 共 10 注"), row, kChoiceHeight);
    makeGuaranteeNote(this, "guarantee12", 12, row);
    row = nextRow();
    auto* button16 =
        makeButton(this, "Button16", QStringLiteral("選擇 16 個數字智慧組合, 共 38 注"), row, kChoiceHeight);
    makeGuaranteeNote(this, "guarantee16", 16, row);
    row = nextRow();
    auto* button20 =
        makeButton(this, "Button20", QStringLiteral("選擇 20 個數字智慧組合, 共 100 注"), row, kChoiceHeight);
    makeGuaranteeNote(this, "guarantee20", 20, row);
    // An entry holds every combination it stands for, so its line says
    // what it takes rather than what it guarantees.
    row = nextRow();
    auto* multiple = makeButton(this, "multipleButton", QStringLiteral("複式"), row, kChoiceHeight);
    makeNote(this, "multipleNote",
             QStringLiteral("選 %1 至 %2 個號碼,\n每 %3 個號碼一注")
                 .arg(kMultipleMinimum)
                 .arg(kGameNumberCount)
                 .arg(kBetSize),
             row);
    row = nextRow();
    auto* banker = makeButton(this, "bankerButton", QStringLiteral("膽拖"), row, kChoiceHeight);
    makeNote(this, "bankerNote",
             QStringLiteral("%1 至 %2 個膽碼,\n每注配上拖腳").arg(kBankersMinimum).arg(kBankersMaximum), row);
    auto* close = makeButton(this, "LMD3DCaptionButton3", QStringLiteral("關閉"), top, kCloseHeight);

    connectGuarded(button12, &QPushButton::clicked, this, &TCombineForm::Button12Click);
    connectGuarded(button16, &QPushButton::clicked, this, &TCombineForm::Button16Click);
    connectGuarded(button20, &QPushButton::clicked, this, &TCombineForm::Button20Click);
    connectGuarded(multiple, &QPushButton::clicked, this, &TCombineForm::multipleButtonClick);
    connectGuarded(banker, &QPushButton::clicked, this, &TCombineForm::bankerButtonClick);
    connectGuarded(close, &QPushButton::clicked, this, &TCombineForm::LMD3DCaptionButton3Click);

    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TCombineForm::choose(EntryKind entry, std::int32_t count)
{
    m_entry = entry;
    m_chosenCount = count;
    accept();
}

void TCombineForm::Button12Click()
{
    choose(EntryKind::Wheel, 12);
}

void TCombineForm::Button16Click()
{
    choose(EntryKind::Wheel, 16);
}

void TCombineForm::Button20Click()
{
    choose(EntryKind::Wheel, 20);
}

void TCombineForm::multipleButtonClick()
{
    choose(EntryKind::Multiple, 0);
}

void TCombineForm::bankerButtonClick()
{
    choose(EntryKind::Banker, 0);
}

void TCombineForm::LMD3DCaptionButton3Click()
{
    reject();
}
