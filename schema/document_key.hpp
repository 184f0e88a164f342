#pragma once
#include <QString>

#include <algorithm>
#include <array>
#include <span>

/// How the types of the documents that a till splits from a ticket begin: invoices, credit notes and debit documents.
/// Each names the ticket as the document that it belongs to, and the ticket settles them.
inline constexpr std::array<QStringView, 3> splitFromTicket{u"FC", u"NC", u"DC"};

/// Names one document, of the tills or of the back office.
struct DocumentKey {
    QString type;   ///< the type code followed by the series of its number range: "TICKAB", "FCDOTAB"
    int number = 0; ///< 0 until one has been drawn

    bool isNumbered() const { return number > 0; }

    /// A ticket as the tills make it.
    bool isTicket() const { return type.startsWith(u"TICK"); }
    /// Whether the daemon settles the sale as a ticket rather than posting it as a document, which it tells by the
    /// first two letters alone.
    bool settlesAsTicket() const { return type.startsWith(u"TI"); }
    bool isOrder() const { return type.startsWith(u"PEDI"); }
    bool isCollectionOrder() const { return type.startsWith(u"OCOB"); }
    bool isContainerReturn() const { return type.startsWith(u"DEVM"); }
    bool isInvoice() const { return type.startsWith(u"FC"); }
    bool isCreditNote() const { return type.startsWith(u"NC"); }
    bool isCollection() const { return type.startsWith(u"CCDO"); }
    bool isRefund() const { return type.startsWith(u"DEVO"); }
    /// An invoice or a credit note, which the daemon posts as a back-office document of its own.
    bool isPostedAsDocument() const { return isInvoice() || isCreditNote(); }
    /// One of the documents that a till splits from a ticket (splitFromTicket).
    bool isSplitFromTicket() const { return isOneOf(splitFromTicket); }
    bool isOneOf(std::span<const QStringView> prefixes) const {
        return std::ranges::any_of(prefixes, [this](QStringView prefix) { return type.startsWith(prefix); });
    }
    bool isOneOf(std::initializer_list<QStringView> prefixes) const {
        return isOneOf(std::span(prefixes.begin(), prefixes.size()));
    }

    bool operator==(const DocumentKey&) const = default;
};
