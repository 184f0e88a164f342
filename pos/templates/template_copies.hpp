#pragma once
#include "pos/till/print_job.hpp"

#include <QString>

#include <functional>
#include <vector>

/// The copies of a template's page: each named from the list of copies, the page and its duplicate, or two copies
/// side by side.
namespace pos::templates {

/// Where the page names its copy: 20 '#'.
inline constexpr int copyNameWidth = 20;
inline constexpr int maximumCopies = 9;

struct Copies {
    std::vector<QString> names; ///< of the copies, in order
    int count = 0;              ///< how many print; 0 when the template asks for one copy only
    bool sideBySide = false;
    int halfWidth = 0; ///< of each copy side by side; 0 for the width of the longest line
    bool duplicate = false;

    /// A copy's name, counted from 1, as the page prints it; blank past the last.
    PrintJob name(int copy) const;
    /// The text with each line twice side by side, when two or more copies print that way.
    PrintJob sideBySideText(const PrintJob& text) const;
    /// The page as often as it prints, each copy with its name. A page with no place for the name says so.
    PrintJob pages(const PrintJob& page, const std::function<void(const QString&)>& notify) const;
};

} // namespace pos::templates
