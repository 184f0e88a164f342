#pragma once
#include <QString>

#include <algorithm>
#include <array>
#include <span>

/// What a document is, as the beginning of its type tells it: the one table of kinds, from which the test of a key
/// (DocumentKey::is()) and the condition on a stored type (schema::ofKind()) both come.
enum class DocumentKind {
    Ticket,          ///< the tills' record of one customer's transaction, which the daemon settles
    Invoice,         ///< split from a ticket, and posted as a back-office document
    CreditNote,      ///< likewise
    DebitDocument,   ///< split from a ticket
    Collection,      ///< of the back office, made by a ticket's settlement
    Refund,          ///< likewise
    CollectionOrder, ///< what a ticket may collect on somebody's account
    Order,           ///< a vendor's, picked up and paid at a till
    ContainerReturn, ///< the empty containers that a customer brought back, taken into a sale as an order is
    InvoiceSale,     ///< a sale that is an invoice itself, entered at a till as a ticket is
    Remittance,      ///< goods sent with no price to pay: a delivery note
    RemittanceNote,  ///< a note that corrects a remittance
    Dispatch,        ///< goods sent on their way
};

struct KindOfType {
    DocumentKind kind;
    QStringView prefix;
};

inline constexpr std::array<KindOfType, 13> documentKinds{{
    {DocumentKind::Ticket, u"TI"},
    {DocumentKind::Invoice, u"FC"},
    {DocumentKind::CreditNote, u"NC"},
    {DocumentKind::DebitDocument, u"DC"},
    {DocumentKind::Collection, u"CCDO"},
    {DocumentKind::Refund, u"DEVO"},
    {DocumentKind::CollectionOrder, u"OCOB"},
    {DocumentKind::Order, u"PEDI"},
    {DocumentKind::ContainerReturn, u"DEVM"},
    {DocumentKind::InvoiceSale, u"FACT"},
    {DocumentKind::Remittance, u"REMI"},
    {DocumentKind::RemittanceNote, u"NDRE"},
    {DocumentKind::Dispatch, u"ENVI"},
}};

/// How the types of documents of a kind begin.
constexpr QStringView prefixOf(DocumentKind kind) {
    return std::ranges::find(documentKinds, kind, &KindOfType::kind)->prefix;
}

/// The documents that a till splits from a ticket. Each names the ticket as the document that it belongs to, and the
/// ticket settles them.
inline constexpr std::array splitFromTicket{DocumentKind::Invoice, DocumentKind::CreditNote,
                                            DocumentKind::DebitDocument};
/// The documents that the daemon posts as documents of its own.
inline constexpr std::array postedAsDocuments{DocumentKind::Invoice, DocumentKind::CreditNote};
/// The invoices: those split from a ticket, and sales entered as invoices themselves.
inline constexpr std::array invoices{DocumentKind::Invoice, DocumentKind::InvoiceSale};
/// What a customer brings back, whose lines keep the percentages on which they were sold.
inline constexpr std::array goodsThatComeBack{DocumentKind::Refund, DocumentKind::ContainerReturn};
/// The debts that a collection order collects for: invoices, debit documents and orders.
inline constexpr std::array debtsOfCollectionOrders{DocumentKind::Invoice, DocumentKind::DebitDocument,
                                                    DocumentKind::Order};
/// The documents whose paper leaves blank what a template lets hide: goods that go with no price shown.
inline constexpr std::array hidingOnPaper{DocumentKind::Remittance, DocumentKind::RemittanceNote,
                                          DocumentKind::Dispatch};
/// The sales that the daemon posts, documents and the tickets that settle them.
inline constexpr std::array postedByTheDaemon{DocumentKind::Invoice, DocumentKind::CreditNote, DocumentKind::Ticket};

/// The type code that the tills give their tickets, before the series of its number range; a ticket of another
/// program may begin its type otherwise, with "TI".
inline constexpr QStringView ticketType = u"TICK";

/// How many characters of a document's type are its type code, which the series of its number range follows.
inline constexpr int typeCodeLength = 5;

/// The type code of a document's type, as the tables of types (`VDTIPO`, `VTIPSUC`) key it: "FCDOT" of "FCDOTAB".
inline QString typeCodeOf(const QString& type) {
    return type.left(typeCodeLength).trimmed();
}

/// The series of the number range that a document's type names: "AB" of "FCDOTAB".
inline QString seriesOf(const QString& type) {
    return type.mid(typeCodeLength).trimmed();
}

/// How a till ends the type code of a fiscal invoice or credit note that it splits from a ticket, after its kind's
/// beginning: by whether the goods are sold on a supplier's account, then by whether the buyer has a RUT.
inline constexpr std::array<std::array<QStringView, 2>, 2> fiscalEndings{{{u"DOT", u"REF"}, {u"DOJ", u"REJ"}}};

/// "FCDOT", "NCREJ": the type code of a fiscal document split from a ticket (postedAsDocuments).
inline QString fiscalTypeCode(DocumentKind kind, bool onSuppliersAccount, bool buyerHasRut) {
    return prefixOf(kind).toString().append(fiscalEndings[onSuppliersAccount][buyerHasRut]);
}

/// Whether a type code is one that fiscalTypeCode() gives, as its kind and its last letter tell it.
inline bool isFiscalTypeCodeOfTills(QStringView code) {
    const auto isOfKind = [code](DocumentKind kind) { return code.startsWith(prefixOf(kind)); };
    const auto endsSo = [code](const auto& endings) {
        return std::ranges::any_of(endings, [code](QStringView ending) { return code.endsWith(ending.back()); });
    };
    return code.size() == typeCodeLength && std::ranges::any_of(postedAsDocuments, isOfKind) &&
           std::ranges::any_of(fiscalEndings, endsSo);
}

/// How a credit note that credits invoices and tickets alike begins its type.
inline constexpr QStringView creditForEitherPrefix = u"NCRF";

/// Names one document, of the tills or of the back office.
struct DocumentKey {
    QString type;   ///< the type code followed by the series of its number range: "TICKAB", "FCDOTAB"
    int number = 0; ///< 0 until one has been drawn

    bool isNumbered() const { return number > 0; }

    bool is(DocumentKind kind) const { return type.startsWith(prefixOf(kind)); }
    bool isOneOf(std::span<const DocumentKind> kinds) const {
        return std::ranges::any_of(kinds, [this](DocumentKind kind) { return is(kind); });
    }
    /// For a rule that tells documents apart by beginnings of its own.
    bool beginsWithOneOf(std::span<const QStringView> prefixes) const {
        return std::ranges::any_of(prefixes, [this](QStringView prefix) { return type.startsWith(prefix); });
    }
    bool beginsWithOneOf(std::initializer_list<QStringView> prefixes) const {
        return beginsWithOneOf(std::span<const QStringView>(prefixes.begin(), prefixes.size()));
    }

    /// A ticket as the tills make it.
    bool isTicket() const { return type.startsWith(ticketType); }
    /// Whether the daemon settles the sale as a ticket rather than posting it as a document.
    bool settlesAsTicket() const { return is(DocumentKind::Ticket); }
    bool isOrder() const { return is(DocumentKind::Order); }
    bool isCollectionOrder() const { return is(DocumentKind::CollectionOrder); }
    bool isContainerReturn() const { return is(DocumentKind::ContainerReturn); }
    bool isInvoice() const { return is(DocumentKind::Invoice); }
    bool isCreditNote() const { return is(DocumentKind::CreditNote); }
    bool isCollection() const { return is(DocumentKind::Collection); }
    bool isRefund() const { return is(DocumentKind::Refund); }
    /// A credit note whose type begins "NCRF": it credits invoices and tickets alike, in money rather than goods.
    bool isCreditForEither() const { return isCreditNote() && type.startsWith(creditForEitherPrefix); }
    /// An invoice or a credit note, which the daemon posts as a back-office document of its own.
    bool isPostedAsDocument() const { return isOneOf(postedAsDocuments); }
    /// One of the documents that a till splits from a ticket (splitFromTicket).
    bool isSplitFromTicket() const { return isOneOf(splitFromTicket); }

    bool operator==(const DocumentKey&) const = default;
};
