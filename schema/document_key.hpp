#pragma once
#include <QString>

#include <algorithm>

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
    bool isCollection() const { return type.startsWith(u"CCDO"); }
    bool isRefund() const { return type.startsWith(u"DEVO"); }
    bool isFiscal() const { return isInvoice() || isCreditNote(); }
    bool isOneOf(std::initializer_list<QStringView> prefixes) const {
        return std::ranges::any_of(prefixes, [this](QStringView prefix) { return type.startsWith(prefix); });
    }

    bool operator==(const DocumentKey&) const = default;
};
