// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryRun.h"

#include "AmountFormat.h"
#include "BetListEditor.h"
#include "StepProgress.h"
#include "TSelectNumberForm.h"
#include "TYesNoForm.h"

#include <limits>
#include <stdexcept>

// Adds a whole entry to the bet list or nothing of it. The picker supplies a count, which must
// pass the list limit and then the user's confirmation before the picks are turned into bets and
// handed to the editor. Each exit before that returns 0 with the editor untouched. The limit check
// is a function of its own, so other ways of adding bets can share it.
static_assert(kMaxListBets <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()),
              "the list's rows and the progress dialog count in int");

bool refuseOverListLimit(QWidget* owner, std::uint64_t bets, std::size_t listedBets)
{
    if (checkEntrySize(bets, listedBets) == EntrySizeRefusal::None)
        return false;
    InfoBox(QStringLiteral("共 %1 注, 加入後總注數 %2 超過 %3 注的上限, 不能加入.")
                .arg(CountText(bets), CountText(bets + listedBets), CountText(kMaxListBets)),
            owner);
    return true;
}

std::size_t runEntry(QWidget* owner, EntryKind kind, BetListEditor& editor, std::size_t listedBets)
{
    // Tested before the picker opens, since the branches below treat every kind but Multiple as a
    // banker entry.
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
    // Comes before the question, so the user is never asked to confirm an entry that is then
    // refused.
    if (refuseOverListLimit(owner, bets, listedBets))
        return 0;
    if (!YesNoBox(QStringLiteral("共 %1 注, 加入嗎?").arg(CountText(bets)), owner))
        return 0;

    // The picker is a local object, so its picks can still be read after its dialog has closed.
    EntryBets entry = kind == EntryKind::Multiple
        ? EntryBets::multiple(picker.pickedNumbers())
        : EntryBets::banker(picker.pickedBankers(), picker.pickedLegs());
    const WriteStepText words { .objectName = QStringLiteral("entryProgress"),
                                .title = QStringLiteral("智慧組合"),
                                .text = QStringLiteral("加入中..."),
                                .cancelled = QStringLiteral("已取消加入, 沒有加入任何一注."),
                                .failed = QStringLiteral("加入失敗, 沒有加入任何一注.") };
    // The editor rolls the entry back whenever it does not commit it.
    const bool written = runWriteStep(owner, words, bets, [&](const WriteProgress& progress) {
        // An empty result means nothing was committed, and it makes this step count as not
        // written.
        return editor.appendEntry(entry, progress).has_value();
    });
    return written ? static_cast<std::size_t>(bets) : 0;
}
