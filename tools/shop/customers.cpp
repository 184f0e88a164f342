/*
 * Builds customer accounts and the terms they buy on, through chained calls over database rows.
 * Customers finds or makes a main row with its defaults and hands it to a builder, which then
 * changes columns or adds child rows that carry the main row's key. The terms link up by code: an
 * account names a policy, a policy offers profiles, and a profile names a medium and holds its
 * instalments.
 */
#include "tools/shop/customers.hpp"

#include "schema/money.hpp"
#include "tools/shop/catalogue.hpp"
#include "tools/shop/ledger.hpp"

namespace seed {

CustomerBuilder& CustomerBuilder::rut(const QString& number) {
    // The name is copied from the account as it stands at this call, so a name set later would not
    // reach DeuRazSoc.
    return set({{DEUDOR.CateTip, CustomerCategory::Company},
                {DEUDOR.Ruc_deudor, number},
                {DEUDOR.DeuRazSoc, row()[DEUDOR.Nom_deudor]}});
}

CustomerBuilder& CustomerBuilder::identityCard(const QString& number) {
    return set({{DEUDOR.CateTip, CustomerCategory::Person}, {DEUDOR.Ruc_deudor, number}});
}

CustomerBuilder& CustomerBuilder::credit(Amount global, Amount window) {
    // The window goes into two columns: credit(5000, 800) stores 5000, 800 and 800.
    return set({{DEUDOR.DeudCredMN, global}, {DEUDOR.DeudWindMN, window}, {DEUDOR.DeudWindow, window}});
}

CustomerBuilder& CustomerBuilder::authorises(int person, const QString& name, int identityCard) {
    put(db(), SUBCLI,
        {{SUBCLI.Nro_deudor, row()[DEUDOR.Nro_deudor]},
         {SUBCLI.SCliNro, person},
         {SUBCLI.SCliNom, name},
         {SUBCLI.SCliCed, identityCard},
         {SUBCLI.SCliStatus, 1}});
    return set(DEUDOR.DeudAbre, true);
}

ProfileBuilder& ProfileBuilder::due(int days, Amount percent) {
    const int profile = row()[PERFIL.PlazCod];
    put(db(), PLAZOS, {{PLAZOS.PlazCod, profile}, {PLAZOS.PlazDias, days}, {PLAZOS.PlazPorcen, percent}});
    // Counted after the new line is stored, so that the count includes it. A caller that wants
    // another value must set MPagCuot after its last due().
    return set(PERFIL.MPagCuot, db().from(PLAZOS).key(profile).count());
}

ProfileBuilder& ProfileBuilder::monthly(int instalments) {
    constexpr int monthDays = 30;
    // Truncating keeps the shares from adding up to more than 100, so the last instalment is never
    // smaller than the others: 3 instalments give 33.33, 33.33 and 33.34. The number is a divisor
    // and must be at least 1.
    const Decimal share = (Decimal(100) / instalments).truncated(2);
    for (int month = 1; month < instalments; ++month)
        due(month * monthDays, share);
    return due(instalments * monthDays, 100 - share * (instalments - 1));
}

PolicyBuilder& PolicyBuilder::offers(int profile, const Terms& terms) {
    const int policy = row()[POLITI.PoliCod];
    for (const db::Row& subfamily : db().from(SUBFAM).all()) {
        for (const int currency : {nationalCurrency, dollarCurrency}) {
            // This row says only that the policy covers the subfamily in this currency; the
            // profile and its terms go into the POLITE row.
            db().insert(POLMSF, {{POLMSF.PoliCod, policy},
                                 {POLMSF.PoliMoneda, currency},
                                 {POLMSF.Cod_famili, subfamily[SUBFAM.Cod_famili]},
                                 {POLMSF.SFamCod, subfamily[SUBFAM.SFamCod]}});
            put(db(), POLITE,
                {{POLITE.PoliCod, policy},
                 {POLITE.PoliMoneda, currency},
                 {POLITE.Cod_famili, subfamily[SUBFAM.Cod_famili]},
                 {POLITE.SFamCod, subfamily[SUBFAM.SFamCod]},
                 {POLITE.PlazCod, profile},
                 {POLITE.PlazSug, terms.suggested ? "S" : "N"},
                 {POLITE.PlazDesF, terms.discount},
                 {POLITE.PlazRecF, terms.surcharge}});
        }
    }
    return *this;
}

CustomerBuilder Customers::customer(int account, const QString& name) const {
    // Consumer is the category until rut() or identityCard() replaces it.
    return {context(), obtain(db(), DEUDOR,
                              {{DEUDOR.Nro_deudor, account},
                               {DEUDOR.Nom_deudor, name},
                               {DEUDOR.CateTip, CustomerCategory::Consumer},
                               {DEUDOR.Cod_pais, uruguay},
                               {DEUDOR.Cod_dep, montevideo},
                               {DEUDOR.Cod_loc, montevideo},
                               {DEUDOR.PoliCod, cashPolicy},
                               {DEUDOR.Cod_imputa, accounts::customers},
                               {DEUDOR.Cod_lista, pesoList}})};
}

RowBuilder Customers::medium(int code, const QString& name, MediumType type, const QString& paper) const {
    // One answer fills both MPagAbre and MPagVenc, so the two columns agree for a new medium.
    const QString opensDueDates = type == MediumType::HouseCredit ? "S" : "N";
    return put(KMPAG, {{KMPAG.MPagCod, code},
                       {KMPAG.MPagDesc, name},
                       {KMPAG.MPagTipo, type},
                       {KMPAG.MPagDocu, paper},
                       {KMPAG.MPagAbre, opensDueDates},
                       {KMPAG.MPagVenc, opensDueDates}});
}

ProfileBuilder Customers::profile(int code, const QString& name) const {
    return {context(),
            obtain(db(), PERFIL,
                   {{PERFIL.PlazCod, code}, {PERFIL.PlazDesc, name}, {PERFIL.PlazTip, TermType::FromInvoiceDate}})};
}

PolicyBuilder Customers::policy(int code, const QString& name) const {
    return {context(), obtain(db(), POLITI, {{POLITI.PoliCod, code}, {POLITI.PoliDes, name}})};
}

} // namespace seed
