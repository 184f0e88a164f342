#include "pos/sale/terms/profile_change.hpp"

#include "ground/db/database.hpp"
#include "pos/sale/document/sale_line.hpp"
#include "pos/sale/terms/policy.hpp"

#include <array>

namespace pos {
namespace {

/// A line that carries a document of the customer's into the sale keeps the terms on which that document was made:
/// an invoice, a debit document, or what the customer brought back.
bool isTiedToEarlierDocument(const SaleLine& line) {
    constexpr std::array earlierDocuments{DocumentKind::Invoice, DocumentKind::DebitDocument, DocumentKind::Refund,
                                          DocumentKind::ContainerReturn};
    return line.source.isOneOf(earlierDocuments);
}

} // namespace

int profileMovedTo(Context& context, const SaleLine& line, std::optional<int> from, int to) {
    if (line.kind == LineKind::Gift || line.kind == LineKind::Returned)
        return line.profile;
    if (from)
        return line.profile == *from && !line.isCollection() ? to : line.profile;
    if (line.isCollection())
        return suggestedTerm(context, defaultPolicy, scopeOf(context, line)).profile;
    return line.isVoided() || isTiedToEarlierDocument(line) ? line.profile : to;
}

void moveGoodsToProfile(Context& context, const DocumentKey& sale, std::optional<int> from, int to) {
    context.db.transact([&] {
        for (db::Row& row : linesQuery(context, sale).orderByKey().forUpdate().all())
            context.db.update(row.set(KVENTA1.kvenplazo, profileMovedTo(context, saleLineFrom(row), from, to)));
    });
}

void storeLineProfile(Context& context, const DocumentKey& sale, int lineNumber, int profile) {
    linesQuery(context, sale).where(KVENTA1.kvennrolin == lineNumber).update({{KVENTA1.kvenplazo, profile}});
}

} // namespace pos
