// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history check window "查詢分析結果": seven numbers checked against
// every past draw of the register, each draw listed with the numbers in
// common coloured and their count, filtered by a threshold.
//
// It runs the same scheme as the bet check (scan, mark, count, filter) with
// the history comparison, and caches nothing: every change of the threshold
// reads the register again; the query boxes are its only record of the
// query. It changes nothing stored.
#include "GameRules.h"
#include "ResultWindowParts.h"

#include <QDialog>

#include <array>
#include <optional>

class CheckGridDelegate;
class HistoryResultModel;
class QComboBox;
class QLineEdit;
class QTableView;
class orvelDatabase;
struct Draw;
struct GridSheet;
struct HistoryScanResult;

class TAnalysisResultForm : public QDialog {
    Q_OBJECT
public:
    TAnalysisResultForm(orvelDatabase& db, QWidget* owner);
    ~TAnalysisResultForm() override;

    // Shows the query in the query boxes and fills the grid. With no past
    // draw stored it does nothing at all.
    void checkHistory(const Draw& query);
    // Fills the grid again with the query of the query boxes. With no past
    // draw stored it does nothing at all.
    void recheckHistory();
    void awardTotalChange();
    void saveButtonClick();
    void BitBtn2Click();

    HistoryResultModel* resultModel() const { return m_model; }
    CheckGridDelegate* gridDelegate() const { return m_delegate; }

private:
    QWidget* buildTopPanel();
    QWidget* buildButtonPanel();
    void buildGrid();
    GridSheet exportSheet() const;
    // Scans the register and shows the draws at or above the threshold. The
    // query is asked for only once the first draw has been read; returns
    // whether any draw was stored.
    template <class QuerySource>
    bool fillGrid(QuerySource&& querySource);

    orvelDatabase& m_db;
    HistoryResultModel* m_model;
    CheckGridDelegate* m_delegate = nullptr;
    QComboBox* m_awardTotal = nullptr;
    std::array<QLineEdit*, kBetSize> m_mainBoxes {};
    QLineEdit* m_special = nullptr;
    QTableView* m_grid = nullptr;
    ResultButtons m_buttons;
};
