/*
 * Builds the number boxes and carries a draw between them and a Draw. The boxes' text is the
 * state: showDraw writes it and readDrawBoxes parses it again on every call.
 */
#include "DrawBoxes.h"

#include "IntegerText.h"

#include <QColor>
#include <QLineEdit>

#include <limits>

namespace {

constexpr int kDrawBoxWidth = 32;

template <class Int>
Int drawValue(const QLineEdit* box)
{
    const std::int32_t v = toIntOrThrow(box->text());
    // The range is tested before narrowing: 300 cast straight to 8 bits would become 44 and could
    // hit a real bet number.
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max())
        return 0;
    return static_cast<Int>(v);
}

} // namespace

QLineEdit* makeDrawBox(QWidget* parent, const QString& name, const QColor& background)
{
    auto* box = new QLineEdit(QStringLiteral("99"), parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedWidth(kDrawBoxWidth);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, Qt::white);
    box->setPalette(p);
    return box;
}

Draw readDrawBoxes(const std::array<QLineEdit*, 6>& mainBoxes, const QLineEdit* specialBox)
{
    Draw draw;
    for (std::size_t i = 0; i < 6; ++i)
        draw.main[i] = drawValue<std::int8_t>(mainBoxes[i]);
    // Read as 16 bits, so 300 survives here; DrawChecker leaves a special number outside -128 to
    // 127 out of its table.
    draw.special = drawValue<std::int16_t>(specialBox);
    return draw;
}

void showDraw(const Draw& draw, const std::array<QLineEdit*, 6>& mainBoxes, QLineEdit* specialBox)
{
    for (std::size_t i = 0; i < 6; ++i)
        mainBoxes[i]->setText(QString::number(draw.main[i]));
    specialBox->setText(QString::number(draw.special));
}
