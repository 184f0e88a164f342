#include "daemon/settlement/numbering.hpp"

#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "shared/company/identity.hpp"
#include "shared/core/text.hpp"
#include "shared/db/database.hpp"
#include "shared/numbering/ranges.hpp"

#include <numeric>

namespace noctar {
namespace {

constexpr int typeCodeWidth = 5;

int numberingBranch(Context& context, int branch) {
    constexpr int aliasBranch = 100;
    constexpr int aliasedBranch = 99;
    if (branch <= 0)
        return company::pgetsucu(context);
    return branch == aliasBranch ? aliasedBranch : branch;
}

/// The search starts a few numbers back, so that one which was drawn but never stored is handed out again.
int lookedBack(const numbering::Range& range, int next) {
    constexpr int lookBack = 4;
    if (next <= lookBack + 1)
        return std::max(range.first, 1);
    return next % 1000 > lookBack + 1 && next > range.first + lookBack ? next - lookBack : next;
}

/// The numbers of `page` from `first` on that documents of `type` hold, in order. The first page names its numbers
/// one by one, so that a server keeps one plan for it: asked for a range, it expected hundreds of rows from any range
/// but the one given, and planned the search anew at each run, which took it longer than the run. A longer page, past
/// a run of stored numbers, is rare, and is asked for as a range, as a list of its length would not fit a statement.
std::vector<int> storedNumbers(Context& context, const QString& type, int first, int page) {
    constexpr int listed = 8;
    db::Query documents = context.db.from(DOCUME).key(type);
    if (page <= listed) {
        std::vector<int> numbers(page);
        std::iota(numbers.begin(), numbers.end(), first);
        documents.where(db::in(DOCUME.DocuNro, numbers));
    } else {
        documents.where(db::between(DOCUME.DocuNro, first, first + page - 1));
    }
    return documents.orderByKey().values(DOCUME.DocuNro);
}

int firstNotStored(Context& context, const QString& type, int number) {
    // The page grows because a range whose counter never moves has all its numbers to be passed over.
    for (int page = 8;; page *= 2) {
        const int pageEnd = number + page;
        for (const int stored : storedNumbers(context, type, number, page)) {
            if (stored == number)
                ++number;
        }
        if (number < pageEnd)
            return number;
    }
}

int firstFree(Context& context, const QString& type, int number) {
    const std::vector<int> reserved = context.db.from(LOGIN)
                                          .where(LOGIN.WkstDTip == type && LOGIN.LogiWkSt != context.workstation)
                                          .values(LOGIN.WkstDNro);
    for (;;) {
        number = firstNotStored(context, type, number);
        const auto holders = static_cast<int>(std::ranges::count(reserved, number));
        if (holders == 0)
            return number;
        number += holders;
    }
}

} // namespace

DrawnNumber pgetdnum(Books& books, const QString& typeCode, int branch) {
    Context& context = books.context;
    branch = numberingBranch(context, branch);
    bool authorisationSpent = false;
    // Locked from here, as counting the number will lock them anyway: the batch reads them once.
    for (const numbering::Range& range : books.lockedRanges(typeCode, branch, context.clock.today())) {
        const std::optional<int> next = range.nextNumber();
        if (!next)
            continue;
        const QString type = (text::leftAligned(typeCode, typeCodeWidth) + range.series).trimmed();
        const DocumentKey document{type, firstFree(context, type, lookedBack(range, *next))};
        if (range.contains(document.number)) {
            books.reserveNumber(document);
            return {document, branch};
        }
        authorisationSpent = range.authorisation > 0;
    }
    throw OutOfNumbers(authorisationSpent ? "CAE Agotado, Imposible Generar Comprobantes"
                                          : "No se encontró CAE, Imposible Generar Comprobantes");
}

namespace {

/// The ranges are those valid on the document's day, of its branch.
void countNumber(Books& books, const DocumentKey& document, QDate day, int storedBranch) {
    Context& context = books.context;
    const int branch = numberingBranch(context, storedBranch);
    const QString typeCode = document.type.left(typeCodeWidth).trimmed();
    for (numbering::Range& range : books.lockedRanges(typeCode, branch, day)) {
        if (range.authorisation > 0 && range.contains(document.number))
            books.countNumber(range, document.number);
    }
}

} // namespace

void psumdnum(Books& books, const DocumentKey& document) {
    Context& context = books.context;
    db::Transaction transaction(context.db);
    const std::optional<db::Row> header =
        context.db.from(DOCUME).key(document.type, document.number).select(DOCUME.DocuFchEmi, DOCUME.SucuCod).first();
    countNumber(books, document, header ? (*header)[DOCUME.DocuFchEmi] : context.clock.today(),
                header ? (*header)[DOCUME.SucuCod] : 0);
    transaction.commit();
}

void psumdnum(Books& books, const db::Row& header) {
    db::Transaction transaction(books.context.db);
    countNumber(books, {header[DOCUME.DocuTip], header[DOCUME.DocuNro]}, header[DOCUME.DocuFchEmi],
                header[DOCUME.SucuCod]);
    transaction.commit();
}

} // namespace noctar
