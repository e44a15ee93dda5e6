#pragma once
#include <stdexcept>

// Raised by the database layer: an SQLite failure, a value that does not fit
// its field, or access to a cursor that has no current record.
class orvelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
