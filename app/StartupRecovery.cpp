// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartupRecovery.h"

#include "AmountFormat.h"
#include "TYesNoForm.h"

#include <QTimer>
#include <QtGlobal>

// Finishes an interrupted rescue, then clears stale temporaries, keeping the outcome in m_rescue
// for the notices to read. A filesystem error becomes an OpenFailure; other exceptions pass to the
// caller. The notices tell of a rescue only after run() has been called.
std::optional<OpenFailure> StartupRecovery::run(const std::filesystem::path& databaseFile)
{
    m_rescue = {};
    try {
        m_rescue = finishInterruptedRescue(databaseFile);
    } catch (const std::filesystem::filesystem_error& e) {
        qWarning("Pelorin: the interrupted rescue could not be finished: %s", e.what());
        OpenFailure failure;
        failure.kind = OpenFailureKind::PreOpenStep;
        failure.detail = e.what();
        return failure;
    }
    // Reached only when the rescue step did not throw; after a failure the temporaries stay on
    // disk.
    removeStaleTemporaries(databaseFile);
    return std::nullopt;
}

QString StartupRecovery::noticeText() const
{
    const QString kept = QString::fromStdString(m_rescue.kept.filename().string());
    switch (m_rescue.outcome) {
    case InterruptedRescue::Completed:
        return QStringLiteral(
                   "上次的修復在完成前中斷, 現已完成: 資料庫已換成備份中的 %1 注. 損壞的資料庫另存為 %2.")
            .arg(CountText(m_rescue.bets), kept);
    case InterruptedRescue::DamagedPutBack:
        return QStringLiteral("上次的修復在完成前中斷, 而備份的複本已不能使用: 損壞的資料庫 %1 已放回原處.")
            .arg(kept);
    case InterruptedRescue::None:
        break;
    }
    return {};
}

void StartupRecovery::showNotice(QWidget* owner) const
{
    if (const QString text = noticeText(); !text.isEmpty())
        InfoBox(text, owner);
}

void StartupRecovery::showNoticeLater(QWidget* owner) const
{
    // The lambda captures the text, not this, because FormShow() keeps this object as a local that
    // is gone when the timer fires. With owner as context, Qt drops the call if that window is
    // destroyed first.
    if (const QString text = noticeText(); !text.isEmpty())
        QTimer::singleShot(0, owner, [owner, text] { InfoBox(text, owner); });
}
