// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawImport.h"

#include "AwardTable.h"
// BusyCursor.h takes QCursor from its includer.
#include "BusyCursor.h"
#include "DrawFileParser.h"
#include "DrawFileRead.h"
#include "DrawImportPlan.h"
#include "DrawImportText.h"
#include "DrawImportWriter.h"
#include "FormWidgets.h"
#include "SaveFileDialog.h"
#include "StepProgress.h"
#include "TYesNoForm.h"
#include <QCursor>

#include <QFileDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>
#include <optional>

namespace {

constexpr int kListWidth = 700;

// The question names faulty lines one by one, so it may need more room than
// a short question: the dialog grows downward, its buttons below the text.
bool askToImport(QWidget* owner, const QString& question, bool canImport)
{
    TYesNoForm form(owner);
    form.setObjectName(QStringLiteral("importQuestion"));
    QLabel* msg = form.msg();
    msg->setText(question);
    if (question.contains(QLatin1Char('\n'))) {
        // A list of lines reads from the left, on lines long enough for one fault each.
        msg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int widen = kListWidth - form.width();
        form.setFixedSize(kListWidth, form.height());
        msg->resize(msg->width() + widen, msg->height());
        for (QPushButton* b : { form.yesButton(), form.noButton() })
            b->move(b->x() + widen / 2, b->y());
    }
    const int needed = msg->heightForWidth(msg->width());
    if (needed > msg->height()) {
        const int grow = needed - msg->height();
        msg->resize(msg->width(), needed);
        for (QPushButton* b : { form.yesButton(), form.noButton() })
            b->move(b->x(), b->y() + grow);
        form.setFixedSize(form.width(), form.height() + grow);
    }
    centreOnScreen(&form);
    if (!canImport) {
        form.noButton()->hide();
        form.yesButton()->setText(QStringLiteral("確定"));
        form.yesButton()->move((form.width() - form.yesButton()->width()) / 2, form.yesButton()->y());
        form.yesButton()->setFocus();
        form.exec();
        return false;
    }
    return form.exec() == TYesNoForm::Ok;
}

void showReadFailure(QWidget* owner, const QString& path, const DrawFileReadFailure& failure)
{
    const QString& why = failure.detail;
    switch (failure.fault) {
    case DrawFileReadFault::CannotOpen:
        InfoBox(QStringLiteral("無法開啟檔案 %1: %2").arg(path, why), owner);
        break;
    case DrawFileReadFault::NotRegularFile:
        InfoBox(QStringLiteral("%1 不是一般檔案, 不能匯入.").arg(path), owner);
        break;
    case DrawFileReadFault::TooLarge:
        InfoBox(QStringLiteral("檔案 %1 太大, 不是開獎結果檔案.").arg(path), owner);
        break;
    case DrawFileReadFault::CannotRead:
        InfoBox(QStringLiteral("無法讀取檔案 %1: %2").arg(path, why), owner);
        break;
    }
}

// What the reading thread hands back.
struct Reading {
    DrawFile file;
    DrawImportPlan plan;
};

constexpr std::size_t kProgressSteps = 1000;

// A cancel of the reading and of the writing alike leaves the register as
// it was.
QString importCancelledText()
{
    return QStringLiteral("已取消匯入, 沒有寫入任何一期.");
}

// Reads and plans the file in a thread of its own (runStepInThread), the
// window painting meanwhile and the progress dialog up after half a second;
// its cancel stops the reading. False when the user cancelled.
bool readOffTheWindow(QWidget* owner, DrawFileReader& reader, const std::vector<StoredAward>& stored,
                      const std::function<void()>& eachPiece, Reading& out)
{
    const auto progress =
        makeStepProgress(owner, QStringLiteral("importReadProgress"), QStringLiteral("匯入"),
                         QStringLiteral("讀取檔案中..."), QStringLiteral("取消"), kProgressSteps);
    const bool read = runStepInThread(*progress, [&](StepReport& report) {
        report.setTotal(kProgressSteps);
        DrawFileParseControl control;
        // A file of more draws than the register may hold is refused
        // without reading (and keeping) the rest.
        control.mostDraws = kMaxRegisterDraws;
        control.progress = [&](qint64 bytes, qint64 total) {
            if (eachPiece)
                eachPiece();
            return report.goesOn(total <= 0 ? 0
                                            : static_cast<std::size_t>(bytes) * kProgressSteps
                                         / static_cast<std::size_t>(total));
        };
        out.file = parseDrawFile(reader, control);
        if (!out.file.abandoned && !out.file.sourceFailed && !out.file.captionFault && !out.file.tooManyDraws)
            out.plan = planDrawImport(out.file, stored);
    });
    // A cancel pressed just as the reading ended is still a cancel.
    return read && !out.file.abandoned;
}

} // namespace

int importDrawsFromChosenFile(QWidget* owner, orvelDatabase& db)
{
    QFileDialog dialog(owner, QStringLiteral("匯入過往中獎號碼"));
    setUpFileDialog(dialog);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ QStringLiteral("開獎結果 (*.csv *.txt)"), QStringLiteral("所有檔案 (*)") });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    return importDrawFile(owner, db, dialog.selectedFiles().constFirst());
}

int importDrawFile(QWidget* owner, orvelDatabase& db, const QString& path,
                   const std::function<void()>& eachPiece)
{
    DrawFileReader reader;
    if (const auto failure = reader.open(path)) {
        showReadFailure(owner, path, *failure);
        return 0;
    }
    Reading reading;
    {
        BusyCursor busy;
        if (!readOffTheWindow(owner, reader, AwardTable(db).loadByNo(), eachPiece, reading)) {
            InfoBox(importCancelledText(), owner);
            return 0;
        }
    }
    const DrawFile& file = reading.file;
    if (file.sourceFailed && reader.failure()) {
        showReadFailure(owner, path, *reader.failure());
        return 0;
    }
    if (file.captionFault) {
        InfoBox(QStringLiteral("檔案 %1 %2").arg(path, drawCaptionFaultText(*file.captionFault)), owner);
        return 0;
    }
    if (file.tooManyDraws) {
        InfoBox(QStringLiteral("檔案 %1 中的%2").arg(path, drawFileTooManyDrawsText()), owner);
        return 0;
    }
    const DrawImportPlan& plan = reading.plan;
    if (plan.drawCount() == 0 && plan.errorCount() == 0) {
        InfoBox(QStringLiteral("檔案 %1 中沒有開獎資料.").arg(path), owner);
        return 0;
    }
    if (plan.overRegisterLimit()) {
        InfoBox(drawImportOverLimitText(plan), owner);
        return 0;
    }

    if (!askToImport(owner, drawImportQuestion(plan), plan.writesSomething()))
        return 0;

    const std::vector<Award> draws = plan.drawsToAdd();
    const std::size_t writing = draws.size() + plan.toUpdate.size();
    const WriteStepText words { .objectName = QStringLiteral("importProgress"),
                                .title = QStringLiteral("匯入"),
                                .text = QStringLiteral("匯入中..."),
                                .cancelled = importCancelledText(),
                                .failed = QStringLiteral("匯入失敗, 沒有寫入任何一期.") };
    const bool written = runWriteStep(owner, words, writing, [&](const WriteProgress& progress) {
        return writeImportedDraws(db, draws, plan.toUpdate, progress);
    });
    return written ? static_cast<int>(writing) : 0;
}
