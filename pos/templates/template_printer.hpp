#pragma once
#include "pos/till/till.hpp"

// Printing from a text template: the walk through its parts and blocks, and the values that its fields read. The
// rows, the totals, the copies and the output each have a file of their own beside this one.
namespace pos {

/// Prints a sale document from a text template, to the serial ticket printer when the output begins "COM" and to the
/// system's printer otherwise. The number of named copies printed; 0 when the template asks for one copy only, and 0
/// when nothing was printed.
int printFromTemplate(Till& till, const QString& type, int number, const QString& templateFile, const QString& output);

/// What a promotion awarded to a document, as its prizes are printed.
struct PrizePrint {
    int promotion = 0;
    QString kind;    ///< "C" coupons, "X" a future discount to the family, …
    int coupons = 0; ///< how many coupons, each on its own page
    bool claim = false;
};

/// Prints the prizes of one promotion awarded to a document, the block once for each. Always 0.
int printPrizesFromTemplate(Till& till, const QString& type, int number, const PrizePrint& prizes,
                            const QString& templateFile, const QString& output);

} // namespace pos
