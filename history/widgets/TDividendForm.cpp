// SPDX-License-Identifier: GPL-3.0-or-later
#include "TDividendForm.h"

#include "AwardDividends.h"
#include "AwardListModel.h"
#include "DividendError.h"
#include "DividendReasonLine.h"
#include "FocusColourEdit.h"
#include "Fonts.h"
#include "FormWidgets.h"
#include "GuardedConnect.h"
#include "TYesNoForm.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Turns the label of a prize class into a QString. The text is read as UTF-8, so non-ASCII
// characters come through whole.
QString labelOf(PrizeClass c)
{
    const std::string_view label = prizeClassLabel(c);
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

} // namespace

// Builds the dialog around its own copy of the draw, `m_draw`. The boxes are filled from `draw`,
// and the copy stays as given until okButtonClick() has read every box.
TDividendForm::TDividendForm(const Award& draw, QWidget* owner)
    : QDialog(owner)
    , m_draw(draw)
{
    setObjectName(QStringLiteral("TDividendForm"));
    setWindowTitle(QStringLiteral("派彩"));
    setFont(designFont(16));

    auto* column = new QVBoxLayout(this);
    auto* heading = makeFormLabel(
        this, AwardListModel::drawLabel(draw.no) + QStringLiteral("   ") + drawNumbersText(draw),
        "drawLabel");
    column->addWidget(heading);

    auto* dateRow = new QHBoxLayout;
    m_dateKnown = new QCheckBox(QStringLiteral("攪珠日期:"), this);
    m_dateKnown->setObjectName(QStringLiteral("dateKnown"));
    m_date = new QDateTimeEdit(this);
    m_date->setObjectName(QStringLiteral("drawDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    allowStoredDates(*m_date);
    const bool known = draw.drawDate != kNoDateTime;
    // With no known date the editor starts at the current moment. That is only a starting point
    // for typing: while the tick is off, okButtonClick() stores kNoDateTime whatever the editor
    // shows.
    m_date->setDateTime(known ? QDateTime::fromSecsSinceEpoch(draw.drawDate) : QDateTime::currentDateTime());
    m_dateKnown->setChecked(known);
    // Set by hand because the toggled signal is connected only on the next line, so the
    // setChecked() above does not reach the editor.
    m_date->setEnabled(known);
    connectGuarded(m_dateKnown, &QCheckBox::toggled, this, [this](bool on) { m_date->setEnabled(on); });
    dateRow->addWidget(m_dateKnown);
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);
    column->addLayout(dateRow);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(makeFormLabel(this, QStringLiteral("中獎字數")), 0, 0);
    grid->addWidget(makeFormLabel(this, QStringLiteral("每注派彩")), 0, 1);
    // One index `i` in class order serves `dividends`, `kPrizeClasses`, `m_dividends` and the
    // reasons in `m_note`, so these must keep the same order.
    const AwardDividends dividends = dividendsOf(draw);
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        const PrizeClass c = kPrizeClasses[i];
        // Row 0 holds the two headings, so class index 0 goes to row 1 and index 6 to row 7.
        const int row = static_cast<int>(i) + 1;
        grid->addWidget(makeFormLabel(this, labelOf(c)), row, 0);
        // The check window's dividend box: white, right-aligned, pale
        // yellow while it has the focus.
        auto* box = new FocusColourEdit(dividendText(dividends[i]), Qt::white, this);
        box->setObjectName(QStringLiteral("g") + QString::number(prizeClassKey(c)));
        // Takes whatever is typed; wide enough for the largest dividend.
        box->takeTypedAmounts();
        box->setFixedWidth(std::max(120, lineEditWidthToShow(*box, FormatCents(kMaxDividend.count() - 1))));
        // Lets eventFilter() see Enter before the box and the dialog do.
        box->installEventFilter(this);
        // On leaving, a dividend is rewritten in the amount format, while a refused text stays as
        // typed so that it can be corrected. No notice opens here; readBox() puts the reason on
        // the note.
        connectGuarded(box, &FocusColourEdit::left, this, [this, i] {
            const BoxReading reading = readBox(i);
            if (reading.refusal.isEmpty())
                m_dividends[i]->setText(dividendText(reading.value));
        });
        grid->addWidget(box, row, 1);
        m_dividends[i] = box;
    }
    grid->addWidget(makeFormLabel(this, QStringLiteral("空白 = 未知")),
                    static_cast<int>(kPrizeClassCount) + 1, 1);
    column->addLayout(grid);
    m_note = new DividendReasonLine(this);
    column->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_okButton = makeFormButton(this, "okButton", QStringLiteral("確定"));
    m_cancelButton = makeFormButton(this, "cancelButton", QStringLiteral("取消"));
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    column->addLayout(buttons);

    // The dividends first, in class order, as in the check window.
    std::vector<QWidget*> order(m_dividends.begin(), m_dividends.end());
    for (QWidget* w : std::initializer_list<QWidget*> { m_okButton, m_cancelButton, m_dateKnown, m_date })
        order.push_back(w);
    // Links each widget to the one before it. With seven boxes, order[6] is the last dividend and
    // order[7] is `m_okButton`, which is where focusNextChild() goes from the last box.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_dividends.front()->setFocus();

    connectGuarded(m_okButton, &QPushButton::clicked, this, &TDividendForm::okButtonClick);
    QObject::connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* TDividendForm::dividendBox(PrizeClass c) const
{
    // Uses the enum's value as the index, which holds only while the enumerators count from 0 in
    // the order of `kPrizeClasses`. A value outside the array makes at() throw.
    return m_dividends.at(static_cast<std::size_t>(c));
}

// The focus is set after the notice, and the whole text is selected so that the next typing
// replaces it.
void TDividendForm::refuse(FocusColourEdit* box, const QString& message)
{
    InfoBox(message, this);
    box->setFocus();
    box->selectAll();
}

// Reads the box's present text afresh and updates the note each time, an empty refusal included.
// Callers must test `refusal` before they use `value`.
TDividendForm::BoxReading TDividendForm::readBox(std::size_t i)
{
    const PrizeClass c = kPrizeClasses.at(i);
    const QString text = m_dividends.at(i)->text();
    const OptionalDividendReading reading = readOptionalDividend(text);
    const QString refusal =
        reading.problem ? registerDividendProblemText(c, text, *reading.problem) : QString();
    m_note->setReason(i, refusal);
    return { reading.value, refusal };
}

void TDividendForm::okButtonClick()
{
    // Gathered apart from `m_draw`, so a refusal at a later box leaves the draw with none of the
    // new dividends.
    AwardDividends typed;
    for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
        const BoxReading reading = readBox(i);
        if (!reading.refusal.isEmpty()) {
            refuse(m_dividends[i], reading.refusal);
            return;
        }
        typed[i] = reading.value;
    }
    setDividends(m_draw, typed);
    // The draw's earlier date is handed to storedDateOf() before the assignment replaces it.
    m_draw.drawDate = m_dateKnown->isChecked() ? storedDateOf(*m_date, m_draw.drawDate) : kNoDateTime;
    accept();
}

// Handles Enter in the dividend boxes only; other keys and other widgets go on to QDialog.
bool TDividendForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        for (std::size_t i = 0; i < kPrizeClassCount; ++i) {
            FocusColourEdit* box = m_dividends[i];
            if (watched != box || !enter)
                continue;
            // As in the check window: Enter never closes; a box that holds
            // no dividend is named and keeps the focus, a dividend is shown
            // again in the amount format and the focus moves on (from the
            // last box to "確定").
            runGuarded(this, {}, [this, i, box] {
                const BoxReading reading = readBox(i);
                if (!reading.refusal.isEmpty()) {
                    refuse(box, reading.refusal);
                    return;
                }
                box->setText(dividendText(reading.value));
                focusNextChild();
            });
            // Consumes the key after a refusal too; passed on, Enter could press the dialog's
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
