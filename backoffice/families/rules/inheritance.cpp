/*
 * Resolves everything that a subfamily row refers to. The row is read first, then its packing,
 * section, unit and four imputations are followed to their names, an imputation passing through
 * its account on the way. A reference that is not found leaves a blank name and the walk goes on;
 * only a missing subfamily ends it early.
 */
#include "backoffice/families/rules/inheritance.hpp"

#include "ground/ui/forms/model/messages.hpp"
#include "schema/code_tables.hpp"
#include "schema/ledger.hpp"

namespace backoffice {

PostingAccount postingAccount(db::Database& db, Decimal imputation) {
    const std::optional<db::Row> posted = db.find(IMPUTA, imputation);
    if (!posted)
        return {};
    const int account = (*posted)[IMPUTA.Cod_rubro];
    const std::optional<db::Row> named = db.find(RUBROS, account);
    return {account, named ? (*named)[RUBROS.Nom_rubro] : QString(), named.has_value()};
}

const db::Number& imputationColumn(Posting posting) {
    switch (posting) {
    case Posting::PurchasesAndStock: return SUBFAM.Com_imputa;
    case Posting::Sales: return SUBFAM.Ven_Imputa;
    case Posting::CostOfSales: return SUBFAM.Cst_Imputa;
    // Consumption leaves the switch for the return below it, so that every path gives a column.
    case Posting::Consumption: break;
    }
    return SUBFAM.Cmo_imputa;
}

QString imputationEntity(Posting posting) {
    switch (posting) {
    case Posting::PurchasesAndStock: return "ComPrd";
    case Posting::Sales: return "VenPrd";
    case Posting::CostOfSales: return "CosPrd";
    case Posting::Consumption: break;
    }
    return "RubCons";
}

Inheritance inheritance(db::Database& db, int family, int subfamily) {
    using forms::messages::noSuch;
    Inheritance inherited;
    const auto refuse = [&](bool onFile, const QString& entity) {
        // Only the first miss is worded, so the order of the calls below decides the refusal: with
        // packing and unit both missing, it names "Empaque".
        if (!onFile && inherited.refusal.isEmpty())
            inherited.refusal = noSuch(entity);
    };
    const std::optional<db::Row> row = db.find(SUBFAM, family, subfamily);
    refuse(row.has_value(), "SubFamilia");
    if (!row)
        return inherited;
    inherited.subfamily = *row;

    const std::optional<db::Row> packing = db.find(EMPAQU, (*row)[SUBFAM.EmpaCod]);
    inherited.packing = packing ? (*packing)[EMPAQU.EmpaDes] : QString();
    refuse(packing.has_value(), "Empaque");
    const std::optional<db::Row> section = db.find(SECCIO, (*row)[SUBFAM.ElabCod]);
    inherited.section = section ? (*section)[SECCIO.Des_seccio] : QString();
    refuse(section.has_value(), "Elab");
    const std::optional<db::Row> unit = db.find(MEDIDA, (*row)[SUBFAM.Cod_medida]);
    inherited.unit = unit ? (*unit)[MEDIDA.Des_medida] : QString();
    refuse(unit.has_value(), "Medida");
    for (const Posting posting : postings) {
        // The enumerator serves as the index, which holds while the enumerators count up from 0
        // and the array is as long as postings.
        PostingAccount& account = inherited.accounts.at(static_cast<std::size_t>(posting));
        account = postingAccount(db, (*row)[imputationColumn(posting)]);
        refuse(account.onFile, imputationEntity(posting));
    }
    return inherited;
}

} // namespace backoffice
