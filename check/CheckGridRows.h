// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of a checking grid, kept as the scan produced them.
#include "CheckGridModel.h"

#include <cstddef>
#include <vector>

template <class RowType>
class CheckGridRows : public CheckGridModel {
public:
    using Row = RowType;

    // Replaces every row (the grid is rebuilt, never patched).
    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Row& rowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    int shownCount() const override { return static_cast<int>(m_rows.size()); }

protected:
    using CheckGridModel::CheckGridModel;

private:
    std::vector<Row> m_rows;
};
