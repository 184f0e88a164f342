/*
 * Reads four small tables whole, one after the other, and hands them over together or not at all.
 * A failed read becomes a question to the person, whose answer decides between another attempt and
 * giving up.
 */
#include "pos/till/cached_tables.hpp"

#include "ground/db/database.hpp"
#include "schema/preferences.hpp"

namespace pos {
namespace {

bool load(Context& context, std::vector<db::Row>& rows, const db::Table& table, const QString& subject) {
    for (;;) {
        try {
            rows = context.db.from(table).orderByKey().all();
            return true;
        } catch (const db::ConnectionLost&) {
            throw; // tried again, it would meet the same lost connection: the program says so and ends
        } catch (const db::Error&) {
            // Yes goes round the loop and reads the whole table again.
            if (!context.person.confirm("Hubo un error al traer la información " + subject + ", ¿desea reintentar?",
                                        "Puesto de ventas"))
                return false;
        }
    }
}

} // namespace

std::optional<CachedTables> loadCachedTables(Context& context) {
    CachedTables tables;
    // The && stops at the first table given up, so the later ones are neither read nor asked
    // about.
    const bool loaded = load(context, tables.company, EMPRES, "de la empresa") &&
                        load(context, tables.templateFields, KAVDEF, "del KAVDEF") &&
                        load(context, tables.salesPreferences, PREFVE, "de preferencias de ventas") &&
                        load(context, tables.printedCopies, VIAS, "de las vías de impresión");
    return loaded ? std::optional(std::move(tables)) : std::nullopt;
}

} // namespace pos
