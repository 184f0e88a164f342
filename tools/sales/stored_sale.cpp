/*
 * Builds a sale directly in the database, one chained call at a time. Lines and payments are
 * written as soon as they are called, while the header is only gathered in header_ until
 * recorded() computes its totals and stores it. waiting() and pending() each call recorded()
 * first, and confirmed() calls pending(), so a chain ends in just one of them. The free functions
 * further down read back what was stored.
 */
#include "tools/sales/stored_sale.hpp"

#include "pos/sale/completion/confirmation.hpp"
#include "pos/sale/completion/fiscal_split.hpp"
#include "pos/sale/terms/plan_totals.hpp"

#include <ostream>

namespace {

// A percentage. sells() and finances() put it on their lines; collects() sets no rate.
constexpr int basicVat = 22;

} // namespace

// The header's currency stays the national one, whatever currency the lines and payments are in.
StoredSale::StoredSale(Context& context, const QString& session, const QString& type)
    : context_(context), document_{{type}, seed::mainBranch}, header_{.customer = seed::generalPublic,
                                                                      .session = session,
                                                                      .workstation = context.workstation,
                                                                      .currency = nationalCurrency} {}

StoredSale& StoredSale::to(int customer, const pos::InvoiceData& invoiceData) {
    header_.customer = customer;
    header_.invoiceData = invoiceData;
    return *this;
}

// Payments take the branch from document_ as they are written, and recorded() copies it to the
// header, so a change halfway would leave rows of one sale under different branches.
StoredSale& StoredSale::atBranch(int branch) {
    document_.branch = branch;
    return *this;
}

StoredSale& StoredSale::sells(qint64 product, seed::Amount quantity, seed::Amount price, int currency) {
    return line({.product = product,
                 .quantity = quantity,
                 .currency = currency,
                 .price = price,
                 .vatRate = basicVat,
                 .profile = cashProfile,
                 .promotable = true});
}

StoredSale& StoredSale::finances(qint64 product, seed::Amount quantity, seed::Amount price, int profile) {
    return line({.product = product,
                 .quantity = quantity,
                 .price = price,
                 .vatRate = basicVat,
                 .profile = profile,
                 .promotable = true});
}

StoredSale& StoredSale::collects(const DocumentKey& order) {
    // Read before the update, so that a missing order throws while nothing has been changed yet.
    const pos::SaleHeader header = storedHeader(context_, order);
    context_.db.from(KVENTA).key(order.type, order.number).update({{KVENTA.kvenstatus, SaleStatus::Confirmed}});
    return line({.kind = LineKind::OrderCollection,
                 .product = seed::collectionProduct,
                 .currency = header.currency,
                 .price = header.amount,
                 .profile = cashProfile,
                 .source = order});
}

StoredSale& StoredSale::line(const pos::SaleLine& line) {
    if (!pos::appendLine(context_, document_, line))
        throw std::logic_error("no number for " + document_.key.type.toStdString());
    return *this;
}

// Writes the payment under the key as it stands now, due today.
StoredSale& StoredSale::paid(const QString& paper, seed::Amount amount, int currency, const QString& number,
                             int issuer) {
    // Rows with a number of their own count too: a payment without one, then "A7", then another
    // without one are stored as 1, A7 and 3.
    ++payments_;
    context_.db.insert(KPAGO, {{KPAGO.kventip, document_.key.type},
                               {KPAGO.kvennro, document_.key.number},
                               {KPAGO.OpFiTipo, paper},
                               {KPAGO.kOpFiNro, number.isEmpty() ? QString::number(payments_) : number},
                               {KPAGO.kOpFiEmitN, issuer},
                               {KPAGO.kCod_moned, currency},
                               {KPAGO.kOpFiImpor, amount},
                               {KPAGO.kOpFiVencF, context_.clock.today()},
                               {KPAGO.kOpFiSucu, document_.branch}});
    return *this;
}

DocumentKey StoredSale::recorded() {
    // Totals come from the stored lines, so a line added after this is not in the header's
    // amounts.
    const pos::PlanTotals totals = pos::storedTotals(context_, document_.key);
    header_.key = document_.key;
    header_.branch = document_.branch;
    // A ticket is its own owner; other types get an empty key.
    header_.owner = document_.key.isTicket() ? document_.key : DocumentKey{};
    header_.amount = totals.payToday;
    header_.financed = totals.credit;
    pos::storeHeader(context_, header_);
    return document_.key;
}

DocumentKey StoredSale::waiting() {
    // The status to leave is the one header_ was built with, as no step of the chain sets it.
    pos::finishDocument(context_, recorded(), {header_.status, SaleStatus::OrderWaiting});
    return document_.key;
}

DocumentKey StoredSale::pending() {
    // The callback answers nullopt for whatever invoice data it is given.
    if (!pos::splitIntoFiscalDocuments(context_, recorded(), [](const pos::InvoiceData&) { return std::nullopt; }))
        throw std::logic_error("no number for a fiscal document");
    // The ticket's key, not those of its fiscal documents; fiscalDocumentsOf() finds these.
    return document_.key;
}

DocumentKey StoredSale::confirmed() {
    pos::handOver(context_, pending());
    return document_.key;
}

// Stores a header alone, without lines: collects() needs only its currency and amount.
DocumentKey storeCollectionOrder(Context& context, int number, int customer, seed::Amount amount, int currency) {
    DocumentKey key{"OCOBAA", number};
    pos::storeHeader(context, {.key = key,
                               .status = SaleStatus::OrderWaiting,
                               .customer = customer,
                               .branch = seed::mainBranch,
                               .currency = currency,
                               .amount = amount});
    return key;
}

pos::SaleHeader storedHeader(Context& context, const DocumentKey& document) {
    const std::optional<pos::SaleHeader> header = pos::headerOf(context, document);
    if (!header)
        throw std::logic_error("no header " + document.type.toStdString() + " " + std::to_string(document.number));
    return *header;
}

SaleStatus statusOf(Context& context, const DocumentKey& document) {
    return storedHeader(context, document).status;
}

std::vector<DocumentKey> fiscalDocumentsOf(Context& context, const DocumentKey& ticket) {
    std::vector<DocumentKey> keys;
    for (const db::Row& row : pos::fiscalDocumentsQuery(context, ticket).all())
        keys.push_back(pos::saleHeaderFrom(row).key);
    return keys;
}

QString lineKindsOf(Context& context, const DocumentKey& document) {
    QString kinds;
    for (const pos::SaleLine& line : pos::linesOf(context, document))
        kinds += QLatin1Char(static_cast<char>(line.kind));
    // One letter for each line, in the order linesOf() gives them; empty for a document without
    // lines.
    return kinds;
}

// Has the name and signature that GoogleTest looks for, so a key reads as "TICK 12" in a failed
// comparison.
void PrintTo(const DocumentKey& key, std::ostream* out) {
    *out << key.type.toStdString() << ' ' << key.number;
}
