// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The register of past draws "過往中獎號碼分析": every stored draw in order
// of draw number, adding a draw, deleting one draw or a run of adjacent
// ones, the date and dividends of a draw, and the history check of seven
// numbers against all of them.
//
// The grid is never edited in place: RegisterEditor writes each change,
// refills the list from the database, then commits; the window asks, shows
// and keeps the selection.
#include <QDialog>

#include <cstdint>
#include <memory>

class AwardListModel;
class QLabel;
class QPushButton;
class QTableView;
class QHBoxLayout;
class RegisterEditor;
class TSelectNumberForm;
class orvelDatabase;
struct Award;
struct Draw;

class TAnalysisForm : public QDialog {
    Q_OBJECT
public:
    TAnalysisForm(orvelDatabase& db, QWidget* owner);
    ~TAnalysisForm() override;

    // Refills the grid, the status bar, nextNo and "減期" from the database.
    void loadDraws();
    // "加期": the draw's number and seven numbers in the picker (a plain
    // number beside draws numbered by year asked about first), stored at
    // once, then its date (today offered) and dividends in 派彩.
    void addButtonClick();
    void deleteButtonClick();
    void queryButtonClick();
    void selectedCheckClick();
    // "匯入": a results file into the register (DrawImport).
    void importButtonClick();
    // "統計": the number statistics over every stored draw.
    void statButtonClick();
    // "派彩": the date and dividends of the selected draw (the top row of a
    // selected run), typed in TDividendForm and stored at once.
    void dividendButtonClick();
    // "回測": the whole bet list played in every past draw (TBackTestForm).
    void backTestButtonClick();
    void saveButtonClick();
    void printClick();
    void helpButtonClick();
    void exitButtonClick();

    // The draw number "加期" offers next: the largest stored draw number
    // plus 1, kept when every draw has been deleted.
    int nextNo() const;
    AwardListModel* drawModel() const { return m_model; }
    QTableView* markGrid() const { return m_markGrid; }

private:
    void buildLayout();
    // The status bar and "減期" after the list changed.
    void showCount();
    QPushButton* addBarButton(const char* name, const QString& caption, int width = 0);
    // The selected run of rows [top, bottom]; false when nothing is selected.
    bool selectedRows(int& top, int& bottom) const;
    void selectRow(int row);
    // "加期" refused: the register holds kMaxRegisterDraws draws already.
    void showRegisterFull();
    // 派彩 for the draw of `row`, its boxes filled from `offered`; what is
    // typed there is stored over the row.
    void editDividends(int row, const Award& offered);
    // Opens the history check window for the draw the picker shows.
    void runHistoryCheck(TSelectNumberForm& picker);

    orvelDatabase& m_db;
    AwardListModel* m_model;
    std::unique_ptr<RegisterEditor> m_editor;
    QTableView* m_markGrid = nullptr;
    QHBoxLayout* m_buttonBar = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_queryButton = nullptr;
    QPushButton* m_selectedCheck = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_statButton = nullptr;
    QPushButton* m_dividendButton = nullptr;
    QPushButton* m_backTestButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_drawCount = nullptr;
};
