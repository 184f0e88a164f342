#include "daemon/batch/refusal.hpp"
#include "daemon/ledger/journal.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "ground/core/dates.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"

#include <algorithm>

namespace noctar {
namespace {

/// Line numbers have five digits, and the document being posted needs room.
constexpr int lastReusableLine = 99'800;
constexpr int fallbackUser = 1;

struct JournalTraits {
    QString status;
    QString footer;
};

JournalTraits traitsOf(Journal journal) {
    switch (journal) {
    case Journal::Sales: return {"V", "Por las Ventas al "};
    case Journal::CostOfSales: return {"X", "Por los Costos de Ventas al "};
    case Journal::Cash: break;
    }
    return {"S", "Por los Movimientos de Caja al "};
}

/// Inserts a header under the next free number. The counter may be behind entries that other programs wrote.
int insertNumberedHeader(db::Database& db, db::Row& header) {
    auto counter = db.findForUpdate(NUMAST, ownRow);
    if (!counter)
        throw Refusal("Sin numerador de asientos");
    do {
        counter->add(NUMAST.Ult_asto, 1);
    } while (!db.insert(header.set(CABAST.Nro_asient, (*counter)[NUMAST.Ult_asto])));
    db.update(*counter);
    return header[CABAST.Nro_asient];
}

} // namespace

Entry entryOfDay(BatchMemory& memory, Journal journal, QDate date, int branch, int user) {
    db::Database& db = memory.context.db;
    if (user == 0)
        user = memory.workstationUser() != 0 ? memory.workstationUser() : fallbackUser;
    const int type = static_cast<int>(journal);
    const JournalTraits traits = traitsOf(journal);

    // The batch keeps its entries' headers in memory, and the lines that it posts may have filled one there.
    OpenEntries& batch = memory.openEntries();
    const auto isOpen = [&](int number) {
        const std::optional<int> last = batch.lastLine(number);
        return !last || *last <= lastReusableLine;
    };
    if (const std::optional<int> found = batch.found(journal, date, branch, user); found && isOpen(*found))
        return {*found, date};
    const auto opened = [&](int number) {
        batch.remember(journal, date, branch, user, number);
        return Entry{number, date};
    };

    // Not min(): a server may answer that by walking every entry in order of number.
    db::Query search = db.from(CABAST)
                           .where(CABAST.Tipo_diari == type && CABAST.Fecha_asie == date)
                           .where(CABAST.CSucuCod == branch && CABAST.UsuaCod == user)
                           .where(CABAST.Asto_actua == traits.status && CABAST.Cult_numer <= lastReusableLine);
    // The batch reads and locks the header that it posts to: found with the search, it is not read again.
    std::vector<db::Row> headers = search.forUpdate().all();
    std::erase_if(headers, [&](const db::Row& header) { return !isOpen(header[CABAST.Nro_asient]); });
    if (!headers.empty()) {
        const auto first = std::ranges::min_element(
            headers, {}, [](const db::Row& header) { return static_cast<int>(header[CABAST.Nro_asient]); });
        const int number = (*first)[CABAST.Nro_asient];
        batch.keepLocked({number, date}, std::move(*first));
        return opened(number);
    }

    db::Transaction transaction(db);
    db::Row header(CABAST, {{CABAST.Fecha_asie, date},
                            {CABAST.Tipo_diari, type},
                            {CABAST.UltPie, 1},
                            {CABAST.UsuaCod, user},
                            {CABAST.CSucuCod, branch},
                            {CABAST.Asto_actua, traits.status}});
    const int number = insertNumberedHeader(db, header);
    db.insert(PIEAST, {{PIEAST.Nro_asient, number},
                       {PIEAST.Pie_asient, 1},
                       {PIEAST.Pie_concep, traits.footer + dates::format(date)}});
    transaction.commit();
    // As stored, and locked by its insert until the batch ends.
    batch.keepLocked({number, date}, std::move(header));
    return opened(number);
}

} // namespace noctar
