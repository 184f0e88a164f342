/*
 * Resolves what a subfamily gives its products: its own row, the descriptions of the codes it
 * names, and its imputations with their accounts. One ordered table of readers serves both entry
 * points. The showing one runs every reader and goes past failures, so a gap just leaves that part
 * unfilled. The choosing one stops at the first failure and turns the reader's entity into the
 * refusal.
 */
#include "backoffice/products/inheritance.hpp"

#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"
#include "shared/ui/forms/model/messages.hpp"

namespace backoffice {

namespace {

/// One step of the inheritance: a row that the subfamily names, and what it gives.
struct Reference {
    QString entity; ///< in the refusal when the row is missing
    // False when a row is missing. The reader takes its code from `into.subfamily`, so that row
    // has to be set before any reader runs.
    std::function<bool(db::Database&, Inheritance&)> read;
};

/// Reads the imputation and then its account; false at the first that is missing.
bool readImputation(db::Database& db, const db::Number& column, Inheritance& into, Imputation Inheritance::*slot) {
    // Filled step by step, so a failure keeps what was reached: without the imputation's row only
    // the code is set, and without the account's row the account number is set too but not its
    // name.
    Imputation& imputation = into.*slot;
    imputation.code = into.subfamily[column];
    const std::optional<db::Row> row = db.find(IMPUTA, imputation.code);
    if (!row)
        return false;
    imputation.account = (*row)[IMPUTA.Cod_rubro];
    const std::optional<db::Row> account = db.find(RUBROS, imputation.account);
    if (!account)
        return false;
    imputation.accountName = (*account)[RUBROS.Nom_rubro];
    return true;
}

template <class Code>
bool readText(db::Database& db, const db::Table& table, Code code, const db::Text& column, QString& into) {
    // `into` is written only when the row exists; otherwise it keeps its previous text.
    const std::optional<db::Row> row = db.findByKey(table, {db::toValue(code)});
    if (row)
        into = (*row)[column];
    return row.has_value();
}

/// In the order in which they are checked: the elaboration before the measure.
const std::vector<Reference>& references() {
    static const std::vector<Reference> all{
        {"Empaque",
         [](db::Database& db, Inheritance& into) {
             return readText(db, EMPAQU, into.subfamily[SUBFAM.EmpaCod], EMPAQU.EmpaDes, into.packing);
         }},
        {"Elab",
         [](db::Database& db, Inheritance& into) {
             return readText(db, SECCIO, into.subfamily[SUBFAM.ElabCod], SECCIO.Des_seccio, into.elaboration);
         }},
        {"Medida",
         [](db::Database& db, Inheritance& into) {
             return readText(db, MEDIDA, into.subfamily[SUBFAM.Cod_medida], MEDIDA.Des_medida, into.measure);
         }},
        {"ComPrd",
         [](db::Database& db, Inheritance& into) {
             return readImputation(db, SUBFAM.Com_imputa, into, &Inheritance::purchases);
         }},
        {"VenPrd", [](db::Database& db,
                      Inheritance& into) { return readImputation(db, SUBFAM.Ven_Imputa, into, &Inheritance::sales); }},
        {"CosPrd",
         [](db::Database& db, Inheritance& into) {
             return readImputation(db, SUBFAM.Cst_Imputa, into, &Inheritance::costOfSales);
         }},
        {"RubCons",
         [](db::Database& db, Inheritance& into) {
             return readImputation(db, SUBFAM.Cmo_imputa, into, &Inheritance::consumption);
         }},
    };
    return all;
}

} // namespace

Inheritance inheritance(db::Database& db, int family, int subfamily) {
    Inheritance found;
    if (std::optional<db::Row> row = db.find(SUBFAM, family, subfamily))
        found.subfamily = std::move(*row);
    // The results are dropped on purpose: a missing packing must not keep the measure or the
    // accounts from being shown.
    for (const Reference& reference : references())
        reference.read(db, found);
    return found;
}

QString inherit(db::Database& db, int family, int subfamily, Inheritance& into) {
    std::optional<db::Row> row = db.find(SUBFAM, family, subfamily);
    if (!row)
        return forms::messages::noSuch("SubFamilia");
    into.subfamily = std::move(*row);
    for (const Reference& reference : references()) {
        if (!reference.read(db, into))
            return forms::messages::noSuch(reference.entity);
    }
    // An empty text means that nothing was refused.
    return {};
}

} // namespace backoffice
