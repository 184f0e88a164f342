#pragma once
#include <QString>

/// Names one document, of the tills or of the back office.
struct DocumentKey {
    QString type;   ///< the type code followed by the series of its number range: "TICKAB", "FCDOTAB"
    int number = 0; ///< 0 until one has been drawn

    bool isNumbered() const { return number > 0; }

    bool isTicket() const { return type.startsWith(u"TICK"); }
    bool isOrder() const { return type.startsWith(u"PEDI"); }
    bool isCollectionOrder() const { return type.startsWith(u"OCOB"); }
    bool isContainerReturn() const { return type.startsWith(u"DEVM"); }
    bool isInvoice() const { return type.startsWith(u"FC"); }
    bool isCreditNote() const { return type.startsWith(u"NC"); }
    bool isFiscal() const { return isInvoice() || isCreditNote(); }

    bool operator==(const DocumentKey&) const = default;
};
