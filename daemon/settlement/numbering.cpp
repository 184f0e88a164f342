#include "daemon/settlement/numbering.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "schema/documents.hpp"
#include "shop/numbering/ranges.hpp"

#include <algorithm>
#include <numeric>

namespace noctar {
namespace {

constexpr int typeCodeWidth = 5;

int numberingBranch(BatchMemory& memory, int branch) {
    constexpr int aliasBranch = 100;
    constexpr int aliasedBranch = 99;
    if (branch <= 0)
        return memory.currentBranch();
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
/// but the one given, and planned the search anew at each run, which took it longer than the run. A longer page, which
/// a batch reads once or twice as its draws go past the first and a draw reads past a run of stored numbers, is asked
/// for as a range, as a list of its length would soon not fit a statement.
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

/// The page of what is known that tells whether a number is stored, read when there is none. A page that goes on from
/// one read before is twice as long as it, as the draws walk forward, and a range whose counter never moves has all
/// its numbers to be passed over.
const KnownNumbers::Page& pageOf(Context& context, const QString& type, KnownNumbers& known, int number) {
    constexpr int firstPage = 8;
    const auto holding = std::ranges::find_if(
        known.pages, [number](const KnownNumbers::Page& page) { return page.first <= number && number < page.end; });
    if (holding != known.pages.end())
        return *holding;
    const auto before = std::ranges::find(known.pages, number, &KnownNumbers::Page::end);
    const int length = before == known.pages.end() ? firstPage : 2 * (before->end - before->first);
    known.pages.push_back({number, number + length, storedNumbers(context, type, number, length)});
    return known.pages.back();
}

bool isStored(Context& context, const QString& type, KnownNumbers& known, int number) {
    return std::ranges::find(known.drawn, number) != known.drawn.end() ||
           std::ranges::binary_search(pageOf(context, type, known, number).stored, number);
}

/// The first number from `number` on that is neither stored nor reserved by another workstation; past `last`, where
/// no number can be drawn, the search stops at the first that it meets.
int firstFree(Context& context, const QString& type, KnownNumbers& known, int number, int last) {
    if (!known.reservationsRead) {
        known.reservedByOthers = context.db.from(LOGIN)
                                     .where(LOGIN.WkstDTip == type && LOGIN.LogiWkSt != context.workstation)
                                     .values(LOGIN.WkstDNro);
        known.reservationsRead = true;
    }
    while (number <= last) {
        while (number <= last && isStored(context, type, known, number))
            ++number;
        const auto holders = static_cast<int>(std::ranges::count(known.reservedByOthers, number));
        if (holders == 0)
            break;
        number += holders;
    }
    return number;
}

} // namespace

NumberTaken::NumberTaken(const DocumentKey& document)
    : Refusal(QString("Clave duplicada: %1 %2").arg(document.type).arg(document.number)) {}

DrawnNumber drawDocumentNumber(BatchMemory& memory, const QString& typeCode, int branch) {
    Context& context = memory.context;
    branch = numberingBranch(memory, branch);
    bool authorisationSpent = false;
    // Locked from here, as counting the number will lock them anyway: the batch reads them once.
    for (const numbering::Range& range : memory.lockedRanges(typeCode, branch, context.clock.today())) {
        const std::optional<int> next = range.nextNumber();
        if (!next)
            continue;
        const QString type = (text::leftAligned(typeCode, typeCodeWidth) + range.series).trimmed();
        // A batch knows what its draws have read and what its postings have stored since.
        KnownNumbers& known = memory.knownNumbers(type);
        const DocumentKey document{type, firstFree(context, type, known, lookedBack(range, *next), range.last)};
        if (range.contains(document.number)) {
            known.drawn.push_back(document.number);
            memory.reserveNumber(document);
            return {document, branch};
        }
        authorisationSpent = range.authorisation > 0;
    }
    throw OutOfNumbers(authorisationSpent ? "CAE Agotado, Imposible Generar Comprobantes"
                                          : "No se encontró CAE, Imposible Generar Comprobantes");
}

namespace {

/// The ranges are those valid on the document's day, of its branch.
void countNumber(BatchMemory& memory, const DocumentKey& document, QDate day, int storedBranch) {
    const int branch = numberingBranch(memory, storedBranch);
    const QString typeCode = document.type.left(typeCodeWidth).trimmed();
    for (numbering::Range& range : memory.lockedRanges(typeCode, branch, day)) {
        if (range.authorisation > 0 && range.contains(document.number))
            memory.countNumber(range, document.number);
    }
}

} // namespace

void markNumberUsed(BatchMemory& memory, const DocumentKey& document) {
    Context& context = memory.context;
    db::Transaction transaction(context.db);
    const std::optional<db::Row> header =
        context.db.from(DOCUME).key(document.type, document.number).select(DOCUME.DocuFchEmi, DOCUME.SucuCod).first();
    countNumber(memory, document, header ? (*header)[DOCUME.DocuFchEmi] : context.clock.today(),
                header ? (*header)[DOCUME.SucuCod] : 0);
    transaction.commit();
}

void markNumberUsed(BatchMemory& memory, const db::Row& header) {
    db::Transaction transaction(memory.context.db);
    countNumber(memory, {header[DOCUME.DocuTip], header[DOCUME.DocuNro]}, header[DOCUME.DocuFchEmi],
                header[DOCUME.SucuCod]);
    transaction.commit();
}

} // namespace noctar
