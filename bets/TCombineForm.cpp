/*
 * Lays out three stacked choice buttons and a close button in a dialog of fixed size and centres
 * it over its owner. Each choice handler passes its count to choose(), which stores it and
 * accepts; the close handler rejects and leaves the stored count alone.
 */
#include "TCombineForm.h"

#include "GuardedConnect.h"

#include "Fonts.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int kWidth = 412;
constexpr int kHeight = 294;
constexpr int kMargin = 20;
constexpr int kChoiceHeight = 56;
constexpr int kCloseHeight = 46;
constexpr int kGap = 12;
// Three choices, each with the gap below it, then the close button: 3 * (56 + 12) + 46 = 250. The
// constructor halves the remaining 44, so the first button starts at 22 and the last ends 22 above
// the bottom edge.
constexpr int kStackHeight = 3 * (kChoiceHeight + kGap) + kCloseHeight;

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int top, int height)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(kMargin, top, kWidth - 2 * kMargin, height);
    return b;
}

} // namespace

TCombineForm::TCombineForm(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TCombineForm"));
    setWindowTitle(QStringLiteral("智慧組合"));
    setFont(designFont(16));
    setFixedSize(kWidth, kHeight);

    int top = (kHeight - kStackHeight) / 2;
    auto* button12 = makeButton(this, "Button12", QStringLiteral("選擇 12 個數字智慧組合, 共 10 注"), top, kChoiceHeight);
    top += kChoiceHeight + kGap;
    auto* button16 = makeButton(this, "Button16", QStringLiteral("選擇 16 個數字智慧組合, 共 38 注"), top, kChoiceHeight);
    top += kChoiceHeight + kGap;
    auto* button20 = makeButton(this, "Button20", QStringLiteral("選擇 20 個數字智慧組合, 共 100 注"), top, kChoiceHeight);
    top += kChoiceHeight + kGap;
    auto* close = makeButton(this, "LMD3DCaptionButton3", QStringLiteral("關閉"), top, kCloseHeight);

    connectGuarded(button12, &QPushButton::clicked, this, &TCombineForm::Button12Click);
    connectGuarded(button16, &QPushButton::clicked, this, &TCombineForm::Button16Click);
    connectGuarded(button20, &QPushButton::clicked, this, &TCombineForm::Button20Click);
    connectGuarded(close, &QPushButton::clicked, this, &TCombineForm::LMD3DCaptionButton3Click);

    // Centres on the owner's top-level window, or on the primary screen without an owner. With
    // neither, the rectangle stays invalid and the position is left to the window system.
    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TCombineForm::choose(std::int32_t count)
{
    // Stored before accept(), so the count is in place when the caller's exec() returns.
    m_chosenCount = count;
    accept();
}

void TCombineForm::Button12Click()
{
    choose(12);
}

void TCombineForm::Button16Click()
{
    choose(16);
}

void TCombineForm::Button20Click()
{
    choose(20);
}

void TCombineForm::LMD3DCaptionButton3Click()
{
    reject();
}
