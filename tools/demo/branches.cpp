/*
 * Furnishes a demo shop with places, payment papers, banks, a further branch, workstations and the
 * fields of the ticket printer's templates. addBranches is the way in: it runs the three helpers
 * first and then writes the rest itself, all through the seed::Shop it is given, which is the only
 * thing they share. Nothing is returned, so the rows written are the whole result.
 * recordAuthorisations reads back what the shop already holds for its main branch, so that
 * branch's ranges must be there before addBranches is called.
 */
#include "schema/geography.hpp"
#include "tools/demo/demo.hpp"

namespace demo {
namespace {

void addPlaces(const seed::Shop& shop) {
    struct Place {
        const char* department;
        const char* town;
    };
    // The code is raised before it is used, so Montevideo's own code is not written here and the
    // first pair, CANELONES and CIUDAD DE LA COSTA, gets montevideo + 1. A department and its town
    // share one code, which works while each department here has a single town.
    int code = seed::montevideo;
    for (const Place& place : {Place{"CANELONES", "CIUDAD DE LA COSTA"}, Place{"MALDONADO", "MALDONADO"},
                               Place{"COLONIA", "COLONIA DEL SACRAMENTO"}, Place{"SAN JOSÉ", "SAN JOSÉ DE MAYO"},
                               Place{"PAYSANDÚ", "PAYSANDÚ"}, Place{"SALTO", "SALTO"}}) {
        ++code;
        shop.put(DEPART, {{DEPART.Cod_dep, code}, {DEPART.Des_dep, place.department}});
        shop.put(LOCALI, {{LOCALI.Cod_loc, code}, {LOCALI.Des_loc, place.town}});
    }
    shop.put(PAISES, {{PAISES.Cod_pais, 2}, {PAISES.Des_pais, "ARGENTINA"}, {PAISES.PaisSufijo, "AR"}});
    shop.put(PAISES, {{PAISES.Cod_pais, 3}, {PAISES.Des_pais, "BRASIL"}, {PAISES.PaisSufijo, "BR"}});
    shop.put(ZONAS, {{ZONAS.ZonaCod, "MVD"}, {ZONAS.ZonaDesc, "MONTEVIDEO"}});
    shop.put(ZONAS, {{ZONAS.ZonaCod, "INT"}, {ZONAS.ZonaDesc, "INTERIOR"}});
}

void addPaymentPapers(const seed::Shop& shop) {
    shop.put(OFTIP, {{OFTIP.OpFiTipo, "TALI"}, {OFTIP.OpFiDesc, "Vale de comida"}});
    shop.put(OFTIP, {{OFTIP.OpFiTipo, paper::refund}, {OFTIP.OpFiDesc, "Devolución"}});
    shop.put(OFTIP, {{OFTIP.OpFiTipo, paper::containers}, {OFTIP.OpFiDesc, "Envases"}});
    // These are the three types put just above. A type added there has to be added here too, or
    // nothing here gives it accounts to post to.
    for (const QString& voucher : {QString("TALI"), paper::refund, paper::containers})
        shop.postsPaper(voucher, seed::accounts::vouchers, seed::accounts::vouchers);

    // The banks get 1 to 4 in the order of the list, so a new one goes at the end if the others
    // are to keep their codes.
    int code = 0;
    for (const char* bank : {"BANCO ORIENTAL", "BANCO DEL LITORAL", "BANCO DE LA COSTA", "COOPERATIVA DEL SUR"})
        shop.put(DBBANC, {{DBBANC.Bco_cod, ++code}, {DBBANC.Bco_des, bank}});
}

/// The record of authorisations that the form of document types shows.
void recordAuthorisations(const seed::Shop& shop) {
    // CAETIPO is given no branch, so a second branch's ranges would stand beside these with
    // nothing to tell them apart. If the main branch has no range, the loop writes nothing.
    for (const db::Row& range : shop.db().from(VTIPSUC).where(VTIPSUC.SucuCod == seed::mainBranch).all()) {
        shop.put(CAETIPO, {{CAETIPO.VDTiTip, range[VTIPSUC.VDTiTip]},
                           {CAETIPO.CAETDFch, range[VTIPSUC.CAESDFch]},
                           {CAETIPO.CAETHFch, range[VTIPSUC.CAESHFch]},
                           {CAETIPO.CAETSerie, range[VTIPSUC.CAESSerie]},
                           {CAETIPO.CAETInicio, range[VTIPSUC.CAESInicio]},
                           {CAETIPO.CAETFinal, range[VTIPSUC.CAESFinal]},
                           {CAETIPO.CAETNro, range[VTIPSUC.CAESNro]}});
    }
}

} // namespace

void addBranches(const seed::Shop& shop) {
    addPlaces(shop);
    addPaymentPapers(shop);
    recordAuthorisations(shop);

    shop.branch(coastBranch, "POCITOS").set(SUCU.SucuDir, "AV. BRASIL 2750");
    shop.authorise(coastBranch);
    shop.salesDepot(coastBranch);
    // The type is the only condition, so the message goes to the TICK rows that exist by now; one
    // added later would not have it.
    shop.db().from(VTSUC).key(QString("TICK")).update({{VTSUC.VDTiMsg, "Gracias por elegirnos"}});

    for (const char* name : {"CAJA1", "CAJA2", "SERVIDOR"})
        shop.workstation(name).set({{LOGIN.WkStDesc, "CASA CENTRAL"}, {LOGIN.WksSeNr, name}});
    shop.workstation("POCITOS1").branch(coastBranch).set({{LOGIN.WkStDesc, "POCITOS"}, {LOGIN.WksSeNr, "POCITOS1"}});

    shop.salesPreferences().set({{PREFVE.PrefPctAut, 10}, {PREFVE.PrefCantMa, 20}});
    shop.put(SISIMP, {{SISIMP.Global, 0}, {SISIMP.SisCod, "POS"}});
    shop.put(VIAS, {{VIAS.viacod, 1}, {VIAS.viadesc, "Original"}});

    // The fields of the ticket printer's templates.
    const struct {
        // Given by hand and not by position: the numbers jump from 5 to 10 and from 13 to 20.
        int code;
        const char* description;
        // Stored as text; nothing here evaluates it.
        const char* expression;
        // Repeats the length inside the expression wherever that calls str(), as 12 does for
        // str(_netoi, 12, 2). Change both together.
        int width;
        // "T" on the prices and amounts, codes 12 to 23, and blank on the others.
        const char* mayHide;
    } fields[] = {
        {1, "Empresa", "alltrim(empres.des_empres)", 40, ""},
        {2, "Tipo de comprobante", "docudes(kventa.kventip)", 20, ""},
        {3, "Número de comprobante", "str(kventa.kvennro, 7, 0)", 7, ""},
        {4, "Fecha de la caja", "dtoc(_fechactx)", 8, ""},
        {5, "Tipo de cambio", "_ctx", 11, ""},
        {10, "Cantidad", "str(kventa1.kvencantid, 8, 2)", 8, ""},
        {11, "Código de producto", "str(kventa1.cod_prod, 13, 0)", 13, ""},
        {12, "Precio unitario", "str(kventa1.kvenprecio, 10, 2)", 10, "T"},
        {13, "Importe de la línea", "str(_netoi, 12, 2)", 12, "T"},
        {20, "Subtotal sin IVA", "str(_kvenmerca, 12, 2)", 12, "T"},
        {21, "IVA", "str(_kveniva, 12, 2)", 12, "T"},
        {22, "Total", "str(_kventotal, 12, 2)", 12, "T"},
        {23, "Descuento", "str(_dto, 12, 2)", 12, "T"},
        {24, "Pedidos de la venta", "alltrim(_listapedis)", 30, ""},
    };
    for (const auto& field : fields) {
        shop.put(KAVDEF, {{KAVDEF.codigo, field.code},
                          {KAVDEF.referencia, field.description},
                          {KAVDEF.code_block, field.expression},
                          {KAVDEF.largo, field.width},
                          {KAVDEF.may_hide, field.mayHide}});
    }
}

} // namespace demo
