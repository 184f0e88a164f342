#include "ground/cfe/catalogue.hpp"

namespace cfe::catalogue {
namespace {

/// The service's list of messages declares a namespace that no schema of the authority defines; this is ours.
constexpr std::string_view messagesNamespace = "urn:cfe:messages";

/// The reason of a rejection or an observation, in every type that carries one.
Members reasons() {
    return {text("Motivo"), text("Glosa"), text("Detalle")};
}

/// How each answer of the authority begins: who answers whom, about which file, and when it came.
Members answerHeading() {
    return {required(text("RUCReceptor")), required(text("RUCEmisor")),    required(number("IDRespuesta")),
            required(text("NomArch")),     required(text("FecHRecibido")), required(number("IDEmisor")),
            required(number("IDReceptor"))};
}

SchemaClass root(std::string_view name, std::string_view element, Members members) {
    return {name, element, std::move(members), cfeNamespace, true};
}

/// What the cover of an envelope says: who sends how many CFEs to whom, when, and under which certificate.
Members envelopeCover() {
    return {required(text("RutReceptor")), required(text("RUCEmisor")), required(number("Idemisor")),
            required(number("CantCFE")),   required(text("Fecha")),     required(text("X509Certificate"))};
}

/// The envelopes that carry CFEs: to the authority, and from one company to another with each CFE's addenda. The
/// second's own element is the schema's, so that a receiver can tell it from the envelope for the authority.
std::vector<SchemaClass> envelopeClasses() {
    return {
        root("dgi_EnvioCFE", "EnvioCFE", {child("Caratula", "dgi_EnvioCFECaratula"), list("CFE", "dgi_CFEDefType")}),
        {"dgi_EnvioCFECaratula", "Caratula", envelopeCover(), {}, true},
        root("EnvioCFE_entreEmpresas", "EnvioCFE_entreEmpresas",
             {child("Caratula", "EnvioCFE_entreEmpresasCaratula"), list("CFE_Adenda", "CFE_Empresas")}),
        {"EnvioCFE_entreEmpresasCaratula", "Caratula", envelopeCover(), {}, true},
        {"CFE_Empresas", {}, {child("CFE", "dgi_CFEDefType"), child("Adenda", "dgi_Adenda")}},
        {"dgi_Adenda",
         "Adenda",
         {text("Observaciones"), text("Vencimientos"), text("Notas"), number("TipoDeCambio")},
         cfeNamespace},
    };
}

/// What the authority answers of an envelope, and of each CFE in it.
std::vector<SchemaClass> answerClasses() {
    return {
        root("dgiACKSobredefType", "ACKSobre",
             {child("Caratula", "dgiACKSobredefTypeCaratula"), child("Detalle", "dgiACKSobredefTypeDetalle")}),
        {"dgiACKSobredefTypeCaratula", "Caratula",
         joined({answerHeading(), {required(number("CantidadCFE")), required(text("Tmst"))}})},
        {"dgiACKSobredefTypeDetalle",
         "Detalle",
         {required(text("Estado")), list("MotivosRechazo", "dgi_RechazoSobreType"),
          child("ParamConsulta", "dgiParamConsultaType")}},
        {"dgiParamConsultaType", "ParamConsultaType", {text("Token"), text("Fechahora")}},
        root("dgiACKCFEdefType", "ACKCFE",
             {child("Caratula", "dgiACKCFEdefTypeCaratula"), list("ACKCFE_Det", "dgiACKCFEdefTypeACKCFE_Det")}),
        {"dgiACKCFEdefTypeCaratula", "Caratula",
         joined({answerHeading(),
                 {required(number("CantenSobre")), required(number("CantResponden")),
                  required(number("CantCFEAceptados")), required(number("CantCFERechazados")),
                  required(number("CantCFCAceptados")), required(number("CantCFCObservados")),
                  required(number("CantOtrosRechazados")), required(text("Tmst"))}})},
        {"dgiACKCFEdefTypeACKCFE_Det",
         "ACKCFE_Det",
         {required(number("Nro_ordinal")), required(number("TipoCFE")), text("Serie"), required(number("NroCFE")),
          required(text("FechaCFE")), required(text("TmstCFE")), required(text("Estado")),
          list("MotivosRechazoCF", "dgi_RechazoCFE_DGIType")}},
        {"dgi_IdDoc_CompFisc", "IdDoc_CompFisc", {number("TipoCFE"), text("Serie"), number("Nro")}, cfeNamespace},
    };
}

/// What a call to the authority's services carries, and what they tell besides. The services' namespace is a setting,
/// so the class declares none: the services write their requests themselves.
std::vector<SchemaClass> serviceClasses() {
    return {
        {"WS_eFacturaData", "Data", {text("xmlData")}},
        {"LinkList", {}, {list("LinkItem", "LinkListLinkItem")}},
        {"LinkListLinkItem", "LinkItem", {text("Caption"), text("URL")}},
        {"LoginExternalAdditionalParameters", {}, {list("Property", "LoginExternalAdditionalParametersProperty")}},
        {"LoginExternalAdditionalParametersProperty", "Property", {text("Id"), text("Value")}},
        {"Messages", {}, {list("Message", "MessagesMessage")}, messagesNamespace},
        {"MessagesMessage", "Message", {text("Id"), text("Description")}},
        {"SDT1", {}, {number("Att1"), text("Att2")}},
    };
}

} // namespace

std::vector<SchemaClass> messageClasses() {
    std::vector<SchemaClass> classes = envelopeClasses();
    for (std::vector<SchemaClass> more : {answerClasses(), serviceClasses()})
        classes.insert(classes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    for (const std::string_view name : {"dgi_RechazoCFE_DGIType", "dgi_RechazoCFE_PartesType", "dgi_RechazoRepType",
                                        "dgi_RechazoSobreType", "dgi_ObsCFCType"})
        classes.push_back({name, name.substr(std::string_view("dgi_").size()), reasons(), cfeNamespace});
    classes.push_back(
        {"dgi_InfoRespOriType",
         "InfoRespOriType",
         {number("IDRespSobre"), number("IDEmisorSobre"), number("IDReceptorSobre"), text("IDTokenSobre")},
         cfeNamespace});
    // The second set of the authority's schemas names the same types without the underscore.
    constexpr Renaming secondSet[] = {
        {"dgi_RechazoCFE_DGIType", "dgiRechazoCFE_DGIType"},
        {"dgi_RechazoCFE_PartesType", "dgiRechazoCFE_PartesType"},
        {"dgi_RechazoRepType", "dgiRechazoRepType"},
        {"dgi_RechazoSobreType", "dgiRechazoSobreType"},
        {"dgi_ObsCFCType", "dgiObsCFCType"},
        {"dgi_InfoRespOriType", "dgiInfoRespOriType"},
    };
    const std::vector<SchemaClass> repeats = repeated(classes, secondSet);
    classes.insert(classes.end(), repeats.begin(), repeats.end());
    return classes;
}

} // namespace cfe::catalogue
