// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result window "查詢結果": every stored bet checked against one draw,
// hits coloured, the bets counted per prize class and priced with the
// dividends in the boxes, and the total winnings.
//
// checkDraw() reads the stored bets once (six bytes a bet, with progress and
// a cancel on a long list) and every later step works from what it read:
// recalculate() is the one place that counts, prices and totals, and it
// checks the read bets again only when the draw boxes or the threshold
// changed; otherwise it only prices. The table cannot change meanwhile:
// the window is modal over the only writer.
#include "BetScan.h"
#include "DrawCheck.h"
#include "ResultWindowParts.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class CheckGridDelegate;
class DividendError;
class DividendReasonLine;
class FocusColourEdit;
struct GridSheet;
struct PrintTable;
class QComboBox;
class QDateTimeEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ResultModel;
class orvelDatabase;

class TResultForm : public QDialog {
    Q_OBJECT
public:
    TResultForm(orvelDatabase& db, QWidget* owner);
    ~TResultForm() override;

    // Reads every stored bet (`listedBets`, the list's count, sizes the read
    // and its progress; 0 when not known), shows the draw in the draw boxes
    // and fills the grid from it. With no bet stored it does nothing else.
    // Returns false when the user cancelled the read: the window then shows
    // nothing and is not to be opened.
    bool checkDraw(const Draw& draw, std::size_t listedBets = 0);
    // Fills the grid with the read bets checked against the draw of the draw
    // boxes (the bets are read first if checkDraw has not), counts the prize
    // classes, then writes `total`, the counts, the amounts and the total
    // amount. With no bet stored it does nothing at all.
    // Throws DividendError for a dividend box that is not a 32-bit whole
    // number; the classes before it are updated by then, that class and the
    // later ones and the total amount keep their texts.
    void recalculate();
    void awardTotalChange();
    void saveButtonClick();
    void BitBtn2Click();
    // "存入記錄": the checked draw (the draw number and date of the top
    // panel, the draw given to checkDraw, the seven dividends) into the
    // register of past draws, as planDrawStore decides; asks before it
    // replaces other numbers stored under the same draw number, or a date
    // or dividend the register already knows.
    void storeDrawButtonClick();
    // Enter in a dividend box: swallowed; a box that holds no dividend is
    // named in a notice and keeps the focus, otherwise it recalculates and
    // moves the focus on. Returns whether the key was handled; all other
    // keys go on into the box.
    bool g6KeyPress(QLineEdit* box, QKeyEvent* event);

    // However the window is closed ("關閉", Esc, the close box), every
    // dividend must read as an amount first: the first box that does not is
    // named in a notice, gets the focus, and the window stays open, so what
    // the user typed is mended rather than lost.
    void done(int result) override;

    ResultModel* resultModel() const { return m_model; }
    CheckGridDelegate* gridDelegate() const { return m_delegate; }
    QLineEdit* dividendBox(PrizeClass c) const;
    QDateTimeEdit* resultDateEdit() const { return m_resultDate; }
    QLineEdit* noEdit() const { return m_no; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildTopPanel();
    QWidget* buildPrizePanel();
    void buildGrid();
    // Reads every stored bet into m_bets, with a progress dialog after
    // half a second; false when the user cancelled (m_bets is then empty).
    bool readBets(std::size_t expected);
    // Step A of both operations: shows the read bets at or above the
    // threshold, checked against the draw, and returns the class counts.
    // The draw is asked for only when a bet was read, so with no bet stored
    // nothing at all is read or changed (and nothing is returned). A grid
    // already showing this draw at this threshold is kept as it is, with
    // its scroll position.
    template <class DrawSource>
    std::optional<PrizeCounts> fillGrid(DrawSource&& drawSource);
    int threshold() const;
    // Dividend box `i` (class order) through readDividend, the one reading
    // of the boxes: the reason it is refused is put on the note under the
    // boxes, and taken off once it reads. Throws the DividendError.
    std::int32_t readDividendBox(std::size_t i);
    // Leaving a dividend box: a dividend is shown again in the amount
    // format, a text that is none stays as typed with its reason on the
    // note.
    void dividendLeft(std::size_t i);
    // recalculate(), with a bad dividend shown in a notice and the focus put
    // on its box. Returns whether every dividend was read.
    bool recalculateOrPointAtDividend();
    void pointAtDividend(const DividendError& error);
    // Tells why `box` is refused, then puts the focus there to mend it.
    void refuseAt(QLineEdit* box, const QString& message);
    GridSheet exportSheet() const;
    // The prize panel as the printout's closing table: each class's count,
    // dividend and amount as the boxes show them, then the total amount.
    PrintTable prizePrintTable() const;

    orvelDatabase& m_db;
    ResultModel* m_model;
    CheckGridDelegate* m_delegate = nullptr;
    QDateTimeEdit* m_resultDate = nullptr;
    QLineEdit* m_no = nullptr;
    QComboBox* m_awardTotal = nullptr;
    QLabel* m_total = nullptr;
    std::array<QLineEdit*, kBetSize> m_mainBoxes {};
    QLineEdit* m_special = nullptr;
    QTableView* m_grid = nullptr;
    std::array<FocusColourEdit*, kPrizeClassCount> m_counts {};
    std::array<FocusColourEdit*, kPrizeClassCount> m_dividends {};
    std::array<FocusColourEdit*, kPrizeClassCount> m_amounts {};
    FocusColourEdit* m_totalAmount = nullptr;
    DividendReasonLine* m_note = nullptr;
    ResultButtons m_buttons;
    QPushButton* m_storeDrawButton = nullptr;
    // The draw last given to checkDraw, kept even when no bet is stored (the
    // draw boxes then keep their first text).
    std::optional<Draw> m_checkedDraw;
    // Every stored bet's numbers in list order, as the last read found them.
    std::optional<std::vector<MarkRecord>> m_bets;
    // What the grid shows: the draw and threshold it was filled for and the
    // class counts of that draw.
    struct GridState {
        Draw draw;
        int threshold = 0;
        PrizeCounts counts {};
    };
    std::optional<GridState> m_shown;
};
