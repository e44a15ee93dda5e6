// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up step that turns a database left by the earlier generation of
// the program (FastDB's file format) into this program's database. It runs
// as the database's pre-open step: once the folder is fixed and this copy
// holds its lock, before the file is checked. The user does nothing: the
// data is converted, the old file is kept beside the new one, and one notice
// says so once the main window shows the converted bets.
#include "LegacyConversion.h"
#include "OpenFailure.h"

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

class LegacyStartup {
public:
    // Converts `file` if it is an old-format database. A failure means it is
    // one but could not be converted; the file is then exactly as it was and
    // the open is refused for that reason.
    std::optional<OpenFailure> convertIfNeeded(const std::filesystem::path& file);

    bool converted() const { return m_result.has_value(); }
    // The notice for a conversion that took place, shown over `owner` as
    // soon as the event loop runs, so the converted bets are in view behind it.
    void showNoticeLater(QWidget* owner) const;

    static QString noticeText(const LegacyConversion& result);

private:
    std::optional<LegacyConversion> m_result;
};
