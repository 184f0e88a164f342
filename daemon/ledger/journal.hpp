#pragma once
#include "daemon/books/books.hpp"

#include <optional>
#include <span>

namespace noctar {

enum class Journal { Cash, Sales, CostOfSales };

/// The header of a journal entry that lines can be posted to.
struct Entry {
    int number = 0;
    QDate date;
};

/// Finds or opens the entry that gathers a journal's postings of one day, branch and user. User 0 stands for the one
/// bound to this workstation. Throws Refusal when no entry number can be drawn.
Entry pcassis(Books& books, Journal journal, QDate date, int branch, int user = 0);

struct Folder {
    QString type;
    int number = 0;
};

} // namespace noctar
