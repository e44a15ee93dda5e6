// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridExport.h"

#include "AmountFormat.h"
#include "BusyCursor.h"
#include "CsvWriter.h"
#include "DesktopOpen.h"
#include "GridTable.h"
#include "SaveFileDialog.h"
#include "StepProgress.h"
#include "SystemErrorText.h"
#include "TYesNoForm.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QSaveFile>

namespace {

// Past this many pages the user is asked before anything is printed: a
// million bets are tens of thousands of pages.
constexpr int kAskAbovePages = 100;

// Used for display only; file operations keep the path with Qt's forward slashes.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Builds the message in up to three parts: the stage that failed with the path, the system's
// reason if there is one, and a closing line about the old file. That last part depends on a file
// being at the path now, after the failure, so a save under a new name that left nothing there
// doesn't mention one.
QString csvFailureText(const QString& path, const CsvSaveResult& r)
{
    QString what;
    switch (r.failure) {
    case CsvSaveResult::Failure::Create:
        what = QStringLiteral("無法建立檔案 ");
        break;
    case CsvSaveResult::Failure::Write:
        what = QStringLiteral("無法寫入檔案 ");
        break;
    case CsvSaveResult::Failure::Replace:
        what = QStringLiteral("無法取代檔案 ");
        break;
    case CsvSaveResult::Failure::Cancelled:
        what = QStringLiteral("已取消儲存, 沒有寫入 ");
        break;
    // Leaves the prefix empty; saveGridAsCsv asks for this text only when the result is not ok.
    case CsvSaveResult::Failure::None:
        break;
    }
    QString text = what + shown(path) + QStringLiteral(".");
    if (!r.detail.isEmpty())
        text += QStringLiteral("\n原因: ") + r.detail;
    if (QFileInfo::exists(path))
        text += QStringLiteral("\n原有的檔案沒有改變.");
    return text;
}

// Returns an empty string on cancel. The dialog's own overwrite prompt is switched off, so each
// caller has to check for an existing file and ask before writing.
QString askFile(QWidget* owner, const QString& suffix, const QString& filter, const char* name)
{
    QFileDialog dialog(owner);
    setUpFileDialog(dialog);
    dialog.setObjectName(QLatin1String(name));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    // The program asks itself, in its own words and its own dialog.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    startSaveDialog(dialog, suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Reached only after an accepted choice, so a cancelled dialog doesn't change what is
    // remembered for this suffix.
    rememberSaveFolder(suffix, dialog.selectedFiles().front());
    return dialog.selectedFiles().front();
}

// The job keeps a bare pointer to the table, so the table must outlive it; both callers hold the
// two as locals, table first. The left edge and the footer date keep their defaults, 80 pixels and
// today.
GridPrintJob jobOf(const GridTable& table, const GridSheet& sheet)
{
    GridPrintJob job;
    job.table = &table;
    job.titles = sheet.printTitle;
    job.gridTop = sheet.printGridTop;
    job.columnWidths = sheet.columnWidths;
    // A sheet with offset 0 has no markers and prints as a plain grid with all its lines.
    job.marked = sheet.markerOffset > 0;
    job.after = sheet.printAfter;
    job.figure = sheet.printFigure;
    return job;
}

// Paints the sheet with a progress dialog (cancel stops it) and, for long
// jobs, a question first. Returns whether every page was painted; sets
// `cancelled` when the user stopped it.
bool runPrint(QWidget* owner, QPagedPaintDevice& device, const GridSheet& sheet, bool& cancelled)
{
    cancelled = false;
    // Must come before the pages are counted: the layout is worked out from the device's width and
    // height, which shrink with the margins.
    device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    const ModelGridTable table(*sheet.model, sheet.columns, sheet.markerOffset);
    const GridPrintJob job = jobOf(table, sheet);
    const int pages = gridPageCount(device, job);
    // 100 pages print without a question, 101 ask first.
    if (pages > kAskAbovePages
        && !YesNoBox(QStringLiteral("共 %1 頁, 列印嗎?").arg(CountText(pages)), owner)) {
        // A "no" counts as a cancel, so the callers stay silent instead of reporting a failure.
        cancelled = true;
        return false;
    }
    BusyCursor busy;
    const auto progress = makeStepProgress(owner, QStringLiteral("printProgress"), QStringLiteral("列印"),
                                           QStringLiteral("列印中..."), QStringLiteral("取消"),
                                           static_cast<std::size_t>(pages));
    // Called after each painted page with the number of pages done, starting at 1. A false answer
    // makes paintGridPages stop and return false.
    const bool done = paintGridPages(
        device, job, [&](int page, int) { return stepGoesOn(*progress, static_cast<std::size_t>(page)); });
    // A false result alone doesn't tell a stop by the user from a device that failed; the progress
    // dialog does, and the callers show an error only for the latter.
    cancelled = progress->wasCanceled();
    return done;
}

// Asks up to three questions before painting (PDF at all, which file, replace it) and returns
// without writing if any is declined. Success ends with an offer to open the file.
void printToPdf(QWidget* owner, const GridSheet& sheet)
{
    if (!YesNoBox(QStringLiteral("沒有安裝印表機, 改為存成 PDF 檔案嗎?"), owner))
        return;
    const QString path =
        askFile(owner, QStringLiteral("pdf"), QStringLiteral("PDF 檔案 (*.pdf)"), "PdfDialog");
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !YesNoBox(QStringLiteral("檔案存在, 取代它嗎?"), owner))
        return;
    // Like the CSV files: a new PDF replaces the old one only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        InfoBox(QStringLiteral("無法建立檔案 ") + shown(path) + QStringLiteral(".\n原因: ")
                    + systemErrorText(file.errorString()),
                owner);
        return;
    }
    bool cancelled = false;
    bool done = false;
    {
        // The writer lives in its own block because it writes through a pointer to the file: it is
        // gone before the file is committed or cancelled below.
        QPdfWriter writer(&file);
        writer.setTitle(printDocumentName(sheet));
        writer.setCreator(QStringLiteral("Pelorin"));
        done = runPrint(owner, writer, sheet, cancelled);
    }
    if (!done) {
        // Drops the partly written temporary file, so whatever stood at the path before stays as
        // it was.
        file.cancelWriting();
        if (!cancelled)
            InfoBox(QStringLiteral("無法寫入檔案 ") + shown(path) + QStringLiteral("."), owner);
        return;
    }
    // Only here does the finished PDF take the place of the old file; a full disk, for instance,
    // can still surface at this point.
    if (!file.commit()) {
        InfoBox(QStringLiteral("無法寫入檔案 ") + shown(path) + QStringLiteral(".\n原因: ")
                    + systemErrorText(file.errorString()),
                owner);
        return;
    }
    if (YesNoBox(QStringLiteral("已存成 PDF 檔案 ") + shown(path) + QStringLiteral(", 開啟嗎?"), owner))
        openWithDesktop(path);
}

} // namespace

// A title of nothing but spaces counts as none.
QString printDocumentName(const GridSheet& sheet)
{
    const QString title = sheet.documentTitle.trimmed();
    return title.isEmpty() ? QStringLiteral("Pelorin") : title;
}

QString SaveDialog1(QWidget* owner)
{
    return askFile(owner, QStringLiteral("csv"), QStringLiteral("CSV 檔案 (*.csv)"), "SaveDialog1");
}

// Order matters: path, replace question, write, then the report. Nothing is written until the user
// has agreed to replace an existing file.
void saveGridAsCsv(QWidget* owner, const GridSheet& sheet)
{
    const QString path = SaveDialog1(owner);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !YesNoBox(QStringLiteral("檔案存在, 取代它嗎?"), owner))
        return;

    const ModelGridTable table(*sheet.model, sheet.columns, sheet.markerOffset);
    CsvSaveResult result;
    {
        // The block ends the busy cursor and the progress dialog before any message box below
        // opens.
        BusyCursor busy;
        // The total includes the caption row, which is row 0 of the table; the success report
        // counts the model's rows without it.
        const auto progress = makeStepProgress(owner, QStringLiteral("saveProgress"), QStringLiteral("儲存"),
                                               QStringLiteral("儲存中..."), QStringLiteral("取消"),
                                               static_cast<std::size_t>(table.rowCount()));
        result = saveCsvFile(path, { table, sheet.csvTitle, sheet.csvMarks, [&progress](int written, int) {
                                        return stepGoesOn(*progress, static_cast<std::size_t>(written));
                                    } });
    }
    // A cancelled save also lands here and gets its own message, unlike a cancelled PDF, which
    // ends silently.
    if (!result.ok()) {
        InfoBox(csvFailureText(path, result), owner);
        return;
    }

    QString report = CountText(sheet.model->rowCount()) + QStringLiteral("資料已成功存到") + shown(path);
    // The question goes before the Big5 note, so the note, if present, is the last line of the
    // box.
    if (sheet.report == GridSheet::SavedReport::OfferToOpen)
        report += QStringLiteral(", 開啟嗎?");
    if (result.unencodable > 0)
        report += QStringLiteral("\n(有 %1 個字元無法以 Big5 儲存, 已寫成 \"?\")")
                      .arg(CountText(result.unencodable));
    // Notice ends with a plain message; OfferToOpen goes on to use the same text as a yes/no
    // question.
    if (sheet.report == GridSheet::SavedReport::Notice) {
        InfoBox(report, owner);
        return;
    }
    if (YesNoBox(report, owner))
        openWithDesktop(path);
}

// Paints like runPrint but without the long-job question, the busy cursor or a progress dialog;
// the caller's callback, if set, decides after each page whether to go on.
bool printGridOn(QPagedPaintDevice& device, const GridSheet& sheet,
                 const std::function<bool(int, int)>& progress)
{
    device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    const ModelGridTable table(*sheet.model, sheet.columns, sheet.markerOffset);
    const GridPrintJob job = jobOf(table, sheet);
    return paintGridPages(device, job, progress);
}

// The printer list is read on each call, so a printer installed meanwhile is used the next time.
void printGrid(QWidget* owner, const GridSheet& sheet)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printToPdf(owner, sheet);
        return;
    }
    QPrinter printer;
    printer.setDocName(printDocumentName(sheet));
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool cancelled = false;
    // runPrint returns false for a cancel too; only a real failure is reported.
    if (!runPrint(owner, printer, sheet, cancelled) && !cancelled)
        InfoBox(QStringLiteral("列印失敗."), owner);
}
