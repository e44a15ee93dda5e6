// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the bet list, the draw date and number, and the buttons
// that lead to every other window. It loads everything once when first
// shown and stores the draw date and number when the user confirms closing.
#include <QMainWindow>

#include <cstdint>
#include <memory>

class BetListEditor;
class BetListModel;
class ElidedLabel;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class orvelDatabase;

class TMarkSixForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMarkSixForm(orvelDatabase& db, QWidget* parent = nullptr);
    ~TMarkSixForm() override;

    // True when the first show could not open the database; the process
    // then ends with exit code 1.
    bool openFailed() const { return m_openFailed; }

    BetListModel* betModel() const { return m_model; }

    void FormShow();
    void addButtonClick();
    void deleteButtonClick();
    void combineBitBtnClick();
    void queryButtonClick();
    void analysisClick();
    void XiButton1Click();
    void saveButtonClick();
    void printClick();
    void helpButtonClick();
    void exitButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // Whether closing may go on; stores the draw number and date if so.
    bool FormClose();
    // Writes the draw number and date into Config and commits.
    void storeDrawState(std::int32_t no);
    void updateBetCountDisplay();
    // The open database's folder in the status bar, its file as the tooltip.
    void showDatabaseFolder();
    void selectAndShowRow(int row);
    // The automatic backup of the start or of the exit, when one is due.
    void runAutoBackup(bool atStartup);

    orvelDatabase& m_db;
    BetListModel* m_model;
    std::unique_ptr<BetListEditor> m_editor;
    QDateTimeEdit* m_resultDate = nullptr;
    QLineEdit* m_no = nullptr;
    QTableView* m_markGrid = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QLabel* m_betCount = nullptr;
    ElidedLabel* m_databaseFolder = nullptr;
    bool m_shown = false;
    bool m_openFailed = false;
};
