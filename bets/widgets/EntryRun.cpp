// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntryRun.h"

#include "AmountFormat.h"
#include "BetListEditor.h"
#include "BusyCursor.h"
#include "DatabaseErrorText.h"
#include "StepProgress.h"
#include "TSelectNumberForm.h"
#include "TYesNoForm.h"

#include <QProgressDialog>

#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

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
    if (refuseOverListLimit(owner, bets, listedBets))
        return 0;
    if (!YesNoBox(QStringLiteral("共 %1 注, 加入嗎?").arg(CountText(bets)), owner))
        return 0;

    EntryBets entry = kind == EntryKind::Multiple
        ? EntryBets::multiple(picker.pickedNumbers())
        : EntryBets::banker(picker.pickedBankers(), picker.pickedLegs());
    enum class Outcome { Written, Cancelled, Failed } outcome = Outcome::Failed;
    QString failure;
    std::exception_ptr unexpected;
    {
        BusyCursor busy;
        // Window-modal: while it shows, the main window takes no input and
        // no close from the window system, so nothing can touch the list or
        // commit the half-written entry; setValue lets the window repaint.
        const auto progress =
            makeStepProgress(owner, QStringLiteral("entryProgress"), QStringLiteral("智慧組合"),
                             QStringLiteral("加入中..."), QStringLiteral("取消"), bets);
        try {
            const std::optional<int> first = editor.appendEntry(
                entry, [&progress](std::uint64_t written) { return stepGoesOn(*progress, written); });
            outcome = first ? Outcome::Written : Outcome::Cancelled;
        } catch (const std::bad_alloc&) {
            // The list's rows did not fit in memory; the editor rolled the
            // entry back.
            failure = QStringLiteral("記憶體不足.");
        } catch (...) {
            // The editor rolled the entry back. A database error is told in
            // the program's words (a damaged file also stops every further
            // write, as after any failed handler); anything else goes to the
            // handler's own error display once the dialog is gone.
            const std::exception_ptr error = std::current_exception();
            const std::optional<DbErrorKind> kind = databaseErrorKind(error);
            if (!kind) {
                unexpected = error;
            } else {
                orvelDatabase::recoverAfterFailure(*kind);
                failure = databaseErrorText({}, *kind, errorDetail(error));
            }
        }
    }
    if (unexpected)
        std::rethrow_exception(unexpected);
    switch (outcome) {
    case Outcome::Written:
        return static_cast<std::size_t>(bets);
    case Outcome::Cancelled:
        InfoBox(QStringLiteral("已取消加入, 沒有加入任何一注."), owner);
        return 0;
    case Outcome::Failed:
        InfoBox(QStringLiteral("加入失敗, 沒有加入任何一注.\n%1").arg(failure), owner);
        return 0;
    }
    return 0;
}
