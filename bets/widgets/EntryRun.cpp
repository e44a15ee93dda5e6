// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryRun.h"

#include "AmountFormat.h"
#include "BetListEditor.h"
#include "BusyCursor.h"
#include "TSelectNumberForm.h"
#include "TYesNoForm.h"

#include <stdexcept>

namespace {

QString refusalText(EntrySizeRefusal refusal, std::uint64_t bets, std::size_t listedBets)
{
    if (refusal == EntrySizeRefusal::EntryTooLarge)
        return QStringLiteral("共 %1 注, 超過每次加入 %2 注的上限, 不能加入.")
            .arg(CountText(bets), CountText(kMaxEntryBets));
    return QStringLiteral("共 %1 注, 加入後總注數 %2 超過 %3 注的上限, 不能加入.")
        .arg(CountText(bets), CountText(bets + listedBets), CountText(kMaxListBets));
}

} // namespace

std::size_t runEntry(QWidget* owner, EntryKind kind, BetListEditor& editor, std::size_t listedBets)
{
    if (kind == EntryKind::Wheel)
        throw std::invalid_argument("a wheel is not an entry");

    TSelectNumberForm picker(owner);
    if (kind == EntryKind::Multiple)
        picker.setMultipleMode();
    else
        picker.setBankerMode();
    if (picker.exec() != QDialog::Accepted)
        return 0;

    const std::uint64_t bets = picker.picker().entryBetCount();
    if (bets == 0)
        return 0; // OK is only usable once the picks make an entry
    if (const EntrySizeRefusal refusal = checkEntrySize(bets, listedBets);
        refusal != EntrySizeRefusal::None) {
        InfoBox(refusalText(refusal, bets, listedBets), owner);
        return 0;
    }
    if (!YesNoBox(QStringLiteral("共 %1 注, 加入嗎?").arg(CountText(bets)), owner))
        return 0;

    BusyCursor busy;
    const std::vector<MarkRecord> made = kind == EntryKind::Multiple
        ? expandMultiple(picker.pickedNumbers())
        : expandBanker(picker.pickedBankers(), picker.pickedLegs());
    editor.append(made);
    return made.size();
}
