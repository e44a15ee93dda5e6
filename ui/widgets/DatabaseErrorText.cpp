// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseErrorText.h"

#include "PrizeClasses.h"
#include "SystemErrorText.h"

#include <SQLiteCpp/Exception.h>

#include <QDir>

#include <cerrno>

// Tells the user that the database was converted: a fixed opening, one line for each change since
// the file's old version, and last the path where the original is kept.
QString schemaMigrationText(const SchemaMigration& migration)
{
    QString text = QStringLiteral("資料庫已更新為新版本的格式, 所有注單、過往開獎號碼及設定均已保留.");
    // A file several versions behind gets the lines of every change returned, in the order
    // returned.
    for (SchemaChange change : schemaChangesSince(migration.fromVersion)) {
        switch (change) {
        case SchemaChange::DrawYearsDatesAndDividends:
            text += QStringLiteral("\n過往開獎號碼現可記錄開獎日期及各獎項派彩, 期數可包括年份 (如 24123).");
            break;
        case SchemaChange::DividendsInCents:
            text += QStringLiteral(
                "\n過往開獎號碼的派彩現可記錄至小數後兩位 (如 319,882.5), 已記錄的派彩數額不變.");
            break;
        }
    }
    text += QStringLiteral("\n原檔保留為 %1")
                .arg(QDir::toNativeSeparators(QString::fromStdString(migration.keptAs.string())));
    return text;
}

namespace {

// The tables and columns as the windows call what they hold.
QString tableWords(const std::string& table)
{
    // An unknown table is shown under its own name in brackets, so the message still says where to
    // look.
    if (table == "MarkRecord")
        return QStringLiteral("「注單」");
    if (table == "Award")
        return QStringLiteral("「過往中獎號碼」");
    if (table == "Config")
        return QStringLiteral("「設定」");
    if (table == "BackupRecord")
        return QStringLiteral("「備份設定」");
    return QStringLiteral("「%1」").arg(QString::fromStdString(table));
}

QString columnWords(const std::string& column)
{
    // Takes m1 to m6 only: "m3" becomes "第 3 個號碼", while "m7" and "m10" go on to the checks below.
    // The size test comes first so that both characters exist when read.
    if (column.size() == 2 && column[0] == 'm' && column[1] >= '1' && column[1] <= '6')
        return QStringLiteral("第 %1 個號碼").arg(QLatin1Char(column[1]));
    if (column == "special")
        return QStringLiteral("特別號碼");
    if (column == "no")
        return QStringLiteral("期數");
    // Dividend columns take their words from the prize table, so a class listed there needs no
    // case here. The label's length is passed along, so no terminating zero is looked for.
    for (const PrizeClassRow& row : kPrizeClassTable) {
        if (column == row.column)
            return QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size()))
                + QStringLiteral("的每注派彩");
    }
    return QStringLiteral("「%1」").arg(QString::fromStdString(column));
}

QString nativePath(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

// Something that is not a plain file at a name the program writes: what it
// is and what the user can do about it.
QString nameInTheWayText(const std::string& path, int error)
{
    const QString file = nativePath(path);
    // Also words a copy that could not be kept (notMigratedText), so any errno may arrive; those
    // without advice of their own get the system's reason in brackets.
    switch (error) {
    case ELOOP:
        return QStringLiteral("%1 是符號連結, 程式不會經由它寫入檔案. 請移除它.").arg(file);
    case EISDIR:
        return QStringLiteral("%1 是資料夾, 佔用了程式要寫入的檔名. 請移除或改名這個資料夾.").arg(file);
    case EEXIST:
        return QStringLiteral("%1 這個檔名已被佔用. 請移除或改名它.").arg(file);
    default:
        return QStringLiteral("%1 不能寫入 (%2).").arg(file, systemErrorText(error));
    }
}

// A migration that stopped, with the step it stopped at. The file is as it
// was in every case.
QString notMigratedText(const OpenFailure& failure)
{
    // What this path names depends on the step: the database while reading, the copy's name while
    // keeping the copy, and the finished copy while converting.
    const QString file = nativePath(failure.file);
    const QString head = QStringLiteral("資料庫需要更新為新版本的格式, 但");
    const QString unchanged = QStringLiteral(" 資料庫維持原狀.");
    switch (failure.migrationStep) {
    case MigrationStep::ReadingFile:
        if (failure.error == ELOOP)
            return head + QStringLiteral("資料庫 %1 是符號連結, 程式不會經由連結複製及改寫資料庫.").arg(file)
                + unchanged + QStringLiteral(" 請把連結換成它指向的檔案後再開啟.");
        return head
            + QStringLiteral("未能讀取資料庫 %1 以保留副本 (%2).").arg(file, systemErrorText(failure.error))
            + unchanged;
    case MigrationStep::KeepingCopy:
        // A full disk is handled before nameInTheWayText, since the remedy is to free space and
        // not to move a file away.
        if (failure.error == ENOSPC)
            return head + QStringLiteral("磁碟已滿, 未能先保留原檔的副本.") + unchanged
                + QStringLiteral(" 請騰出磁碟空間後再開啟.");
        return head + QStringLiteral("未能先保留原檔的副本: ") + nameInTheWayText(failure.file, failure.error)
            + unchanged;
    // A copy exists by now, so this step has its own opening that names it instead of the shared
    // head.
    case MigrationStep::Converting: {
        const QString kept =
            QStringLiteral("資料庫需要更新為新版本的格式. 原檔的副本已保留為 %1, ").arg(file);
        if (failure.error == ENOSPC)
            return kept + QStringLiteral("但更新時磁碟已滿, 未能完成.") + unchanged
                + QStringLiteral(" 請騰出磁碟空間後再開啟; 下次會沿用這個副本, 不需再多一份的空間.");
        return kept + QStringLiteral("但更新未能完成.") + unchanged
            + QStringLiteral("\n(%1)").arg(QString::fromStdString(failure.detail));
    }
    }
    return {};
}

} // namespace

// The reason alone, without the heading that openFailureText puts before it. It is empty for None.
QString openFailureReason(const OpenFailure& failure)
{
    switch (failure.kind) {
    case OpenFailureKind::None:
        return {};
    case OpenFailureKind::RefusedFolder:
        return QStringLiteral("資料庫不能放在網路磁碟或光碟上. 請在本機磁碟的資料夾中執行程式.");
    case OpenFailureKind::InUse:
        return QStringLiteral("Pelorin 已在使用這個資料庫. 請先關閉另一個 Pelorin.");
    case OpenFailureKind::LockUnusable: {
        const QString file = QString::fromStdString(failure.file);
        switch (failure.error) {
        // Error 0 stands for a name that is no ordinary file, a case that brings no errno.
        case 0:
            return QStringLiteral("鎖定檔 %1 不是一般檔案, 不能用來鎖定資料庫. 請移除它.").arg(file);
        case EISDIR:
            return QStringLiteral("鎖定檔 %1 是資料夾, 不能用來鎖定資料庫. 請移除或改名這個資料夾.")
                .arg(file);
        case ELOOP:
            return QStringLiteral("鎖定檔 %1 是符號連結, 程式不會經由它開啟檔案. 請移除它.").arg(file);
        default:
            return QStringLiteral("鎖定檔 %1 不能開啟 (系統錯誤碼 %2).").arg(file).arg(failure.error);
        }
    }
    case OpenFailureKind::ReadOnly:
        return QStringLiteral("資料庫或其資料夾不能寫入 (唯讀或沒有權限).");
    case OpenFailureKind::Unreadable:
        return QStringLiteral("資料庫檔案不能讀取.");
    case OpenFailureKind::Damaged:
        return QStringLiteral("資料庫檔案已損壞. 請從備份修復.");
    case OpenFailureKind::Foreign:
        return QStringLiteral("這個檔案不是 Pelorin 的資料庫.");
    case OpenFailureKind::Newer:
        return QStringLiteral("資料庫由較新版本的 Pelorin 建立, 請使用新版本開啟.");
    case OpenFailureKind::BadVersionStamp:
        // A version above 0 is the one the tables show although the stamp is 0. One arg() fills
        // both places marked %1: version 2 gives "第 2 版" and "user_version=2". Otherwise the stamp
        // itself is quoted from failure.value.
        if (failure.version > 0)
            return QStringLiteral(
                       "資料庫的版本標記已遺失 (為 0), 但資料表是第 %1 版的格式, "
                       "常見於以 sqlite3 的 .dump 匯出再匯入的檔案. 程式不會猜測檔案的版本. "
                       "請在這個檔案上執行 sqlite3 的「PRAGMA user_version=%1;」後再開啟, 或從備份修復.")
                .arg(failure.version);
        return QStringLiteral(
                   "資料庫的版本標記 %1 不是任何版本的 Pelorin 寫入的, 程式不會更新或改動這個檔案. "
                   "請從備份修復.")
            .arg(QString::fromStdString(failure.value));
    case OpenFailureKind::BadValue:
        // Table Award, row 17, column m3 reads "資料表 「過往中獎號碼」 第 17 筆的 第 3 個號碼 值 ...". The last two
        // places are filled in one call, so a percent sign in the column's words is not taken for
        // a place marker.
        return QStringLiteral("資料表 %1 第 %2 筆的 %3 值 %4 不是程式能正確顯示的數值.")
            .arg(tableWords(failure.table))
            .arg(failure.rowId)
            .arg(columnWords(failure.column), QString::fromStdString(failure.value));
    case OpenFailureKind::NotMigrated:
        return notMigratedText(failure);
    case OpenFailureKind::PreOpenStep:
        return QStringLiteral("資料庫未能轉換: %1").arg(QString::fromStdString(failure.detail));
    case OpenFailureKind::NameInTheWay:
        return nameInTheWayText(failure.file, failure.error);
    }
    return {};
}

QString openFailureText(const OpenFailure& failure)
{
    const QString reason = openFailureReason(failure);
    // Without a reason the heading stands alone, with no empty line after it.
    return reason.isEmpty() ? QStringLiteral("資料庫開啟錯誤.")
                            : QStringLiteral("資料庫開啟錯誤.\n") + reason;
}

QString databaseErrorReason(DbErrorKind kind)
{
    switch (kind) {
    case DbErrorKind::Full:
        return QStringLiteral("磁碟已滿, 資料未能寫入.");
    case DbErrorKind::Busy:
        return QStringLiteral("資料庫正被其他程式使用.");
    case DbErrorKind::ReadOnly:
        return QStringLiteral("資料庫不能寫入 (唯讀或沒有權限).");
    case DbErrorKind::Damaged:
    // Both kinds tell the user the same: writing has stopped and the file needs repair from a
    // backup.
    case DbErrorKind::WritesStopped:
        return QStringLiteral("資料庫檔案已損壞, 程式已停止寫入資料庫. 請關閉系統並從備份修復.");
    case DbErrorKind::Io:
        return QStringLiteral("讀寫磁碟時發生錯誤.");
    case DbErrorKind::BadValue:
        return QStringLiteral("資料庫中有程式不能正確顯示的數值.");
    case DbErrorKind::Other:
        break;
    }
    return QStringLiteral("資料庫錯誤.");
}

QString databaseErrorText(const QString& action, DbErrorKind kind, const QString& detail)
{
    // The first line says that the action was undone, so a caller may name an action only when its
    // changes were rolled back. With an empty action the text starts at the reason.
    QString text = action.isEmpty() ? QString() : QStringLiteral("%1未能完成, 已還原.\n").arg(action);
    text += databaseErrorReason(kind);
    // SQLite's own words are English and add nothing to a reason already
    // named; they are shown only when the reason is not known otherwise.
    if (!detail.isEmpty() && kind == DbErrorKind::Other)
        text += QStringLiteral("\n(%1)").arg(detail);
    return text;
}

// Finds the kind by throwing the error again and catching it by type. An orvelError carries its
// kind; an SQLite exception has it worked out from its error code. The pointer must hold an
// exception, as rethrowing a null one is undefined.
std::optional<DbErrorKind> databaseErrorKind(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const orvelError& e) {
        return e.kind();
    } catch (const SQLite::Exception& e) {
        return dbErrorKindOf(e.getErrorCode());
    } catch (...) {
    }
    // Not a database error: the caller has to word it some other way.
    return std::nullopt;
}

// Reads what() as UTF-8, the encoding toStdString() writes, so Chinese text survives the trip. The
// pointer must not be null here either.
QString errorDetail(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    // Something thrown that is no std::exception has no words; databaseErrorText leaves an empty
    // detail out.
    return {};
}
