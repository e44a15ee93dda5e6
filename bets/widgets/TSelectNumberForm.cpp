// SPDX-License-Identifier: GPL-3.0-or-later
#include "TSelectNumberForm.h"

#include "Fonts.h"
#include "FormWidgets.h"
#include "GuardedConnect.h"
#include "NumberPanel.h"
#include "TYesNoForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowsPerColumn = 10;
// The panels stand in full columns of ten, one panel per number of the game;
// the arrow keys step across columns by ten.
constexpr int kColumns = kGameNumberCount / kRowsPerColumn;
static_assert(kColumns * kRowsPerColumn == kGameNumberCount);
constexpr int kPanelGap = 2;
constexpr int kBaseMargin = 8;
constexpr int kBarHeight = 41;
constexpr int kButtonWidth = 90;
constexpr int kBoxWidth = 80;
// How long a typed number waits for its second digit.
constexpr int kTypingPauseMs = 1000;

struct BoxDesign {
    NumberPicker::Box box;
    const char* name;
    const char* label;
};

// Top to bottom as they stand in the draw panel; the heading "中獎號碼:"
// goes between the draw number and the six numbers.
constexpr BoxDesign kBoxDesigns[] = {
    { NumberPicker::Box::no, "no", "期數:" },   { NumberPicker::Box::m1, "m1", "第一個:" },
    { NumberPicker::Box::m2, "m2", "第二個:" }, { NumberPicker::Box::m3, "m3", "第三個:" },
    { NumberPicker::Box::m4, "m4", "第四個:" }, { NumberPicker::Box::m5, "m5", "第五個:" },
    { NumberPicker::Box::m6, "m6", "第六個:" }, { NumberPicker::Box::special, "special", "特別號碼:" },
};

// The panels' block at a panel side of `side` pixels, its margins included.
QSize panelBlockSize(int side)
{
    const int step = side + kPanelGap;
    return { 2 * kBaseMargin + kColumns * step - kPanelGap,
             2 * kBaseMargin + kRowsPerColumn * step - kPanelGap };
}

// The largest panel side up to the designed one at which the block fits
// `room`; `smallest` when even that does not fit.
int panelSideFor(QSize room, int smallest)
{
    const int byWidth = (room.width() - 2 * kBaseMargin + kPanelGap) / kColumns - kPanelGap;
    const int byHeight = (room.height() - 2 * kBaseMargin + kPanelGap) / kRowsPerColumn - kPanelGap;
    return std::clamp(std::min(byWidth, byHeight), smallest, NumberPanel::kSize);
}

// The panels' place in the window. The panels shrink with the room the
// window gives them, from the designed size down to the smallest at which a
// panel still shows its number whole; only below that do they scroll, so a
// window made small by a large scale factor on a small screen still shows
// all fifty, and 確定 and 取消 stay inside it. Frameless, so the white base
// panel reads as the panels' own background.
class PanelScroll : public QScrollArea {
public:
    PanelScroll(QWidget* parent, QWidget* base)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        // The panels keep the keyboard; the area only follows them.
        setFocusPolicy(Qt::NoFocus);
        setWidget(base);
        fitPanels();
    }

    // As wide as the panels are at the side the area's height allows (with
    // the bar when they scroll), as tall as they are at the designed size:
    // the window's height sets the panels' size, and the panels then leave
    // the rest of the width to the right column.
    QSize sizeHint() const override { return { m_hintWidth, panelBlockSize(NumberPanel::kSize).height() }; }
    // The layout may squeeze the area to anything: the panels then scroll.
    QSize minimumSizeHint() const override { return { NumberPanel::kSize, NumberPanel::kSize }; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitPanels();
    }

private:
    void fitPanels()
    {
        const QList<NumberPanel*> panels = widget()->findChildren<NumberPanel*>();
        if (panels.isEmpty())
            return;
        const int smallest = panels.front()->smallestReadableSide();
        const int side = panelSideFor(size(), smallest);
        const int step = side + kPanelGap;
        for (NumberPanel* panel : panels) {
            const int index = panel->number() - kFirstGameNumber;
            panel->setGeometry(kBaseMargin + (index / kRowsPerColumn) * step,
                               kBaseMargin + (index % kRowsPerColumn) * step, side, side);
        }
        widget()->setFixedSize(panelBlockSize(side));

        // Before its first layout the area has no height of its own: it
        // then asks for the designed size.
        const bool laidOut = testAttribute(Qt::WA_Resized);
        const QSize block = panelBlockSize(laidOut ? panelSideFor(QSize(QWIDGETSIZE_MAX, height()), smallest)
                                                   : NumberPanel::kSize);
        int hintWidth = block.width();
        if (laidOut && block.height() > height())
            hintWidth += verticalScrollBar()->sizeHint().width();
        if (hintWidth != m_hintWidth) {
            m_hintWidth = hintWidth;
            updateGeometry();
        }
    }

    int m_hintWidth = panelBlockSize(NumberPanel::kSize).width();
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
    base->setAutoFillBackground(true);
    QPalette white = base->palette();
    white.setColor(QPalette::Window, Qt::white);
    base->setPalette(white);
    // The panels are one stop for the keyboard: the frame takes the focus
    // (a click on a panel gives it too) and keeps the keys.
    base->setFocusPolicy(Qt::StrongFocus);
    base->setAccessibleName(QStringLiteral("號碼"));
    base->installEventFilter(this);
    m_base = base;
    buildNumberPanels(base);
    auto* scroll = new PanelScroll(this, base);
    scroll->setObjectName(QStringLiteral("baseScroll"));
    m_baseScroll = scroll;
    // Pinned to the top left: the instruction beside it changes length with
    // every click, and the panels must not move under the user's pointer.
    work->addWidget(scroll, 0, Qt::AlignTop | Qt::AlignLeft);

    auto* right = new QVBoxLayout;
    right->setSpacing(12);
    m_helpLabel = new QLabel(this);
    m_helpLabel->setObjectName(QStringLiteral("helpLabel"));
    right->addWidget(m_helpLabel);
    m_specialButton = new QPushButton(this);
    m_specialButton->setObjectName(QStringLiteral("specialButton"));
    m_specialButton->setAutoDefault(false);
    m_specialButton->setFixedWidth(120);
    // Aligned, so their widths do not cap the column's: the column takes
    // the width the panels leave, and starts right beside them.
    right->addWidget(m_specialButton, 0, Qt::AlignLeft);
    m_noPanel = buildDrawPanel();
    right->addWidget(m_noPanel, 0, Qt::AlignLeft);
    right->addStretch(1);
    work->addLayout(right, 1);
    column->addLayout(work, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("buttonPanel"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setFixedHeight(kBarHeight);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 3, 8, 3);
    // What typing on the panels is waiting for or was refused for, in
    // words: a beep alone goes unheard on a machine without sound.
    m_typingNote = new QLabel(bar);
    m_typingNote->setObjectName(QStringLiteral("typingNote"));
    barRow->addWidget(m_typingNote, 1);
    m_okButton = makeFormButton(bar, "okButton", QStringLiteral("確定"), kButtonWidth);
    auto* cancelButton = makeFormButton(bar, "BitBtn2", QStringLiteral("取消"), kButtonWidth);
    // Enter means OK whenever OK can be pressed; a disabled default button
    // leaves Enter unanswered, so it never cancels.
    m_okButton->setDefault(true);
    barRow->addWidget(m_okButton);
    barRow->addWidget(cancelButton);
    column->addWidget(bar);

    // Left to right, top to bottom: the panels, the special-number
    // button, the draw panel's boxes, then OK and 取消.
    std::vector<QWidget*> order { m_base, m_specialButton };
    order.insert(order.end(), m_boxes.begin(), m_boxes.end());
    order.push_back(m_okButton);
    order.push_back(cancelButton);
    setTabChain(order);
    for (QLineEdit* edit : m_boxes)
        edit->installEventFilter(this);
    // A digit means a number anywhere but in a box: typed on a button (the
    // focus left there by Tab), it goes to the panels instead of being
    // lost, and the Space ending it then presses nothing.
    for (QPushButton* button : { m_specialButton, m_okButton, cancelButton })
        button->installEventFilter(this);

    connectGuarded(m_specialButton, &QPushButton::clicked, this, &TSelectNumberForm::specialButtonClick);
    connectGuarded(m_okButton, &QPushButton::clicked, this, &TSelectNumberForm::okButtonClick);
    connectGuarded(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    resize(800, 600);
    showState();
    // Typing starts at once, on the panels.
    m_base->setFocus();
}

void TSelectNumberForm::buildNumberPanels(QWidget* base)
{
    // Placed and sized by PanelScroll, which knows the room they have.
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        auto* panel = new ::NumberPanel(n, base);
        panel->setObjectName(QStringLiteral("Panel%1").arg(n));
        connectGuarded(panel, &NumberPanel::clicked, this, [this, panel] {
            // A click ends a number being typed first, as leaving the
            // panels does: one number at a time.
            finishTypedNumber();
            moveCurrent(panel->number());
            Panel1Click(panel);
        });
        m_panels[static_cast<std::size_t>(n - kFirstGameNumber)] = panel;
    }
}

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
        // Typed numbers light their panels, so the panels are shown again.
        connectGuarded(edit, &QLineEdit::textChanged, this, [this, b](const QString& text) {
            m_picker.setBox(b, text);
            showState();
        });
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
    if (!isGameNumber(n))
        return nullptr;
    return m_panels[static_cast<std::size_t>(n - kFirstGameNumber)];
}

void TSelectNumberForm::Panel1Click(::NumberPanel* panel)
{
    if (!panel)
        return;
    m_picker.Panel1Click(panel->number());
    showState();
}

void TSelectNumberForm::specialButtonClick()
{
    m_picker.specialButtonClick();
    showState();
    // The button only switches what the panels pick: the next numbers are
    // typed there, and the next Space picks the framed one rather than
    // switching back.
    m_base->setFocus();
}

void TSelectNumberForm::okButtonClick()
{
    if (const auto error = m_picker.confirm()) {
        InfoBox(error->message, this);
        if (error->focus)
            box(*error->focus)->setFocus();
        return;
    }
    accept();
}

NumberPicker::TypingEnd TSelectNumberForm::finishTypedNumber()
{
    m_pause.stop();
    const NumberPicker::TypingEnd end = m_picker.endTyping();
    if (end != NumberPicker::TypingEnd::Nothing) {
        // A spoiled word beeped as its letter came.
        afterTyping(end == NumberPicker::TypingEnd::Refused);
    }
    return end;
}

void TSelectNumberForm::afterTyping(bool refused)
{
    // The frame goes to a typed number's panel, taken or refused, so the
    // user sees which one it was.
    if (const std::optional<int> n = m_picker.typedNumberEnded())
        moveCurrent(*n);
    if (refused)
        QApplication::beep();
    showState();
}

QString TSelectNumberForm::typingNoteText() const
{
    using enum NumberPicker::TypedRefusal;
    QStringList parts;
    if (const auto& note = m_picker.typingNote()) {
        switch (note->reason) {
        case NotInGame:
            parts << QStringLiteral("「%1」: %2").arg(note->typed, NumberPicker::numberRangeText());
            break;
        case PanelDisabled:
            parts << QStringLiteral("「%1」現在不能選, 請先按[%2].")
                         .arg(note->typed, m_picker.specialButtonCaption());
            break;
        case NoneLeft:
            parts << (m_picker.pickMode() == NumberPicker::SpecialNumber
                          ? QStringLiteral("「%1」: 已選特別號碼, 要換請先放開它.").arg(note->typed)
                          : QStringLiteral("「%1」: 已選夠 %2 個號碼, 要換請先放開一個.")
                                .arg(note->typed)
                                .arg(m_picker.pickedNumbers().size()));
            break;
        case NotADigit:
            parts << QStringLiteral("「%1」不是號碼, 請輸入數字.").arg(note->typed);
            break;
        }
    }
    if (const QString digits = m_picker.pendingDigits(); !digits.isEmpty())
        parts << QStringLiteral("輸入號碼: %1").arg(digits);
    return parts.join(QStringLiteral("  "));
}

void TSelectNumberForm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_pause.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    runGuarded(this, {}, [this] { finishTypedNumber(); });
}

void TSelectNumberForm::moveCurrent(int number)
{
    QWidget* panel = NumberPanel(number);
    if (!panel)
        return;
    m_current = number;
    showFocusFrame();
    m_baseScroll->ensureWidgetVisible(panel, 0, 0);
}

void TSelectNumberForm::showFocusFrame()
{
    const bool focused = m_base->hasFocus();
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n)
        NumberPanel(n)->setFocusFrame(focused && n == m_current);
}

bool TSelectNumberForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_base) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Leaving the panels ends a number typed on them.
            if (event->type() == QEvent::FocusOut)
                runGuarded(this, {}, [this] { finishTypedNumber(); });
            showFocusFrame();
        } else if (event->type() == QEvent::KeyPress) {
            bool used = false;
            runGuarded(this, {}, [&] { used = panelKey(static_cast<QKeyEvent*>(event)); });
            return used;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (QLineEdit* edit : m_boxes) {
            if (watched == edit)
                return boxKey(key);
        }
        if (digitOf(*key)) {
            // A button: the digit goes to the panels (see the constructor).
            m_base->setFocus();
            bool used = false;
            runGuarded(this, {}, [&] { used = panelKey(key); });
            return used;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<int> TSelectNumberForm::digitOf(const QKeyEvent& key)
{
    const int k = key.key();
    if (k < Qt::Key_0 || k > Qt::Key_9 || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return std::nullopt;
    return k - Qt::Key_0;
}

// Keys on the panels; false leaves a key to the dialog (Enter for OK, Esc
// for cancel, Tab for the next control).
bool TSelectNumberForm::panelKey(QKeyEvent* key)
{
    if (const std::optional<int> digit = digitOf(*key)) {
        m_pause.start(kTypingPauseMs, this);
        afterTyping(m_picker.typeDigit(*digit).has_value());
        return true;
    }
    const int k = key->key();
    switch (k) {
    case Qt::Key_Space:
        // Space ends a typed word; only with none pending does it toggle
        // the framed panel, as a click would.
        if (finishTypedNumber() == NumberPicker::TypingEnd::Nothing) {
            if (::NumberPanel* panel = NumberPanel(m_current); panel && panel->isEnabled())
                Panel1Click(panel);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter after "6" picks 6 and goes on to OK, so a bet typed
        // "1 2 3 4 5 6" is added by one Enter; a refused number or a
        // spoiled word stops there, so the user reads the note first.
        const NumberPicker::TypingEnd end = finishTypedNumber();
        return end == NumberPicker::TypingEnd::Refused || end == NumberPicker::TypingEnd::Spoiled;
    }
    case Qt::Key_Escape:
        // Cancelling drops a half-typed number with the pick.
        m_pause.stop();
        m_picker.forgetTyping();
        showState();
        return false;
    case Qt::Key_Backspace:
        m_picker.dropTypedChar();
        if (!m_picker.typingPending())
            m_pause.stop();
        showState();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        finishTypedNumber();
        // Columns of ten, top to bottom: up and down step by one within a
        // column, left and right by ten; the frame stops at the edges.
        const int index = m_current - kFirstGameNumber;
        const int row = index % kRowsPerColumn;
        const int col = index / kRowsPerColumn;
        int next = m_current;
        if (k == Qt::Key_Up && row > 0)
            next = m_current - 1;
        else if (k == Qt::Key_Down && row + 1 < kRowsPerColumn)
            next = m_current + 1;
        else if (k == Qt::Key_Left && col > 0)
            next = m_current - kRowsPerColumn;
        else if (k == Qt::Key_Right && col + 1 < kColumns)
            next = m_current + kRowsPerColumn;
        moveCurrent(next);
        return true;
    }
    default:
        break;
    }
    // A letter or sign: it spoils the word being typed, so a stray letter
    // and the Space after it pick nothing. Keys with Ctrl or Alt are the
    // dialog's, keys without text (Tab, F1) too.
    const QString text = key->text();
    if (text.size() == 1 && text.front().isPrint() && !text.front().isSpace()
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_pause.start(kTypingPauseMs, this);
        afterTyping(m_picker.typeOther(text.front()).has_value());
        return true;
    }
    return false;
}

// Enter in a draw box: OK once every box holds something (OK then runs the
// checks of the typed draw); until then it moves on to the first empty box,
// so a draw can be typed box after box with Enter.
bool TSelectNumberForm::boxKey(QKeyEvent* key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    for (QLineEdit* edit : m_boxes) {
        if (edit->text().trimmed().isEmpty()) {
            edit->setFocus();
            return true;
        }
    }
    return false;
}

void TSelectNumberForm::showState()
{
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        ::NumberPanel* panel = NumberPanel(n);
        panel->setColourRole(m_picker.colour(n));
        panel->setEnabled(m_picker.isEnabled(n));
    }
    m_helpLabel->setText(m_picker.helpLabel());
    m_typingNote->setText(typingNoteText());
    m_specialButton->setText(m_picker.specialButtonCaption());
    m_specialButton->setEnabled(m_picker.specialButtonEnabled());
    m_specialButton->setVisible(m_picker.specialButtonVisible());
    m_okButton->setEnabled(m_picker.okEnabled());
    m_noPanel->setVisible(m_picker.drawPanelVisible());
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const QString& text = m_picker.box(static_cast<NumberPicker::Box>(i));
        if (m_boxes[i]->text() != text)
            m_boxes[i]->setText(text);
    }
}
