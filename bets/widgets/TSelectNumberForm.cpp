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
#include <QVBoxLayout>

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

// A frameless scroll area whose wish is the whole of its (fixed-size)
// contents: QScrollArea caps its size hint at a few dozen lines of text,
// which would cut the panels even where the window has room for them.
class PanelScroll : public QScrollArea {
public:
    explicit PanelScroll(QWidget* parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(false);
        // The panels keep the keyboard; the area only follows them.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return widget() ? widget()->size() : QScrollArea::sizeHint(); }
    QSize minimumSizeHint() const override { return { NumberPanel::kSize, NumberPanel::kSize }; }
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
    // The panels in a scroll area that shows all of them at the designed
    // size: on a screen too small for the window (a large scale factor) the
    // window is made to fit, and the panels then scroll instead of pushing
    // 確定 and 取消 off the bottom.
    auto* scroll = new PanelScroll(this);
    scroll->setObjectName(QStringLiteral("baseScroll"));
    scroll->setWidget(base);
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
    const int step = NumberPanel::kSize + kPanelGap;
    for (int n = kFirstGameNumber; n <= kLastGameNumber; ++n) {
        auto* panel = new ::NumberPanel(n, base);
        panel->setObjectName(QStringLiteral("Panel%1").arg(n));
        const int index = n - kFirstGameNumber;
        panel->move(kBaseMargin + (index / kRowsPerColumn) * step,
                    kBaseMargin + (index % kRowsPerColumn) * step);
        connectGuarded(panel, &NumberPanel::clicked, this, [this, panel] {
            moveCurrent(panel->number());
            Panel1Click(panel);
        });
        m_panels[static_cast<std::size_t>(index)] = panel;
    }
    base->setFixedSize(2 * kBaseMargin + kColumns * step - kPanelGap,
                       2 * kBaseMargin + kRowsPerColumn * step - kPanelGap);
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

void TSelectNumberForm::typeNumber(int number)
{
    ::NumberPanel* panel = NumberPanel(number);
    if (panel)
        moveCurrent(number);
    // As with the mouse: a disabled panel cannot be clicked, and a full
    // pick leaves a free panel as it is.
    const PanelColour before = m_picker.colour(number);
    if (panel && panel->isEnabled())
        Panel1Click(panel);
    if (!panel || m_picker.colour(number) == before) {
        emit typedNumberRefused(number);
        QApplication::beep();
    }
}

void TSelectNumberForm::finishTypedNumber()
{
    m_pause.stop();
    if (const auto n = m_typed.finish())
        typeNumber(*n);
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
        for (QLineEdit* edit : m_boxes) {
            if (watched == edit)
                return boxKey(static_cast<QKeyEvent*>(event));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keys on the panels; false leaves a key to the dialog (Enter for OK, Esc
// for cancel, Tab for the next control).
bool TSelectNumberForm::panelKey(QKeyEvent* key)
{
    const int k = key->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const std::optional<int> completed = m_typed.addDigit(k - Qt::Key_0);
        m_pause.start(kTypingPauseMs, this);
        if (completed)
            typeNumber(*completed);
        return true;
    }
    switch (k) {
    case Qt::Key_Space:
        // Space ends a typed number; with none pending it toggles the
        // framed panel, as a click would.
        if (m_typed.pending())
            finishTypedNumber();
        else if (::NumberPanel* panel = NumberPanel(m_current); panel && panel->isEnabled())
            Panel1Click(panel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter after "17" picks 17 and nothing more; the next Enter, with
        // nothing pending, goes on to the dialog and presses OK.
        if (!m_typed.pending())
            return false;
        finishTypedNumber();
        return true;
    case Qt::Key_Escape:
        // Cancelling drops a half-typed number with the pick.
        m_pause.stop();
        m_typed.finish();
        return false;
    case Qt::Key_Backspace:
        m_typed.dropLast();
        if (!m_typed.pending())
            m_pause.stop();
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
        return false;
    }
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
