#pragma once
// The register of past draws "過往中獎號碼分析": every stored draw in order
// of draw number, adding a draw, deleting one draw or a run of adjacent
// ones, and the history check of seven numbers against all of them.
//
// The grid is never edited in place: every change is written, the list is
// refilled from the database, then the change is committed. Deletion finds
// its draws by their rows in the register's order, so it relies on the
// list matching the table; when it does not, nothing is removed.
#include <QDialog>

#include <cstdint>

class AwardListModel;
class QLabel;
class QPushButton;
class QTableView;
class QHBoxLayout;
class TSelectNumberForm;
class orvelDatabase;
struct Draw;

class TAnalysisForm : public QDialog {
    Q_OBJECT
public:
    TAnalysisForm(orvelDatabase& db, QWidget* owner);
    ~TAnalysisForm() override;

    // Refills the grid, the status bar, nextNo and "減期" from the database.
    void loadDraws();
    void addButtonClick();
    void deleteButtonClick();
    void queryButtonClick();
    void selectedCheckClick();
    void exitButtonClick();

    // The draw number "加期" offers next: the largest stored draw number
    // plus 1, kept when every draw has been deleted.
    int nextNo() const { return m_nextNo; }
    AwardListModel* drawModel() const { return m_model; }
    QTableView* markGrid() const { return m_markGrid; }

private:
    void buildLayout();
    QPushButton* addBarButton(const char* name, const QString& caption, int width = 0);
    // The selected run of rows [top, bottom]; false when nothing is selected.
    bool selectedRows(int& top, int& bottom) const;
    void selectRow(int row);
    // Opens the history check window for the draw the picker shows.
    void runHistoryCheck(TSelectNumberForm& picker);

    orvelDatabase& m_db;
    AwardListModel* m_model;
    QTableView* m_markGrid = nullptr;
    QHBoxLayout* m_buttonBar = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_queryButton = nullptr;
    QPushButton* m_selectedCheck = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_drawCount = nullptr;
    int m_nextNo = 1;
};
