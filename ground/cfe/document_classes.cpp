#include "ground/cfe/catalogue.hpp"

#include <algorithm>

namespace cfe::catalogue {
namespace {

using Classes = std::vector<SchemaClass>;

/// A type that the schema names: its class is "dgi_" and that name.
SchemaClass named(std::string_view className, Members members) {
    return {className, className.substr(std::string_view("dgi_").size()), std::move(members), cfeNamespace};
}

/// The classes that make one kind of CFE.
struct Kind {
    std::string_view element, body, header, identification, receptor, totals, detail, line;
    Members sections;
};

std::vector<Kind> kinds() {
    const Member subtotals = child("SubTotInfo", "dgi_SubTotInfo");
    const Member references = child("Referencia", "dgi_Referencia");
    const Member cae = child("CAEData", "dgi_CAEDataType");
    const Members unpriced = {subtotals, references, cae};
    const Members priced = {subtotals, child("DscRcgGlobal", "dgi_DscRcgGlobal"), child("MediosPago", "dgi_MediosPago"),
                            references, cae};
    const Members domestic = joined({priced, {child("Compl_Fiscal", "dgi_Compl_FiscalType")}});
    return {
        {"eTck", "dgi_CFEDefTypeeTck", "eTckEncabezado", "dgi_IdDoc_Tck", "dgi_Receptor_Tck", "dgi_Totales",
         "eTckDetalle", "dgi_Item_Det_Fact", domestic},
        {"eFact", "dgi_CFEDefTypeeFact", "eFactEncabezado", "dgi_IdDoc_Fact", "dgi_Receptor_Fact", "dgi_Totales",
         "eFactDetalle", "dgi_Item_Det_Fact", domestic},
        {"eFact_Exp", "dgi_CFEDefTypeeFact_Exp", "eFact_ExpEncabezado", "dgi_IdDoc_Fact_Exp", "dgi_Receptor_Fact_Exp",
         "dgi_Totales_Fact_Exp", "eFact_ExpDetalle", "dgi_Item_Det_Fact_Exp", priced},
        {"eRem", "dgi_CFEDefTypeeRem", "eRemEncabezado", "dgi_IdDoc_Rem", "dgi_Receptor_Rem", "EncabezadoTotales",
         "eRemDetalle", "dgi_Item_Rem", unpriced},
        {"eRem_Exp", "dgi_CFEDefTypeeRem_Exp", "eRem_ExpEncabezado", "dgi_IdDoc_Rem_Exp", "dgi_Receptor_Rem_Exp",
         "dgi_Totales_Rem_Exp", "eRem_ExpDetalle", "dgi_Item_Rem_Exp", unpriced},
        {"eResg", "dgi_CFEDefTypeeResg", "eResgEncabezado", "dgi_IdDoc_Resg", "dgi_Receptor_Resg", "dgi_Totales_Resg",
         "eResgDetalle", "dgi_Item_Resg", unpriced},
        {"eBoleta", "dgi_CFEDefTypeeBoleta", "eBoletaEncabezado", "dgi_IdDoc_Boleta", "dgi_Receptor_Boleta",
         "dgi_Totales_Boleta", "eBoletaDetalle", "dgi_Item_Det_Boleta", priced},
    };
}

/// The root has no member for its signature: the signer adds that to the written text.
Classes rootAndBodies() {
    Classes classes;
    Members bodies;
    for (const Kind& kind : kinds()) {
        bodies.push_back(child(kind.element, kind.body));
        classes.push_back({kind.body, kind.element,
                           joined({{text("TmstFirma"), child("Encabezado", kind.header), child("Detalle", kind.detail)},
                                   kind.sections})});
        classes.push_back({kind.header,
                           "Encabezado",
                           {child("IdDoc", kind.identification), child("Emisor", "dgi_Emisor"),
                            child("Receptor", kind.receptor), child("Totales", kind.totals)}});
        classes.push_back({kind.detail, "Detalle", {list("Item", kind.line)}});
    }
    classes.push_back({"dgi_CFEDefType", "CFE", bodies, cfeNamespace, true});
    return classes;
}

Classes identifications() {
    const Members key = {number("TipoCFE"), text("Serie", 2), required(number("Nro")), text("NroInterno"),
                         text("FchEmis")};
    const Members terms = {text("PeriodoDesde"), text("PeriodoHasta"), number("MntBruto"), number("FmaPago"),
                           text("FchVenc")};
    const Members exporting = {text("ClauVenta"), number("ModVenta"), number("ViaTransp")};
    const Members transfer = {number("TipoTraslado"), number("IndPropiedad"), number("TipoDocProp"),
                              text("CodPaisProp"),    text("DocProp"),        text("DocPropExt"),
                              text("RznSocProp")};
    const Members note = {text("InfoAdicionalDoc", 150), number("SecProf")};
    const Members saleNote = {text("InfoAdicionalDoc", 150), number("IVAalDia"), number("SecProf"),
                              number("IndPagCta3ros")};
    return {
        named("dgi_IdDoc_Tck", joined({key, terms, {number("ModVenta")}, saleNote, {number("IndCobPropia")}})),
        named("dgi_IdDoc_Fact", joined({key, terms, saleNote, {number("IndCobPropia")}})),
        named("dgi_IdDoc_Fact_Exp", joined({key, terms, exporting, saleNote})),
        named("dgi_IdDoc_Rem", joined({key, transfer, note})),
        named("dgi_IdDoc_Rem_Exp", joined({key, transfer, exporting, note})),
        named("dgi_IdDoc_Resg", joined({key, {text("FchValor")}, note})),
        named("dgi_IdDoc_Boleta", joined({key, terms, note, {number("IndCompraMEReventa")}})),
    };
}

Members allRequired(Members members) {
    std::ranges::transform(members, members.begin(), required);
    return members;
}

Classes parties() {
    const Members document = {number("TipoDocRecep"), text("CodPaisRecep"), text("DocRecep", 12)};
    const Members anyDocument = joined({document, {text("DocRecepExt", 20)}});
    const Members address = {text("RznSocRecep", 150), text("DirRecep", 70), text("CiudadRecep", 30)};
    const Members region = {text("DeptoRecep", 30), text("PaisRecep", 30)};
    const Members extra = {number("CP"), text("InfoAdicional", 150)};
    const Members delivery = joined({extra, {text("LugarDestEnt", 100), text("CompraID", 50)}});
    const Members anyone = joined({anyDocument, address, region, delivery});
    const Members abroad = joined({anyDocument, allRequired(address), allRequired(region), delivery});
    return {
        named("dgi_Emisor",
              {text("RUCEmisor", 12), required(text("RznSoc", 150)), text("NomComercial", 30), text("GiroEmis", 60),
               list("Telefono"), text("CorreoEmisor", 80), text("EmiSucursal", 20), required(number("CdgDGISucur")),
               required(text("DomFiscal", 70)), required(text("Ciudad", 30)), required(text("Departamento", 30)),
               text("InfoAdicionalEmisor", 150)}),
        named("dgi_Receptor_Tck", anyone),
        named("dgi_Receptor_Fact", joined({document, allRequired(address), region, delivery})),
        named("dgi_Receptor_Fact_Exp", abroad),
        named("dgi_Receptor_Rem", anyone),
        named("dgi_Receptor_Rem_Exp", abroad),
        named("dgi_Receptor_Resg", joined({anyDocument, address, region, extra})),
        named("dgi_Receptor_Boleta", anyone),
    };
}

Classes totals() {
    const Members currency = {text("TpoMoneda"), number("TpoCambio")};
    const Member total = required(number("MntTotal"));
    const Member lines = number("CantLinDet");
    const Member toPay = required(number("MntPagar"));
    const Members exported = joined({currency, {required(number("MntExpoyAsim")), total, lines}});
    const Members withholding = {text("CodRet"), required(number("ValRetPerc"))};
    return {
        named("dgi_Totales",
              joined({currency,
                      {number("MntNoGrv"), number("MntExpoyAsim"), number("MntImpuestoPerc"), number("MntIVaenSusp")},
                      {number("MntNetoIvaTasaMin"), number("MntNetoIVATasaBasica"), number("MntNetoIVAOtra")},
                      {number("IVATasaMin"), number("IVATasaBasica")},
                      {number("MntIVATasaMin"), number("MntIVATasaBasica"), number("MntIVAOtra")},
                      {total, number("MntTotRetenido"), number("MntTotCredFisc"), lines},
                      {list("RetencPercep", "dgi_TotalesRetencPercep"), number("MontoNF"), toPay}})),
        named("dgi_Totales_Fact_Exp", joined({exported, {number("MontoNF"), toPay}})),
        named("dgi_Totales_Rem_Exp", joined({exported, {toPay}})),
        named("dgi_Totales_Resg", joined({currency,
                                          {required(number("MntTotRetenido")), number("MntTotCredFisc"), lines},
                                          {list("RetencPercep", "dgi_Totales_ResgRetencPercep")}})),
        named("dgi_Totales_Boleta",
              joined({currency,
                      {number("MntNoGrv"), number("MntIVaenSusp"), total, number("MntTotRetenido"), lines},
                      {list("RetencPercep", "dgi_Totales_BoletaRetencPercep"), number("MontoNF"), toPay}})),
        {"EncabezadoTotales", "Totales", {lines}},
        {"dgi_TotalesRetencPercep", "RetencPercep", withholding},
        {"dgi_Totales_ResgRetencPercep", "RetencPercep", withholding},
        {"dgi_Totales_BoletaRetencPercep", "RetencPercep", withholding},
    };
}

Classes detailLines() {
    const auto opening = [](std::string_view codeClass) -> Members {
        return {number("NroLinDet"), list("CodItem", codeClass), number("IndFact")};
    };
    const auto price = [](std::string_view discountClass, std::string_view surchargeClass) -> Members {
        return {required(number("PrecioUnitario")),  number("DescuentoPct"), number("DescuentoMonto"),
                list("SubDescuento", discountClass), number("RecargoPct"),   number("RecargoMnt"),
                list("SubRecargo", surchargeClass)};
    };
    const Member name = required(text("NomItem", 80));
    const Member amount = required(number("MontoItem"));
    const Members measure = {text("DscItem", 1000), required(number("Cantidad")), required(text("UniMed", 4))};
    const Members domesticGoods = joined({{text("IndAgenteResp"), name}, measure});
    const Members exportedGoods = joined({{name, text("NCM")}, measure});
    const Members domesticAmount = {list("RetencPercep", "dgi_RetPerc"), amount};
    const Members withholding = {text("CodRet"), number("Tasa"), required(number("MntSujetoaRet")),
                                 text("InfoAdicionalRet"), required(number("ValRetPerc"))};
    return {
        named("dgi_Item_Det_Fact",
              joined({opening("dgi_Item_Det_FactCodItem"), domesticGoods,
                      price("dgi_Item_Det_FactSubDescuento", "dgi_Item_Det_FactSubRecargo"), domesticAmount})),
        named("dgi_Item_Det_Boleta",
              joined({opening("dgi_Item_Det_BoletaCodItem"), domesticGoods,
                      price("dgi_Item_Det_BoletaSubDescuento", "dgi_Item_Det_BoletaSubRecargo"), domesticAmount})),
        named("dgi_Item_Det_Fact_Exp",
              joined({opening("dgi_Item_Det_Fact_ExpCodItem"),
                      exportedGoods,
                      price("dgi_Item_Det_Fact_ExpSubDescuento", "dgi_Item_Det_Fact_ExpSubRecargo"),
                      {amount}})),
        named("dgi_Item_Rem", joined({opening("dgi_Item_RemCodItem"), {name}, measure})),
        named(
            "dgi_Item_Rem_Exp",
            joined({opening("dgi_Item_Rem_ExpCodItem"), exportedGoods, {required(number("PrecioUnitario")), amount}})),
        named("dgi_Item_Resg", {number("NroLinDet"), number("IndFact"), list("RetencPercep", "dgi_RetPerc_Resg")}),
        named("dgi_RetPerc", withholding),
        named("dgi_RetPerc_Resg", withholding),
    };
}

/// Each kind of line has its own classes for its codes, discounts and surcharges, all alike.
Classes lineParts() {
    Classes classes;
    for (const char* name : {"dgi_Item_Det_FactCodItem", "dgi_Item_Det_BoletaCodItem", "dgi_Item_Det_Fact_ExpCodItem",
                             "dgi_Item_RemCodItem", "dgi_Item_Rem_ExpCodItem"}) {
        classes.push_back({name, "CodItem", {text("TpoCod"), text("Cod", 35)}});
    }
    for (const char* name :
         {"dgi_Item_Det_FactSubDescuento", "dgi_Item_Det_BoletaSubDescuento", "dgi_Item_Det_Fact_ExpSubDescuento"}) {
        classes.push_back({name, "SubDescuento", {number("DescTipo"), required(number("DescVal"))}});
    }
    for (const char* name :
         {"dgi_Item_Det_FactSubRecargo", "dgi_Item_Det_BoletaSubRecargo", "dgi_Item_Det_Fact_ExpSubRecargo"}) {
        classes.push_back({name, "SubRecargo", {number("RecargoTipo"), required(number("RecargoVal"))}});
    }
    return classes;
}

Classes sections() {
    return {
        named("dgi_SubTotInfo", {list("STI_Item", "dgi_SubTotInfoSTI_Item")}),
        {"dgi_SubTotInfoSTI_Item",
         "STI_Item",
         {number("NroSTI"), text("GlosaSTI"), number("OrdenSTI"), required(number("ValSubtotSTI"))}},
        named("dgi_DscRcgGlobal", {list("DRG_Item", "dgi_DscRcgGlobalDRG_Item")}),
        {"dgi_DscRcgGlobalDRG_Item",
         "DRG_Item",
         {number("NroLinDR"), text("TpoMovDR"), number("TpoDR"), number("CodDR"), text("GlosaDR", 50),
          required(number("ValorDR")), number("IndFactDR")}},
        named("dgi_MediosPago", {list("MedioPago", "dgi_MediosPagoMedioPago")}),
        {"dgi_MediosPagoMedioPago",
         "MedioPago",
         {number("NroLinMP"), number("CodMP"), text("GlosaMP", 50), number("OrdenMP"), required(number("ValorPago"))}},
        named("dgi_Referencia", {list("Referencia", "dgi_ReferenciaReferencia")}),
        {"dgi_ReferenciaReferencia",
         "Referencia",
         {number("NroLinRef"), number("IndGlobal"), number("TpoDocRef"), text("Serie", 2), number("NroCFERef"),
          text("RazonRef", 90), text("FechaCFEref")}},
        named("dgi_CAEDataType", {number("CAE_ID"), number("DNro"), number("HNro"), text("FecVenc"),
                                  number("CAEEspecial"), number("CausalCAEEsp")}),
        // The encrypted form of the complement is written by its encryption, never by the tree.
        named("dgi_Compl_FiscalType", {child("Compl_Fiscal_Data", "dgi_Compl_Fiscal_DataType"),
                                       child("EncryptedData", "dgi_EncryptedDataType")}),
        named("dgi_Compl_Fiscal_DataType", {text("RUCEmisor", 12), number("TipoDocMdte"), text("Pais"),
                                            required(text("DocMdte", 20)), required(text("NombreMdte", 150))}),
    };
}

} // namespace

Classes documentClasses() {
    return joinedClasses(
        {rootAndBodies(), identifications(), parties(), totals(), detailLines(), lineParts(), sections()});
}

} // namespace cfe::catalogue
