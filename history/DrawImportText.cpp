// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawImportText.h"

#include "AmountFormat.h"
#include "AwardDividends.h"
#include "GameRules.h"

namespace {

// Draw and line counts go through here, while draw numbers and line numbers are put into the texts
// as plain integers. It takes qsizetype, so callers cast the std::size_t sizes of the plan.
QString count(qsizetype n)
{
    return CountText(n);
}

// `which` counts a draw line's numbers from 1; the special number comes last.
QString numberName(int which)
{
    // The position equal to kDrawSize is the special number; a smaller one, say 3, gives "第 3
    // 個號碼".
    return which == kDrawSize ? QStringLiteral("特別號碼") : QStringLiteral("第 %1 個號碼").arg(which);
}

QString shortened(const QString& text)
{
    constexpr qsizetype kMax = 30;
    // A text of exactly 30 stays whole; one of 31 keeps its first 30 and gains the ellipsis.
    return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("…");
}

QString dateText(const Award& a)
{
    // An invalid date would print as empty text, but a Date conflict is only recorded when both
    // lines have a valid date.
    return drawDateOf(a.drawDate).toString(QStringLiteral("yyyy-MM-dd"));
}

QString drawConflictText(const DrawConflict& c)
{
    // Date and Dividend conflicts come only from comparing two lines of the file, so otherLine is
    // set here and no wording for a stored draw is needed.
    if (c.field == DrawConflictField::Date)
        return QStringLiteral("第 %1 行: 第 %2 期的日期 %3 與第 %4 行的 %5 不同 (不匯入)")
            .arg(c.line)
            .arg(c.fromFile.no)
            .arg(dateText(c.fromFile))
            .arg(c.otherLine)
            .arg(dateText(c.stored));
    if (c.field == DrawConflictField::Dividend) {
        // One index serves both tables, so kPrizeClassTable and kAwardDividendFields must keep the
        // same class order; otherwise the name and the amounts would belong to different classes.
        const PrizeClassRow& row = kPrizeClassTable[c.dividendClass];
        const Dividend Award::*g = kAwardDividendFields[c.dividendClass];
        return QStringLiteral("第 %1 行: 第 %2 期的%3派彩 %4 與第 %5 行的 %6 不同 (不匯入)")
            .arg(c.line)
            .arg(c.fromFile.no)
            .arg(QString::fromUtf8(row.prizeName.data(), static_cast<qsizetype>(row.prizeName.size())),
                 dividendText(c.fromFile.*g))
            .arg(c.otherLine)
            .arg(dividendText(c.stored.*g));
    }
    // An otherLine of 0 means the other draw is in the register. The other draw's number is named
    // only for a same-day conflict: otherwise both draws have the same number, which the sentence
    // already gives.
    const QString other = c.otherLine > 0
        ? (c.sameDate ? QStringLiteral("第 %1 行同日的第 %2 期").arg(c.otherLine).arg(c.stored.no)
                      : QStringLiteral("第 %1 行的").arg(c.otherLine))
        : c.sameDate ? QStringLiteral("同日已存的第 %1 期").arg(c.stored.no)
                     : QStringLiteral("已存的");
    return QStringLiteral("第 %1 行: 第 %2 期 %3 與%4 %5 不同 (不匯入)")
        .arg(c.line)
        .arg(c.fromFile.no)
        .arg(drawNumbersText(c.fromFile), other, drawNumbersText(c.stored));
}

} // namespace

QString drawLineErrorText(const DrawLineError& e)
{
    const QString t = shortened(e.text);
    QString reason;
    // What `detail` holds depends on the fault: the number of fields for FieldCount, the position
    // counted from 1 for the two number faults. There is no default, so a compiler can warn about
    // a fault left without a case.
    switch (e.fault) {
    case DrawLineFault::FieldCount:
        reason =
            QStringLiteral("有 %1 個欄位, 應為期數、(日期、) 六個號碼、特別號碼 (及七項派彩)").arg(e.detail);
        break;
    case DrawLineFault::DrawNumberNotWhole:
        reason = QStringLiteral("期數「%1」不是整數").arg(t);
        break;
    case DrawLineFault::DrawNumberRange:
        reason = QStringLiteral("期數 %1 超出 %2 至 %3")
                     .arg(t, QString::number(kFirstDrawNo), QString::number(kLastDrawNo));
        break;
    case DrawLineFault::DrawInYearRange:
        reason = QStringLiteral("期數「%1」的年內期數不在 1 至 %2 之間").arg(t).arg(kLastDrawInYear);
        break;
    case DrawLineFault::DateInvalid:
        reason = QStringLiteral("日期「%1」無效").arg(t);
        break;
    case DrawLineFault::NumberNotWhole:
        reason = QStringLiteral("%1「%2」不是整數").arg(numberName(e.detail), t);
        break;
    case DrawLineFault::NumberRange:
        reason = QStringLiteral("%1 %2 不在 %3 至 %4 之間")
                     .arg(numberName(e.detail), t, QString::number(kFirstGameNumber),
                          QString::number(kLastGameNumber));
        break;
    case DrawLineFault::NumbersRepeated:
        reason = QStringLiteral("號碼 %1 重複").arg(t);
        break;
    }
    // The reason goes in last because it can quote the file: a "%1" in that text would be replaced
    // by a later arg().
    return QStringLiteral("第 %1 行: %2").arg(e.line).arg(reason);
}

QString drawImportCounts(const DrawImportPlan& plan)
{
    // Copies within the file are rare; the count is named only when there are some.
    const QString duplicates =
        plan.duplicates > 0 ? QStringLiteral(" 重複 %1 期 (略過),").arg(count(plan.duplicates)) : QString();
    // So are draws the register holds without some date or dividends.
    const QString updated = plan.updated > 0
        ? QStringLiteral(" 更新 %1 期 (補上日期或派彩),").arg(count(plan.updated))
        : QString();
    // The total leaves out the error lines: 3 new, 1 updated, 4 existing, no duplicates and 2
    // conflicts make 10, whatever the errors. The optional pieces bring their own leading space
    // and comma, so an empty one leaves no gap.
    QString text =
        QStringLiteral("共 %1 期: 新增 %2 期,%3 已存在 %4 期 (略過),%5 衝突 %6 期, 錯誤 %7 行.")
            .arg(count(plan.drawCount()), count(static_cast<qsizetype>(plan.toAdd.size())), updated,
                 count(plan.existing), duplicates, count(static_cast<qsizetype>(plan.conflicts.size())),
                 count(static_cast<qsizetype>(plan.errorCount())));
    // Counted per prize class, not per draw: one written draw with three blank dividends adds 3.
    const UnknownDividends& u = plan.unknownDividends;
    if (u.total() > 0)
        text += QStringLiteral(" 派彩未知 %1 項: 無人中獎 %2 項, 空白 (未知) %3 項, 無法讀取 %4 項.")
                    .arg(count(u.total()), count(u.nobodyWon), count(u.blank), count(u.notWhole));
    return text;
}

QString drawCaptionFaultText(const DrawCaptionFault& fault)
{
    // Gathers every reason that applies, so one message can name missing, overlapping and unknown
    // columns together.
    QStringList reasons;
    if (!fault.missing.empty()) {
        QStringList names;
        for (CaptionColumn c : fault.missing) {
            switch (c) {
            case CaptionColumn::DrawNumber:
                names << QStringLiteral("期數");
                break;
            case CaptionColumn::FirstNumber:
                names << QStringLiteral("第 1 個號碼");
                break;
            case CaptionColumn::Special:
                names << QStringLiteral("特別號碼");
                break;
            }
        }
        reasons << QStringLiteral("找不到%1的欄位").arg(names.join(QStringLiteral("、")));
    }
    if (fault.overlapping)
        reasons << QStringLiteral("六個號碼的欄位與其他欄位重疊");
    if (!fault.unknown.empty()) {
        QStringList cells;
        for (const QString& cell : fault.unknown)
            cells << QStringLiteral("「%1」").arg(shortened(cell));
        reasons << QStringLiteral("不認得的欄名%1").arg(cells.join(QStringLiteral("、")));
    }
    return QStringLiteral("第 %1 行的欄名看不懂: %2. 沒有匯入任何一期.")
        .arg(fault.line)
        .arg(reasons.join(QStringLiteral("; ")));
}

QString drawFileTooManyDrawsText()
{
    return QStringLiteral("開獎資料超過過往中獎號碼的上限 %1 期. 沒有匯入任何一期.")
        .arg(count(static_cast<qsizetype>(kMaxRegisterDraws)));
}

QString drawImportOverLimitText(const DrawImportPlan& plan)
{
    // Only new draws raise the total, since updates rewrite stored ones: 100 stored and 5 new give
    // 105.
    return QStringLiteral("匯入 %1 期後過往中獎號碼將有 %2 期, 超過上限 %3 期. 沒有匯入任何一期.")
        .arg(count(static_cast<qsizetype>(plan.toAdd.size())),
             count(static_cast<qsizetype>(plan.storedAfter())),
             count(static_cast<qsizetype>(kMaxRegisterDraws)));
}

QString drawImportQuestion(const DrawImportPlan& plan)
{
    QString text = drawImportCounts(plan);
    const auto errors = static_cast<qsizetype>(plan.errorCount());
    // plan.errors may hold only the first errors, so the loop is bounded by what was kept, while
    // the remainder below is taken from the full count.
    const auto kept = static_cast<qsizetype>(plan.errors.size());
    for (qsizetype i = 0; i < kept && i < kListedLineErrors; ++i)
        text += QLatin1Char('\n') + drawLineErrorText(plan.errors[static_cast<std::size_t>(i)]);
    if (errors > kListedLineErrors)
        text += QStringLiteral("\n(另有 %1 行錯誤)").arg(count(errors - kListedLineErrors));
    const qsizetype conflicts = static_cast<qsizetype>(plan.conflicts.size());
    // Conflicts are sorted by line in the plan, so those listed are the earliest in the file.
    for (qsizetype i = 0; i < conflicts && i < kListedConflicts; ++i) {
        text += QLatin1Char('\n') + drawConflictText(plan.conflicts[static_cast<std::size_t>(i)]);
    }
    if (conflicts > kListedConflicts)
        text += QStringLiteral("\n(另有 %1 期衝突)").arg(count(conflicts - kListedConflicts));
    const bool listed = errors > 0 || conflicts > 0;
    const QString gap = listed ? QStringLiteral("\n") : QStringLiteral(" ");
    // Counts draws to be written, not file draws: two file draws that complete the same stored
    // draw are 2 in `updated` but one entry in toUpdate.
    const auto writing = static_cast<qsizetype>(plan.toAdd.size() + plan.toUpdate.size());
    // Checked before the errors, so a file with nothing to write never ends in a question.
    // Conflicts alone keep the short question; their lines are listed above it.
    if (!plan.writesSomething())
        text += gap + QStringLiteral("沒有新的期數可匯入.");
    else if (errors > 0)
        text += gap + QStringLiteral("只匯入正確的 %1 期, 匯入嗎?").arg(count(writing));
    else
        text += gap + QStringLiteral("匯入嗎?");
    return text;
}
