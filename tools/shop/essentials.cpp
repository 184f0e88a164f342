/*
 * Writes the basic data of a shop in one transaction, from the company and its money to the chart
 * of accounts. Each step goes through Shop and leaves rows that later steps look up, so the order
 * in addEssentials matters. VAT rates come before the catalogue, which finds one by its
 * percentage, and the general subfamily comes before the cash policy, which is offered per
 * subfamily.
 */
#include "schema/geography.hpp"
#include "schema/sales.hpp"
#include "tools/shop/shop.hpp"

namespace seed {
namespace {

void addCompany(const Shop& shop) {
    // The places come first because the company row, and later the customers, refer to them by
    // code.
    shop.put(PAISES, {{PAISES.Cod_pais, uruguay}, {PAISES.Des_pais, "URUGUAY"}, {PAISES.PaisSufijo, "UY"}});
    shop.put(DEPART, {{DEPART.Cod_dep, montevideo}, {DEPART.Des_dep, "MONTEVIDEO"}});
    shop.put(LOCALI, {{LOCALI.Cod_loc, montevideo}, {LOCALI.Des_loc, "MONTEVIDEO"}});
    shop.company().set({{EMPRES.Des_empres, "ALMACENES EL CEIBO S.A."},
                        {EMPRES.Ruc_empres, companyRut},
                        {EMPRES.Dir_empres, "AV. 18 DE JULIO 1450"},
                        {EMPRES.Tel_empres, "2400 0000"},
                        {EMPRES.Cod_dep, montevideo},
                        {EMPRES.Cod_loc, montevideo},
                        {EMPRES.EmprResolD, "1234/2019"}});
    shop.branch(mainBranch, "CASA CENTRAL").set(SUCU.SucuDir, "AV. 18 DE JULIO 1450");
    shop.salesPreferences();
}

void addMoney(const Shop& shop) {
    shop.currency(nationalCurrency, "PESO URUGUAYO")
        .symbol("$", "UYU")
        .roundsTo("0.01")
        .denominations({2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1});
    shop.currency(dollarCurrency, "DÓLAR").symbol("U$S", "USD").roundsTo("0.01").denominations({100, 50, 20, 10, 5, 1});
    // A currency starts out quoted by rate, so this one has to be switched to an index.
    shop.currency(indexedUnit, "UNIDAD INDEXADA").symbol("UI", "UYI").set(MONEDA.MoneCotiza, QuoteMode::Index);

    const QDate ratesSince(2007, 7, 1);
    // The catalogue and the ledger reach this rate as vatCode(22). Without it, that lookup would
    // make a rate with a name of its own.
    shop.vat(1, "BASICA", 22, ratesSince);
    shop.vat(2, "MINIMA", 10, ratesSince);
    shop.vat(3, "EXENTO", 0, ratesSince);
    shop.put(IMESI, {{IMESI.Cod_imesi, 0}, {IMESI.Des_imesi, "NO GRAVADO"}});
}

void addCatalogue(const Shop& shop) {
    shop.priceList(pesoList, "PESOS");
    shop.priceList(dollarList, "DÓLARES").currency(dollarCurrency);
    shop.family(generalFamily, "ALMACÉN");
    shop.subfamily(generalFamily, generalSubfamily, "GENERAL")
        .keepsStock()
        .set({{SUBFAM.VenActua, true}, {SUBFAM.ComActua, true}, {SUBFAM.ProdIva, shop.vatCode(22)}});
}

void addDocumentTypes(const Shop& shop) {
    shop.documentType("TICK", "Ticket");
    shop.documentType("PEDI", "Pedido");
    shop.documentType("OCOB", "Orden de cobro");
    shop.documentType("DEVM", "Devolución envases");
    shop.documentType("CCDO", "Cobranza");
    shop.documentType("DEVO", "Devolución");
    shop.documentType("FCDOT", "e-Ticket", 101);
    shop.documentType("NCDOT", "NC de e-Ticket", 102);
    shop.documentType("FCREF", "e-Factura", 111);
    shop.documentType("NCREF", "NC de e-Factura", 112);
    shop.documentType("FCDOJ", "e-Ticket Cta. Ajena", 131);
    shop.documentType("NCDOJ", "NC e-Ticket C. Ajena", 132);
    shop.documentType("FCREJ", "e-Factura Cta. Ajena", 141);
    shop.documentType("NCREJ", "NC e-Fact. C. Ajena", 142);
    // Stands last because it reads the types from the table: one added after it would get neither
    // a series nor a range from this call.
    shop.authorise(mainBranch);
}

void addPayment(const Shop& shop) {
    const auto addPaper = [&](const QString& type, const QString& name) {
        shop.put(OFTIP, {{OFTIP.OpFiTipo, type}, {OFTIP.OpFiDesc, name}});
    };
    addPaper(paper::cash, "Efectivo");
    addPaper(paper::card, "Tarjeta");
    addPaper(paper::cheque, "Cheque");

    // Paid at once: no instalment, which the profile form keeps as typed only under a medium of type "T", whose one
    // line falls due at once. A fiscal document of such goods is cash, "CO".
    constexpr int cashMedium = 999; // high enough not to be offered as a way of financing
    shop.medium(cashMedium, "CONTADO", MediumType::ThirdParty, paper::cash);
    // The order counts: due() stores the number of lines, here 1, and the set() after it turns
    // that into the 0 of a cash profile.
    shop.profile(cashProfile, "CONTADO").medium(cashMedium).due(0, 100).set(PERFIL.MPagCuot, 0);
    shop.policy(cashPolicy, "CONTADO").offers(cashProfile, {.suggested = true});
    // The account takes cashPolicy by default, so the policy is made first. Its imputation, 1201,
    // enters the chart later in the same transaction.
    shop.publicAccount(generalPublic);
}

} // namespace

void addEssentials(const Shop& shop) {
    db::Transaction transaction(shop.db());
    addCompany(shop);
    addMoney(shop);
    addCatalogue(shop);
    addDocumentTypes(shop);
    addPayment(shop);
    shop.addChartOfAccounts();
    shop.salesDepot(mainBranch);
    // Reached only when every step has returned, so an exception on the way means that nothing is
    // committed.
    transaction.commit();
}

} // namespace seed
