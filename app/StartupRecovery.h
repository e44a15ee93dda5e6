// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a start does, under the folder's lock and before the database file
// is checked, about work an earlier run could not finish: a rescue cut off
// between its renames is completed (or its damaged file put back), and the
// temporary files of a killed restore, rescue or backup are removed (see
// finishInterruptedRescue and removeStaleTemporaries in DatabaseBackup.h).
// A rescue finished or undone here is told once, in Chinese.
#include "DatabaseBackup.h"
#include "OpenFailure.h"

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

class StartupRecovery {
public:
    // A failure means the folder could not be brought back to one whole
    // database; the open is then refused rather than a new, empty database
    // created beside a rescue half done.
    std::optional<OpenFailure> run(const std::filesystem::path& databaseFile);

    // The notice about an interrupted rescue, empty when there was none.
    QString noticeText() const;
    // Shows it now (when the open failed and no main window will come) or
    // once the main window shows the bets.
    void showNotice(QWidget* owner) const;
    void showNoticeLater(QWidget* owner) const;

private:
    RescueRecovery m_rescue;
};
