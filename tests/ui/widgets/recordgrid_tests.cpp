// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordGrid.h"
#include "TestSupport.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTest>

namespace {

// As many rows as the largest bet list, without their data.
class ManyRows : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 15'900'000; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 7; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
};

// Shift+End and Shift+Home over millions of rows select them as one range
// at once: rows one by one would take minutes and the memory of millions.
TEST(RecordGridView, ShiftEndAndHomeSelectMillionsOfRowsAsOneRange)
{
    ManyRows model;
    RecordGridView grid;
    grid.setModel(&model);
    setUpRecordGrid(&grid, 90);
    grid.resize(640, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(model.index(2, 1));
    const int last = model.rowCount() - 1;

    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(grid.selectionModel()->selection().size(), 1);
    EXPECT_EQ(selectedRowSpan(&grid), std::make_pair(2, last));
    EXPECT_EQ(grid.currentIndex().row(), last);

    // Back to the first row: the selection starts where the last plain move
    // left it.
    QTest::keyClick(&grid, Qt::Key_Up);
    ASSERT_EQ(selectedRowSpan(&grid), std::make_pair(last - 1, last - 1));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(grid.selectionModel()->selection().size(), 1);
    EXPECT_EQ(selectedRowSpan(&grid), std::make_pair(0, last - 1));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_LT(timer.elapsed(), 20'000) << "selecting millions of rows went row by row";
}

} // namespace
