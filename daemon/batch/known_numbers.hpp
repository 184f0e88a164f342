#pragma once
#include <vector>

namespace noctar {

/// What a batch knows of the numbers of one document type with its series, for the draws of its collections and
/// refunds: each draw read the other workstations' reservations and the stored numbers from a few back on, two round
/// trips a sale on a server. The reservations are read once a batch and the stored numbers a page at a time, as the
/// draws reach past what is known; the numbers that the batch itself draws are added to them, as its postings store
/// each, or are taken back with it.
struct KnownNumbers {
    /// The numbers from `first` to `end`, excluded, that the database held when the page was read, in order.
    struct Page {
        int first = 0;
        int end = 0;
        std::vector<int> stored;
    };

    bool reservationsRead = false;
    std::vector<int> reservedByOthers; ///< one for each other workstation that holds one of the type
    std::vector<Page> pages;
    std::vector<int> drawn; ///< by the batch's postings
};

} // namespace noctar
