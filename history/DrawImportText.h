// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words the import shows the user: the one question before anything is
// written, and a line fault in plain Traditional Chinese. Kept apart from
// the dialogs so that the wording can be checked without a display.
#include "DrawImportPlan.h"

#include <QString>

// How many faulty lines, and how many conflicts, the question names one by one.
inline constexpr int kListedLineErrors = 5;
inline constexpr int kListedConflicts = 3;

// "第 12 行: 第 3 個號碼 51 不在 1 至 50 之間"
QString drawLineErrorText(const DrawLineError& error);

// "共 3,120 期: 新增 3,045 期, 已存在 70 期 (略過), 衝突 5 期, 錯誤 0 行."; with
// copies of lines in the file, "重複 2 期 (略過)," after the existing ones;
// with stored draws given their date or dividends, "更新 4 期 (補上日期或派彩),"
// after the new ones; with dividends left unknown, " 派彩未知 9 項: 無人中獎
// 2 項, 空白 (未知) 6 項, 無法讀取 1 項." at the end: a 0 says nobody won, an
// empty cell only that the file does not know.
QString drawImportCounts(const DrawImportPlan& plan);

// "第 1 行的欄名看不懂: 找不到期數、特別號碼的欄位; 不認得的欄名「Nr」、「Zahl」.
// 沒有匯入任何一期."
QString drawCaptionFaultText(const DrawCaptionFault& fault);

// A file of more draws than the register can hold at all: "開獎資料超過過往中獎號碼的上限
// 100,000 期. 沒有匯入任何一期.", after the file's name.
QString drawFileTooManyDrawsText();

// "匯入 12 期後過往中獎號碼將有 100,005 期, 超過上限 100,000 期. 沒有匯入任何一期."
QString drawImportOverLimitText(const DrawImportPlan& plan);

// The counts, then the first faulty lines and conflicts, then "匯入嗎?"
// (or, with nothing new to add, a closing sentence instead of a question).
QString drawImportQuestion(const DrawImportPlan& plan);
