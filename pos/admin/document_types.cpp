/*
 * Edits the sale document types on a form with a grid of CAETIPO records inside, and offers a
 * prompt that picks a type and series of the current branch. `editDocumentTypes` uses that same
 * prompt for selection, but keeps just the type code from the joined text. The two agree on the
 * column widths: the code fills `VDTiTip.width()` characters and the series comes after it.
 */
#include "pos/admin/document_types.hpp"

#include "ground/core/text.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/prompt.hpp"
#include "schema/numbering.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

void declareRanges(forms::Grid& ranges) {
    ranges.setTitle("CAE");
    ranges.band("Vigencia");
    ranges.field("Desde", CAETIPO.CAETDFch).titled("CAE Tipo DFch");
    ranges.field("Hasta", CAETIPO.CAETHFch).titled("CAE Tipo HFch");
    ranges.band("Rango");
    ranges.field("Serie", CAETIPO.CAETSerie);
    ranges.field("Inicial", CAETIPO.CAETInicio);
    ranges.field("Final", CAETIPO.CAETFinal);
    ranges.field("Ult. Num.", CAETIPO.CAETUltNum);
    ranges.band("");
    ranges.field("Nro. CAE por Tipo", CAETIPO.CAETNro);
}

std::optional<QString> chooseType(Context& context) {
    const std::optional<QString> chosen = pickBranchDocumentType(context);
    // With widths of 5 and 2, "ABC  A " is cut to "ABC  " and trimmed to "ABC"; a `nullopt` from
    // the prompt is passed on.
    return chosen ? std::optional(text::withoutTrailingBlanks(chosen->left(VDTIPO.VDTiTip.width()))) : std::nullopt;
}

} // namespace

void editDocumentTypes(Context& context) {
    forms::Form form(context, "Tipos de Comprobantes Ventas", VDTIPO);
    forms::Level& type = form.top();
    type.field("Tipo de Comprobante", VDTIPO.VDTiTip);
    type.field("Descripción", VDTIPO.VDTiDes, ui::Letters::AsTyped).beside();
    type.field("Tipo de Comprobante DGI", VDTIPO.VDocuDGI).withoutSign();
    type.field("Contingencia", VDTIPO.VDocuContD).withoutSign().beside();
    type.field("Preferencia de Via", VDTIPO.VDTiGCI, ui::Letters::AsTyped).beside();
    type.selectWith([&] { return chooseType(context); });
    type.refusesDeletion("No se Puede Suprimir Tipos");
    type.beforeWrite([&] {
        // This only warns: the lambda returns true for a code starting with T too, so it doesn't
        // hold back the write.
        if (type[VDTIPO.VDTiTip].startsWith('T'))
            context.person.warn("La Información de Trasiegos Debe Ingresarse en Stock", form.title());
        return true;
    });
    declareRanges(type.grid(CAETIPO));

    forms::FormWindow window(form, "TVDTipo");
    window.closeOnEscape();
    window.edit();
}

std::optional<QString> pickBranchDocumentType(Context& context) {
    forms::Prompt prompt(context, "Selección Tipo de Comprobante", "WSelTdoc", VTSUC);
    // Starts from the branch's own VTSUC rows, so a type is offered here only if the current
    // branch has one; the join brings in its description.
    prompt.query()
        .join(VDTIPO, VDTIPO.VDTiTip == VTSUC.VDTiTip)
        .where(VTSUC.SucuCod == company::currentBranch(context));
    prompt.column("Tipo", VTSUC.VDTiTip).upperCase();
    prompt.column("Serie", VTSUC.VDTiSerie).upperCase();
    prompt.column("Descripción", VDTIPO.VDTiDes);
    prompt.column("Ultimo Número Generado", VTSUC.VDTiLast);
    const auto backToTheForm = [&] {
        prompt.close();
        return false;
    };
    prompt.onAdd(backToTheForm, "Agregar");
    if (!prompt.choose())
        return std::nullopt;
    const auto padded = [&](const db::Text& column) {
        // Both parts are padded to the full column width, so the series starts at a fixed
        // position; with no chosen row the result is all blanks and not `nullopt`.
        return text::leftAligned(prompt.chosen() ? (*prompt.chosen())[column] : QString(), column.width());
    };
    return padded(VTSUC.VDTiTip) + padded(VTSUC.VDTiSerie);
}

} // namespace pos
