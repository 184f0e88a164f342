#include "shared/cfe/catalogue.hpp"

namespace cfe::catalogue {
namespace {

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

} // namespace

std::vector<SchemaClass> messageClasses() {
    std::vector<SchemaClass> classes{
        // The envelope that carries CFEs to the authority.
        root("dgi_EnvioCFE", "EnvioCFE", {child("Caratula", "dgi_EnvioCFECaratula"), list("CFE", "dgi_CFEDefType")}),
        {"dgi_EnvioCFECaratula",
         "Caratula",
         {required(text("RutReceptor")), required(text("RUCEmisor")), required(number("Idemisor")),
          required(number("CantCFE")), required(text("Fecha")), required(text("X509Certificate"))},
         {},
         true},

        // What the authority answers of an envelope.
        root("dgiACKSobredefType", "ACKSobre",
             {child("Caratula", "dgiACKSobredefTypeCaratula"), child("Detalle", "dgiACKSobredefTypeDetalle")}),
        {"dgiACKSobredefTypeCaratula", "Caratula",
         joined({answerHeading(), {required(number("CantidadCFE")), required(text("Tmst"))}})},
        {"dgiACKSobredefTypeDetalle",
         "Detalle",
         {required(text("Estado")), list("MotivosRechazo", "dgi_RechazoSobreType"),
          child("ParamConsulta", "dgiParamConsultaType")}},
        {"dgiParamConsultaType", "ParamConsultaType", {text("Token"), text("Fechahora")}},

        // What the authority answers of each CFE of an envelope.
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

        {"dgi_IdDoc_CompFisc", "IdDoc_CompFisc", {number("TipoCFE"), text("Serie"), number("Nro")}},
    };
    // The two sets of the authority's schemas name the same types with and without an underscore.
    constexpr std::pair<std::string_view, std::string_view> reasonTypes[] = {
        {"dgi_RechazoCFE_DGIType", "dgiRechazoCFE_DGIType"},
        {"dgi_RechazoCFE_PartesType", "dgiRechazoCFE_PartesType"},
        {"dgi_RechazoRepType", "dgiRechazoRepType"},
        {"dgi_RechazoSobreType", "dgiRechazoSobreType"},
        {"dgi_ObsCFCType", "dgiObsCFCType"},
    };
    for (const auto& [first, second] : reasonTypes) {
        classes.push_back({first, first.substr(std::string_view("dgi_").size()), reasons()});
        classes.push_back({second, first.substr(std::string_view("dgi_").size()), reasons()});
    }
    return classes;
}

} // namespace cfe::catalogue
