/*
 * Builds the part of the catalogue that describes the daily report, as tables of class names,
 * element names and members. The report holds a cover and a series of summaries; each summary
 * holds a document type and its figures, and the figures hold amounts by day and branch together
 * with ranges of numbers. Classes refer to each other by name alone, also across the three groups
 * that reportClasses joins, so a class must be renamed together with each mention of it. The order
 * of members matters too, because elements are written in that order.
 */
#include "ground/cfe/catalogue.hpp"

namespace cfe::catalogue {
namespace {

using Classes = std::vector<SchemaClass>;

/// The counts and ranges of one kind of document on the day, of which each kind fills what applies to it.
Members summaryFigures(const Member& amounts, bool aboveCeiling = true) {
    // The list is built in two steps because the optional count stands in the middle: amounts,
    // CantDocsUtil, CantDocsMay_topeUI where it applies, and then the rest. Appending it at the
    // end would change the order of writing.
    Members figures = {amounts, number("CantDocsUtil")};
    if (aboveCeiling)
        figures.push_back(number("CantDocsMay_topeUI"));
    // Both ranges share the class RDU_Item, since their items have the same three members; only
    // the element and the wrapper around the list differ.
    return joined({figures,
                   {number("CantDocsAnulados"), number("CantDocsEmi"), number("CantCFCEmi"),
                    list("RDU_Item", "RDU_Item", "RngDocsUtil"), list("RDA_Item", "RDU_Item", "RngDocsAnulados")}});
}

/// One kind of summary: the type of document, and its figures.
SchemaClass summary(std::string_view name, std::string_view figures) {
    // The class has no element name of its own, because one class serves many elements of the
    // report, each named by the member that holds it. It can therefore be written only inside an
    // owner.
    return {name, {}, {required(number("TipoComp")), child("RsmnData", figures)}};
}

/// Each day and branch of a summary.
Members dayAndBranch() {
    // These two open the item of amounts of each kind of summary, and for Mnts_Rem_Item they are
    // the whole of it.
    return {required(text("Fecha")), required(number("CodSuc"))};
}

// A summary finds its figures through a string that repeats its own name with "RsmnData" added:
// "Rsmn_Rem" points to "Rsmn_RemRsmnData". The figures in turn name their item of amounts, and the
// one for RsmnBoleta, dgiMontos_BolMnts_Bol_Item, is defined in secondSet. The items look alike
// but are not interchangeable: TotMntExpyAsim is required in Mnts_Rem_Exp_Item and optional in
// Mnts_FExp_Item.
Classes summaries() {
    return {
        summary("Rsmn", "RsmnRsmnData"),
        summary("Rsmn_Export", "Rsmn_ExportRsmnData"),
        summary("Rsmn_Rem", "Rsmn_RemRsmnData"),
        summary("Rsmn_Resg", "Rsmn_ResgRsmnData"),
        summary("RsmnBoleta", "RsmnBoletaRsmnData"),
        // The schema names the amounts of export remittances apart from those of export invoices.
        summary("Rsmn_Rem_Exp", "Rsmn_Rem_ExpRsmnData"),

        {"RsmnRsmnData", "RsmnData", summaryFigures(list("Mnts_FyT_Item", "Mnts_FyT_Item", "Montos"))},
        {"Rsmn_ExportRsmnData", "RsmnData", summaryFigures(list("Mnts_FExp_Item", "Mnts_FExp_Item", "Montos"))},
        {"Rsmn_RemRsmnData", "RsmnData", summaryFigures(list("Mnts_Rem_Item", "Mnts_Rem_Item", "Montos"))},
        {"Rsmn_ResgRsmnData", "RsmnData", summaryFigures(list("Mnts_Res_Item", "Mnts_Res_Item", "Montos"))},
        {"RsmnBoletaRsmnData", "RsmnData",
         summaryFigures(list("Mnts_Bol_Item", "dgiMontos_BolMnts_Bol_Item", "Montos"), false)},
        {"Rsmn_Rem_ExpRsmnData", "RsmnData", summaryFigures(list("Mnts_Rem_Exp_Item", "Mnts_Rem_Exp_Item", "Montos"))},

        {"Mnts_FyT_Item",
         {},
         joined({dayAndBranch(),
                 {number("TotMntNoGrv"), number("TotMntExpyAsim"), number("TotMntImpPerc"), number("TotMntIVAenSusp"),
                  number("TotMntIVATasaMin"), number("TotMntIVATasaBas"), number("TotMntIVAOtra"),
                  number("MntIVATasaMin"), number("MntIVATasaBas"), number("MntIVAOtra"), number("IVATasaMin"),
                  number("IVATasaBas"), required(number("TotMntTotal")), number("TotMntRetenido")}})},
        {"Mnts_FExp_Item", {}, joined({dayAndBranch(), {number("TotMntExpyAsim"), required(number("TotMntTotal"))}})},
        {"Mnts_Rem_Exp_Item",
         {},
         joined({dayAndBranch(), {required(number("TotMntExpyAsim")), required(number("TotMntTotal"))}})},
        {"Mnts_Rem_Item", {}, dayAndBranch()},
        {"Mnts_Res_Item", {}, joined({dayAndBranch(), {number("TotMntRetenido")}})},
        {"RDU_Item", {}, {required(text("Serie")), required(number("NroDesde")), required(number("NroHasta"))}},
    };
}

/// The daily report: its cover, then one summary for each kind of document that the day saw.
Classes report() {
    // The cover goes in first and each call of add appends after it, so the order of the calls
    // below is the order of the elements in the report. A new summary belongs at its place in that
    // sequence, not at the end.
    Members members = {child("Caratula", "ReporteDefTypeCaratula")};
    const auto add = [&members](std::string_view className, std::initializer_list<std::string_view> elements) {
        // The views that are stored point into string literals, which outlive the vector; a name
        // put together at run time would not.
        for (const std::string_view element : elements)
            members.push_back(child(element, className));
    };
    // The parts of these names do not follow one order: "Rsmn_Tck_Nota_Credito_CtaAj" ends in
    // CtaAj, but "Rsmn_Tck_CtaAj_Cont_Nota_Credito" has it in the middle. The reader compares
    // names exactly and passes over what it does not find, so a name made regular here would lose
    // that summary without an error.
    add("Rsmn", {"Rsmn_Tck",
                 "Rsmn_Tck_Nota_Credito",
                 "Rsmn_Tck_Nota_Debito",
                 "Rsmn_Tck_Cont",
                 "Rsmn_Tck_Cont_Nota_Credito",
                 "Rsmn_Tck_Cont_Nota_Debito",
                 "Rsmn_Tck_CtaAj",
                 "Rsmn_Tck_Nota_Credito_CtaAj",
                 "Rsmn_Tck_Nota_Debito_CtaAj",
                 "Rsmn_Tck_CtaAj_Cont",
                 "Rsmn_Tck_CtaAj_Cont_Nota_Credito",
                 "Rsmn_Tck_CtaAj_Cont_Nota_Debito",
                 "Rsmn_Fac",
                 "Rsmn_Fac_Nota_Credito",
                 "Rsmn_Fac_Nota_Debito",
                 "Rsmn_Fac_Cont",
                 "Rsmn_Fac_Cont_Nota_Credito",
                 "Rsmn_Fac_Cont_Nota_Debito",
                 "Rsmn_Fac_CtaAj",
                 "Rsmn_Fac_Nota_Credito_CtaAj",
                 "Rsmn_Fac_Nota_Debito_CtaAj",
                 "Rsmn_Fac_CtaAj_Cont",
                 "Rsmn_Fac_CtaAj_Cont_Nota_Credito",
                 "Rsmn_Fac_CtaAj_Cont_Nota_Debito"});
    add("Rsmn_Export", {"Rsmn_Fac_Exp", "Rsmn_Fac_Exp_Nota_Credito", "Rsmn_Fac_Exp_Nota_Debito", "Rsmn_Fac_Exp_Cont",
                        "Rsmn_Fac_Exp_Cont_Nota_Credito", "Rsmn_Fac_Exp_Cont_Nota_Debito"});
    // The first argument is the class and the list holds the elements, so "Rsmn_Rem" is here the
    // name of both.
    add("Rsmn_Rem", {"Rsmn_Rem", "Rsmn_Rem_Cont"});
    // This needs a class apart from Rsmn_Rem, because its items carry two totals besides the day
    // and branch.
    add("Rsmn_Rem_Exp", {"Rsmn_Rem_Exp", "Rsmn_Rem_Exp_Cont"});
    add("Rsmn_Resg", {"Rsmn_Resg", "Rsmn_Resg_Cont"});
    add("RsmnBoleta", {"Rsmn_Bol", "Rsmn_Bol_Nota_Credito", "Rsmn_Bol_Nota_Debito", "Rsmn_Bol_Cont",
                       "Rsmn_Bol_Cont_Nota_Credito", "Rsmn_Bol_Cont_Nota_Debito"});
    // The namespace is declared on the report and the version is asked of the cover, the reverse
    // of neither being on both: the cover's empty fourth value means no namespace, and its final
    // true marks it as versioned.
    return {
        {"ReporteDefType", "Reporte", members, cfeNamespace},
        {"ReporteDefTypeCaratula",
         "Caratula",
         {required(text("RUCEmisor")), required(text("FechaResumen")), required(number("SecEnvio")),
          required(text("TmstFirmaEnv")), required(number("CantComprobantes"))},
         {},
         true},
    };
}

/// The second set of schemas: the e-Boleta's types again under names of their own, and the report's ranges.
Classes secondSet() {
    // Each pair gives the name in documentClasses() and then the name for the repeated class. The
    // first must match a class there exactly.
    constexpr Renaming names[] = {
        {"dgi_Item_Det_Boleta", "dgiItem_Det_Boleta"},
        {"dgi_Item_Det_BoletaCodItem", "dgiItem_Det_BoletaCodItem"},
        {"dgi_Item_Det_BoletaSubDescuento", "dgiItem_Det_BoletaSubDescuento"},
        {"dgi_Item_Det_BoletaSubRecargo", "dgiItem_Det_BoletaSubRecargo"},
        {"dgi_RetPerc", "dgiRetPerc"},
        {"dgi_Receptor_Boleta", "dgiReceptor_Boleta"},
        {"dgi_Totales_Boleta", "dgiTotales_Boleta"},
        {"dgi_Totales_BoletaRetencPercep", "dgiTotales_BoletaRetencPercep"},
        {"dgi_Compl_Fiscal_DataType", "dgiCompl_Fiscal_DataType"},
    };
    Classes classes = repeated(documentClasses(), names);
    // The items of used and of voided ranges have the same members but are separate classes, so
    // both take this one list.
    const Members ranges = {required(text("Serie")), required(number("NroDesde")), required(number("NroHasta"))};
    // The classes given cfeNamespace are the named types of the schema. Those without it are items
    // that appear only within one of these, or within a summary's figures, under the namespace of
    // their owner.
    const Classes own = {
        {"dgiIdDoc_Boleta",
         "IdDoc_Boleta",
         {number("TipoCFE"), text("Serie", 2), required(number("Nro")), text("FchEmis"), text("PeriodoDesde"),
          text("PeriodoHasta"), number("MntBruto"), number("FmaPago"), text("FchVenc"), text("InfoAdicionalDoc", 150)},
         cfeNamespace},
        {"dgiMontos_Bol", "Montos_Bol", {list("Mnts_Bol_Item", "dgiMontos_BolMnts_Bol_Item")}, cfeNamespace},
        {"dgiMontos_BolMnts_Bol_Item", "Mnts_Bol_Item",
         joined({dayAndBranch(),
                 {number("TotMntNoGrv"), number("TotMntIVAenSusp"), required(number("TotMntTotal")),
                  number("TotMntRetenido")}})},
        {"dgiRngDocsUtil", "RngDocsUtil", {list("RDU_Item", "dgiRngDocsUtilRDU_Item")}, cfeNamespace},
        {"dgiRngDocsUtilRDU_Item", "RDU_Item", ranges},
        {"dgiRngDocsAnulados", "RngDocsAnulados", {list("RDA_Item", "dgiRngDocsAnuladosRDA_Item")}, cfeNamespace},
        {"dgiRngDocsAnuladosRDA_Item", "RDA_Item", ranges},
        {"dgiRsmnData_Bol_Cont",
         "RsmnData_Bol_Cont",
         {child("Montos", "dgiMontos_Bol"), number("CantCFCEmi")},
         cfeNamespace},
    };
    classes.insert(classes.end(), own.begin(), own.end());
    return classes;
}

} // namespace

std::vector<SchemaClass> reportClasses() {
    // The groups have to go out together, since the report names classes of summaries(), and
    // summaries() names one of secondSet().
    return joinedClasses({summaries(), report(), secondSet()});
}

} // namespace cfe::catalogue
