/*
 * Reads the rows that a template prints and flattens each into a record keyed by lower-case column
 * name. The queries run in groups inside a retry loop that asks the cashier after a database
 * error; once the cashier declines, the loaders return nothing instead of a partial document. The
 * header is read first, because the subcustomer is looked up from its columns. A row that is not
 * found is no failure: its record stays empty and the load goes on.
 */
#include "pos/templates/template_rows.hpp"

#include "ground/db/database.hpp"
#include "schema/credit_terms.hpp"
#include "schema/customers.hpp"
#include "schema/numbering.hpp"
#include "schema/promotions.hpp"
#include "schema/secrets.hpp"

#include <functional>
#include <map>

namespace pos::templates {
namespace {

// Runs load until it finishes or the cashier declines, which gives false. After an error load
// starts again from its first statement, so it must discard what a broken attempt left behind; the
// callers below clear or overwrite their target for this reason.
bool loadWithQuestion(Till& till, const QString& subject, const std::function<void()>& load) {
    for (;;) {
        try {
            load();
            return true;
        } catch (const db::ConnectionLost&) {
            throw; // tried again, it would meet the same lost connection: the program says so and ends
        } catch (const db::Error&) {
            if (!till.person.confirm("Hubo un error al traer la información " + subject + ", ¿desea reintentar?",
                                     "Puesto de ventas"))
                return false;
        }
    }
}

/// A document without a subcustomer has none to read.
bool loadSubcustomer(Till& till, Document& document) {
    const int subcustomer = numberIn(document.header, "sclinro").toInt();
    // Zero or a negative number succeeds without a query. Otherwise the key joins the customer and
    // subcustomer numbers, both taken from the header, so the header must be loaded before this
    // call.
    return subcustomer <= 0 || loadWithQuestion(till, "del subcliente", [&] {
               const std::optional<db::Row> row =
                   till.db.find(SUBCLI, numberIn(document.header, "nro_deudor").toInt(), subcustomer);
               document.subcustomer = row ? recordOf(*row) : Record();
           });
}

} // namespace

Record recordOf(const db::Row& row) {
    Record record;
    for (const db::Column* column : row.table().columns()) {
        // A column that the row does not carry gets no key, and later reads as a default Value.
        if (!row.has(*column))
            continue;
        // A secret column reads as empty, as the secret settings do.
        record.insert(QString(column->name()).toLower(),
                      schema::isSecret(*column) ? Value(QString()) : row.value(*column));
    }
    return record;
}

Decimal numberIn(const Record& record, const QString& column) {
    // QHash::value gives a default-constructed Value for an absent key, so callers can read an
    // empty record without checking it first.
    return record.value(column).number();
}

QString textIn(const Record& record, const QString& column) {
    return record.value(column).text();
}

LineKind kindOf(const Record& line) {
    return db::fromValue<LineKind>(line.value("kvenflag"));
}

std::optional<Document> loadDocument(Till& till, const QString& type, int number) {
    db::Database& db = till.db;
    Document document;
    const bool header = loadWithQuestion(till, "del cabezal de la venta", [&] {
        document.header.clear();
        // Without a sale the header stays empty, and without a session it has no ksesini; neither
        // stops the load.
        if (const std::optional<db::Row> sale = db.find(KVENTA, type, number)) {
            document.header = recordOf(*sale);
            if (const std::optional<db::Row> session = db.find(KSESION, (*sale)[KVENTA.ksescod]))
                document.header.insert("ksesini", (*session)[KSESION.ksesini]);
        }
    });
    if (!header)
        return std::nullopt;
    const bool lines = loadWithQuestion(till, "de las líneas de la venta", [&] {
        document.lines.clear();
        // Profiles met in this attempt, by code. A code without a profile is remembered too, so
        // three lines with code 7 cost one query whether or not it is found.
        std::map<int, std::optional<db::Row>> profiles;
        for (const db::Row& row : db.from(KVENTA1)
                                      .where(KVENTA1.kventip == type && KVENTA1.kvennro == number)
                                      .orderBy(KVENTA1.kvennrolin)
                                      .all()) {
            Record line = recordOf(row);
            // Stored under the exact key that Totals::add reads, replacing a value recordOf may
            // have put there.
            line.insert("por_iva", row[KVENTA1.kPor_iva]);
            const int code = row[KVENTA1.kvenplazo];
            if (!profiles.contains(code))
                profiles[code] = db.find(PERFIL, code);
            const std::optional<db::Row>& profile = profiles[code];
            line.insert("mpagcuot", profile ? (*profile)[PERFIL.MPagCuot] : 0);
            line.insert("plazdesc", profile ? (*profile)[PERFIL.PlazDesc] : QString());
            document.lines.push_back(std::move(line));
        }
    });
    if (!lines)
        return std::nullopt;
    const bool typeRead = loadWithQuestion(till, "del tipo de comprobante", [&] {
        // The type is looked up by its first four characters: "ABCD12" would read the row of
        // "ABCD".
        const std::optional<db::Row> row = db.find(VDTIPO, type.left(4));
        document.type = row ? recordOf(*row) : Record();
    });
    if (!typeRead || !loadSubcustomer(till, document))
        return std::nullopt;
    return document;
}

std::optional<Awards> loadAwards(Till& till, const QString& type, int number, int promotion) {
    db::Database& db = till.db;
    Awards awards;
    const bool header = loadWithQuestion(till, "del cabezal de la venta", [&] {
        const std::optional<db::Row> sale = db.find(KVENTA, type, number);
        awards.document.header = sale ? recordOf(*sale) : Record();
    });
    if (!header)
        return std::nullopt;
    const bool promotionRead = loadWithQuestion(till, "de la promoción", [&] {
        const std::optional<db::Row> row = db.find(PROPOS, promotion);
        awards.promotion = row ? recordOf(*row) : Record();
    });
    if (!promotionRead)
        return std::nullopt;
    const bool prizes = loadWithQuestion(till, "de los premios", [&] {
        awards.prizes.clear();
        // Awards whose PromLin is 0 are left out. Finding none is still a success, with an empty
        // list.
        for (const db::Row& award : db.from(PRAPOS)
                                        .where(PRAPOS.PromNro == promotion && PRAPOS.PromDTip == type &&
                                               PRAPOS.PromDNro == number && PRAPOS.PromLin != 0)
                                        .orderByKey()
                                        .all()) {
            Record record = recordOf(award);
            // The prize's columns are merged over the award's: where both have a column of the
            // same name, the prize's value wins. An award without a prize row keeps its own
            // columns.
            if (const std::optional<db::Row> prize = db.find(PREPOS, award[PRAPOS.PromNro], award[PRAPOS.PromLin]))
                record.insert(recordOf(*prize));
            awards.prizes.push_back(std::move(record));
        }
    });
    if (!prizes || !loadSubcustomer(till, awards.document))
        return std::nullopt;
    return awards;
}

} // namespace pos::templates
