/*
 * Builds the chart of accounts and the tables that decide where sales, VAT, payments and
 * adjustments are posted. Two numbers name an account: a nine-digit chart code gives its place in
 * the tree, and a short imputation code is what the posting tables store, with IMPUTA leading from
 * the second to the first. addChartOfAccounts writes the chart, then the tables that refer to its
 * imputations. It follows the steps that add the VAT rates and the general subfamily, and gives
 * both their accounts.
 */
#include "tools/shop/ledger.hpp"

#include "schema/instruments.hpp"
#include "schema/preferences.hpp"
#include "tools/shop/shop.hpp"

namespace seed {
namespace {

using namespace accounts;

// One line of the chart. The defaults suit a group, which needs only a code and a name, while an
// account must also give its imputation and, when it is not in pesos, its currency.
struct ChartLine {
    int code;
    const char* name;
    int imputation = 0; ///< a group has none
    int currency = nationalCurrency;
};

// The digits of a code are grouped 1-1-2-2-3, and a code that ends in 000 is a group. Code and
// imputation must agree on that, because addChartOfAccounts tells a group by its missing
// imputation and chartRow by its code. Each group stands before the lines under it.
constexpr ChartLine chart[] = {
    {1'0'00'00'000, "ACTIVO"},
    {1'1'00'00'000, "ACTIVO CORRIENTE"},
    {1'1'01'00'000, "DISPONIBILIDADES"},
    {1'1'01'01'000, "CAJA Y VALORES"},
    {1'1'01'01'001, "CAJA PESOS", cash},
    {1'1'01'01'002, "CAJA DÓLARES", dollarCash, dollarCurrency},
    {1'1'01'01'003, "CHEQUES EN PESOS", cheques},
    {1'1'01'01'004, "CHEQUES EN DÓLARES", dollarCheques, dollarCurrency},
    {1'1'02'00'000, "CRÉDITOS"},
    {1'1'02'01'000, "CRÉDITOS POR VENTAS"},
    {1'1'02'01'001, "DEUDORES POR VENTAS", customers},
    {1'1'02'01'002, "TARJETAS EN PESOS", cards},
    {1'1'02'01'003, "TARJETAS EN DÓLARES", dollarCards, dollarCurrency},
    {1'1'02'02'000, "OTROS CRÉDITOS"},
    {1'1'02'02'001, "SUSCRIPTORES DE CAPITAL", capitalSubscribers},
    {1'1'02'02'002, "IVA COMPRAS", purchaseVat},
    {1'1'03'00'000, "BIENES DE CAMBIO"},
    {1'1'03'01'000, "EXISTENCIAS"},
    {1'1'03'01'001, "MERCADERÍAS", goods},
    {2'0'00'00'000, "PASIVO"},
    {2'1'00'00'000, "PASIVO CORRIENTE"},
    {2'1'01'00'000, "DEUDAS DIVERSAS"},
    {2'1'01'01'000, "ACREEDORES FISCALES"},
    {2'1'01'01'001, "IVA VENTAS TASA BÁSICA", basicVat},
    {2'1'01'01'002, "IVA VENTAS TASA MÍNIMA", minimumVat},
    {2'1'01'02'000, "OTRAS DEUDAS"},
    {2'1'01'02'001, "COBRANZAS POR CUENTA AJENA", collectedForOthers},
    {2'1'01'02'002, "VALES Y ENVASES A CANJEAR", vouchers},
    {3'0'00'00'000, "PATRIMONIO"},
    {3'1'00'00'000, "APORTES DE LOS SOCIOS"},
    {3'1'01'00'000, "CAPITAL"},
    {3'1'01'01'000, "CAPITAL SOCIAL"},
    {3'1'01'01'001, "CAPITAL SUSCRIPTO", subscribedCapital},
    {3'1'01'01'002, "CAPITAL INTEGRADO", integratedCapital},
    {4'0'00'00'000, "GANANCIAS"},
    {4'1'00'00'000, "INGRESOS"},
    {4'1'01'00'000, "INGRESOS DEL GIRO"},
    {4'1'01'01'000, "VENTAS"},
    {4'1'01'01'001, "VENTAS EN PLAZA", sales},
    {4'1'01'02'000, "INGRESOS FINANCIEROS"},
    {4'1'01'02'001, "RECARGOS COBRADOS", surcharges},
    {4'1'01'02'002, "DIFERENCIA DE CAMBIO GANADA", exchangeGains},
    {4'1'01'02'003, "AJUSTES FINANCIEROS", financialAdjustments},
    {5'0'00'00'000, "PÉRDIDAS"},
    {5'1'00'00'000, "EGRESOS"},
    {5'1'01'00'000, "EGRESOS DEL GIRO"},
    {5'1'01'01'000, "COSTOS"},
    {5'1'01'01'001, "COSTO DE VENTAS", costOfSales},
    {5'1'01'01'002, "CONSUMOS", consumption},
    {5'1'01'02'000, "EGRESOS FINANCIEROS"},
    {5'1'01'02'001, "DESCUENTOS CONCEDIDOS", discounts},
    {5'1'01'02'002, "DIFERENCIA DE CAMBIO PERDIDA", exchangeLosses},
    {5'1'01'02'003, "REDONDEOS", rounding},
};

// The account that each automatic item posts to. Every imputation used here must also stand in the
// chart above, or the posting would lead to no account.
constexpr std::pair<AutomaticItem, int> automaticPostings[] = {
    {AutomaticItem::ExchangeLoss, exchangeLosses},
    {AutomaticItem::ExchangeGain, exchangeGains},
    {AutomaticItem::IntegratedCapital, integratedCapital},
    {AutomaticItem::SubscribedCapital, subscribedCapital},
    {AutomaticItem::Surcharges, surcharges},
    {AutomaticItem::Discounts, discounts},
    {AutomaticItem::Rounding, rounding},
    {AutomaticItem::Consumption, consumption},
    {AutomaticItem::CapitalSubscribers, capitalSubscribers},
    {AutomaticItem::FinancialAdjustments, financialAdjustments},
};

RowBuilder chartRow(const Area& area, int code, const QString& name, int currency) {
    constexpr int accountsInAGroup = 1000;
    // Code 110101000 leaves 0 and is a group, while 110101001 leaves 1 and is an account.
    const bool isGroup = code % accountsInAGroup == 0;
    return area.put(RUBROS, {{RUBROS.Cod_rubro, code},
                             {RUBROS.Tipo_cta_r, isGroup ? "N" : ""}, // as the account form writes a group
                             {RUBROS.Nom_rubro, name},
                             {RUBROS.Dif_cambio, currency == nationalCurrency ? "N" : "G"},
                             {RUBROS.Cod_moneda, currency}});
}

/// `indicator` is the tax authority's billing indicator of the rate.
void postVat(const Shop& shop, Amount percent, int salesAccount, int indicator) {
    // Found by percentage, so the rows follow whatever code the rate has today. A rate that is
    // missing is made by the lookup.
    const int code = shop.vatCode(percent);
    // Sales VAT has an account for each rate, while purchase VAT shares one. When 22% has code 1,
    // its rows are IV to 2101 and IC to 1311, both with indicator 3.
    for (const auto& [item, imputation] : {std::pair{"IV", salesAccount}, {"IC", purchaseVat}})
        shop.put(IVAS2, {{IVAS2.Cod_iva, code},
                         {IVAS2.ItemIVA, item},
                         {IVAS2.Cod_imputa, imputation},
                         {IVAS2.IvaEqDGI, indicator}});
}

} // namespace

RowBuilder Ledger::account(int code, Amount imputation, const QString& name, int currency) const {
    // Postings store only the imputation, so this row is what leads from 1101 to the chart code
    // 110101001.
    put(IMPUTA, {{IMPUTA.Cod_imputa, imputation}, {IMPUTA.Cod_rubro, code}});
    return chartRow(*this, code, name, currency);
}

RowBuilder Ledger::automaticPosting(AutomaticItem item, Amount imputation) const {
    return put(CONAUT, {{CONAUT.Con_pre, ownRow}, {CONAUT.ConNroPant, item}, {CONAUT.Cod_imputa, imputation}});
}

void Ledger::postsPaper(const QString& paper, Amount pesoAccount, Amount dollarAccount) const {
    // Three statuses in two currencies make six rows for each kind of paper. The account depends
    // on the currency alone: cash goes to 1101 in pesos and 1102 in dollars, whatever the status.
    for (const auto status : {InstrumentStatus::TakenIn, InstrumentStatus::Cash, InstrumentStatus::PaidBack})
        for (const int currency : {nationalCurrency, dollarCurrency})
            put(OFSTIM, {{OFSTIM.OpFiStatus, status},
                         {OFSTIM.OpFiTipo, paper},
                         {OFSTIM.Cod_moneda, currency},
                         {OFSTIM.OFSt_imput, currency == nationalCurrency ? pesoAccount : dollarAccount}});
}

void Ledger::salesDepot(int branch) const {
    // The depot is written before the SISUC row that names it as the depot of the sales system at
    // this branch.
    put(DEPOSI, {{DEPOSI.Cod_deposi, branch}});
    put(SISUC,
        {{SISUC.Global, 0}, {SISUC.SisCod, systems::sales}, {SISUC.SucuCod, branch}, {SISUC.Cod_deposi, branch}});
}

void Ledger::costCriterion(const QString& letters) const {
    put(SPRF, {{SPRF.SPrfCod, ownRow}, {SPRF.PrefCriter, letters}});
}

void Ledger::addChartOfAccounts() const {
    // A Ledger alone does not reach the VAT rates, subfamilies or sales preferences, so a whole
    // Shop is made over the same context.
    const Shop shop(context());
    for (const ChartLine& line : chart) {
        // A group goes into the chart only. Without an IMPUTA row, no imputation leads to it.
        if (line.imputation == 0)
            chartRow(shop, line.code, line.name, line.currency);
        else
            account(line.code, line.imputation, line.name, line.currency);
    }
    for (const auto& [item, imputation] : automaticPostings)
        automaticPosting(item, imputation);
    // The automatic postings above carry the same ownRow in Con_pre, which ties them to this row.
    put(CONPRE, {{CONPRE.Con_pre, ownRow}, {CONPRE.Cod_moneda, nationalCurrency}});
    put(NUMAST, {{NUMAST.Num_asto, ownRow}});

    constexpr int basicRateIndicator = 3;
    constexpr int minimumRateIndicator = 2;
    // Only the two rates that charge tax are posted; the exempt one gets no rows here.
    postVat(shop, 22, basicVat, basicRateIndicator);
    postVat(shop, 10, minimumVat, minimumRateIndicator);
    postsPaper(paper::cash, cash, dollarCash);
    postsPaper(paper::cheque, cheques, dollarCheques);
    postsPaper(paper::card, cards, dollarCards);
    // Vouchers and containers share a single account, so both currencies lead to it.
    postsPaper(paper::refund, vouchers, vouchers);
    postsPaper(paper::containers, vouchers, vouchers);
    shop.subfamily(generalFamily, generalSubfamily)
        .set({{SUBFAM.Com_imputa, goods},
              {SUBFAM.Ven_Imputa, sales},
              {SUBFAM.Cst_Imputa, costOfSales},
              {SUBFAM.Cmo_imputa, consumption}});
    shop.salesPreferences().set({{PREFVE.PrefAsient, "R"}, {PREFVE.PrefCstVta, true}});
    costCriterion("UCOM");
}

} // namespace seed
