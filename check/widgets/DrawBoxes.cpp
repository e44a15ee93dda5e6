// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawBoxes.h"

#include "FormWidgets.h"
#include "IntegerText.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {

constexpr int kDrawBoxWidth = 32;
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);

// Reads a box as the draw's own integer type. The text is parsed as 32-bit first and then compared
// with the type's range, so an outsized number becomes 0 instead of wrapping: 300 in a main box
// would otherwise turn into 44. Text that is no number throws from toIntOrThrow().
template <class Int>
Int drawValue(const QLineEdit* box)
{
    const std::int32_t v = toIntOrThrow(box->text());
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(v);
}

} // namespace

QLineEdit* makeDrawBox(QWidget* parent, const QString& name, const QColor& background)
{
    // The starting "99" is a real value to readDrawBoxes(), so showDraw() has to run before the
    // boxes are read for a check.
    auto* box = new QLineEdit(QStringLiteral("99"), parent);
    box->setObjectName(name);
    // Stops the user's typing only; setText() from showDraw() still works.
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(kDrawBoxWidth);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, Qt::white);
    box->setPalette(p);
    return box;
}

// Fills the caller's box pointers as it builds the row. The boxes are children of the panel, so
// the pointers are good only as long as the panel lives.
QFrame* makeDrawPanel(QWidget* parent, std::array<QLineEdit*, kBetSize>& mainBoxes, QLineEdit*& specialBox)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("resultPanel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(panel);
    row->setSpacing(2);
    row->addWidget(makeFormLabel(panel, QStringLiteral("攪珠結果:")));
    for (std::size_t i = 0; i < mainBoxes.size(); ++i) {
        // The names count from 1 while the array counts from 0: mainBoxes[0] is "m1".
        mainBoxes[i] = makeDrawBox(panel, QStringLiteral("m%1").arg(i + 1), kRed);
        row->addWidget(mainBoxes[i]);
    }
    row->addSpacing(10);
    specialBox = makeDrawBox(panel, QStringLiteral("s"), kNavy);
    row->addWidget(specialBox);
    return panel;
}

// The order is fixed, main numbers first and the special number last; callers tell them apart by
// place alone.
QStringList drawBoxTexts(const std::array<QLineEdit*, kBetSize>& mainBoxes, const QLineEdit* specialBox)
{
    QStringList texts;
    for (const QLineEdit* box : mainBoxes)
        texts.append(box->text());
    texts.append(specialBox->text());
    return texts;
}

// The first box that does not parse ends the reading with an exception, so no half-read draw is
// returned.
Draw readDrawBoxes(const std::array<QLineEdit*, kBetSize>& mainBoxes, const QLineEdit* specialBox)
{
    Draw draw;
    for (std::size_t i = 0; i < draw.main.size(); ++i)
        draw.main[i] = drawValue<std::int8_t>(mainBoxes[i]);
    // The special number is read as 16-bit, so its range is wider than a main number's: 200 stays
    // 200 here but would become 0 in a main box.
    draw.special = drawValue<std::int16_t>(specialBox);
    return draw;
}

void showDraw(const Draw& draw, const std::array<QLineEdit*, kBetSize>& mainBoxes, QLineEdit* specialBox)
{
    // An 8-bit number is promoted to int in this call, so it is written as digits and not as a
    // character.
    for (std::size_t i = 0; i < draw.main.size(); ++i)
        mainBoxes[i]->setText(QString::number(draw.main[i]));
    specialBox->setText(QString::number(draw.special));
}
