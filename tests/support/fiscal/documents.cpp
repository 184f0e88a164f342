/*
 * Builds sample fiscal documents as element trees with fixed values. envelope() wraps what
 * ticket() builds, once for each number it is given, while dailyReport() stands alone. The figures
 * within a document depend on one another, so a change to one amount, count or range has to be
 * carried to the others.
 */
#include "tests/support/fiscal/documents.hpp"

namespace documents {

using cfe::Element;

Element ticket(int number) {
    Element cfe("dgi_CFEDefType");
    Element& body = cfe.setVersion("1.0")["eTck"].set("TmstFirma", "2026-03-16T09:59:00-03:00");
    Element& header = body["Encabezado"];
    header["IdDoc"].set("TipoCFE", 101).set("Serie", "A").set("Nro", number).set("FchEmis", "2026-03-16");
    header["IdDoc"].set("FmaPago", 1);
    header["Emisor"].set("RUCEmisor", "219990010019").set("RznSoc", "Almacen El Ceibo").set("CdgDGISucur", 1);
    header["Emisor"].set("DomFiscal", "Rivera 1234").set("Ciudad", "Montevideo").set("Departamento", "Montevideo");
    // These totals repeat the single line below: 1 unit at 100 gives 100 without VAT, 100 in
    // total, 100 to pay and one detail line.
    header["Totales"].set("TpoMoneda", "UYU").set("MntNoGrv", 100).set("MntTotal", 100).set("CantLinDet", 1);
    header["Totales"].set("MntPagar", 100);
    Element& line = body["Detalle"].add("Item").set("NroLinDet", 1).set("IndFact", 1).set("NomItem", "YERBA 1KG");
    line.set("Cantidad", 1).set("UniMed", "N/A").set("PrecioUnitario", 100).set("MontoItem", 100);
    // The number passed in is not checked against this range of 1 to 1000, so a ticket numbered
    // 1001 would lie outside it.
    body["CAEData"].set("CAE_ID", 90110002).set("DNro", 1).set("HNro", 1000).set("FecVenc", "2027-12-31");
    return cfe;
}

Element envelope(std::initializer_list<int> numbers) {
    Element envelope("dgi_EnvioCFE");
    envelope.setVersion("1.0");
    // The count comes from the list itself, so it matches the tickets added below: numbers 1 and 2
    // give a count of 2. An empty list gives 0 and no tickets.
    envelope["Caratula"]
        .setVersion("1.0")
        .set("RutReceptor", "214844360018")
        .set("RUCEmisor", "219990010019")
        .set("Idemisor", 7)
        .set("CantCFE", static_cast<int>(numbers.size()))
        .set("Fecha", "2026-03-16T10:00:00-03:00")
        .set("X509Certificate", "QUJD");
    for (const int number : numbers)
        envelope.add("CFE") = ticket(number);
    return envelope;
}

Element dailyReport() {
    Element report("ReporteDefType");
    report["Caratula"]
        .setVersion("1.0")
        .set("RUCEmisor", "219990010019")
        .set("FechaResumen", "2026-03-16")
        .set("SecEnvio", 1)
        .set("TmstFirmaEnv", "2026-03-17T02:00:00-03:00")
        .set("CantComprobantes", 5);
    Element& tickets = report["Rsmn_Tck"].set("TipoComp", 101)["RsmnData"];
    // A base of 1000 at 22% gives 220 of VAT, and both together the total of 1220.
    tickets.add("Mnts_FyT_Item")
        .set("Fecha", "2026-03-16")
        .set("CodSuc", 1)
        .set("TotMntIVATasaBas", 1000)
        .set("MntIVATasaBas", 220)
        .set("IVATasaBas", 22)
        .set("TotMntTotal", 1220);
    // The counts follow from the ranges below: 40 to 43 are 4 numbers used, 42 to 42 is 1
    // annulled, which leaves 3 issued.
    tickets.set("CantDocsUtil", 4).set("CantDocsAnulados", 1).set("CantDocsEmi", 3);
    tickets.add("RDU_Item").set("Serie", "A").set("NroDesde", 40).set("NroHasta", 43);
    tickets.add("RDA_Item").set("Serie", "A").set("NroDesde", 42).set("NroHasta", 42);
    Element& late = report["Rsmn_Tck_CtaAj_Cont_Nota_Credito"].set("TipoComp", 232)["RsmnData"];
    late.add("Mnts_FyT_Item").set("Fecha", "2026-03-16").set("CodSuc", 1).set("TotMntNoGrv", 50).set("TotMntTotal", 50);
    late.set("CantCFCEmi", 1);
    Element& remittances = report["Rsmn_Rem_Exp"].set("TipoComp", 124)["RsmnData"];
    remittances.add("Mnts_Rem_Exp_Item").set("Fecha", "2026-03-16").set("CodSuc", 2);
    remittances.set("CantDocsUtil", 1).add("RDU_Item").set("Serie", "B").set("NroDesde", 1).set("NroHasta", 1);
    return report;
}

} // namespace documents
