/*
 * Maintains due-date profiles with their instalment lines, and adds up such lines for the form's
 * own checks. The payment mode chosen in the header decides where the number of instalments comes
 * from: the operator types it for a third party's documents, and otherwise it is the number of
 * lines. That number is set whenever the lines change and once more on leaving them, which is
 * refused until the percentages add up to 100.
 */
#include "backoffice/policies/policies.hpp"

#include "backoffice/prompts/terms.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/credit_terms.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/ledger.hpp"
#include "schema/payments.hpp"
#include "schema/receivables.hpp"

namespace backoffice {

// Lines of 30, 30 and 40 give 100 percent and 3 lines; no lines give 0 and 0. Nothing is judged
// here, so the same sum serves while the lines are still incomplete.
InstalmentTotals sumInstalmentLines(const std::vector<db::Row>& lines) {
    InstalmentTotals totals;
    for (const db::Row& line : lines)
        totals.percent += line[PLAZOS.PlazPorcen];
    totals.lines = static_cast<int>(lines.size());
    return totals;
}

namespace {

const std::vector<ui::ChoiceField::Option> yesOrNo{{"S", "Si"}, {"N", "No"}};

class ProfileForm {
public:
    ProfileForm(Office& office, int code) : office_(office) {
        declareProfile(code);
        declarePaymentMode();
        declareLines();
    }

    void edit() { forms::edit(form_, "TkPlazo"); }

private:
    void declareProfile(int code) {
        profile_.field("Perfil de Vencimientos", PERFIL.PlazCod).titled("Perfil de Vencimientos").atLeast(0);
        profile_.field("", PERFIL.PlazDesc, ui::Letters::AsTyped).beside();
        std::vector<ui::ChoiceField::Option> types;
        QStringList letters;
        // The options and the accepted letters come from the same loop, so they cannot differ. The
        // letter is the character value of the enumerator, and a new type has to be added to this
        // list before it can be chosen.
        for (const TermType type :
             {TermType::FromInvoiceDate, TermType::MonthEnd, TermType::FixedDay, TermType::ByClosing}) {
            letters << QChar(static_cast<char>(type));
            types.emplace_back(letters.back(), termTypeName(type));
        }
        profile_.choice("Tipo de Perfil Vencimientos", PERFIL.PlazTip, types)
            .titled("Tipo de Perfil Vencimientos")
            .oneOf(letters);
        if (code != 0)
            profile_.fix({code});
        profile_.onNew([this] {
            profile_.set(PERFIL.PlazTip, TermType::FromInvoiceDate);
            profile_.set(PERFIL.PlazDesFvs, true);
        });
        profile_.whenMissing(forms::messages::noSuch("Perfil de Vencimientos"));
        profile_.selectWith([this] { return pickProfile(office_); });
        // A folder refers to a profile through two columns, so it is declared once for each.
        profile_.usedBy("Carpeta", FOLDER.CarpPlaCPr);
        profile_.usedBy("Carpeta", FOLDER.CarpPlaCAc);
        profile_.usedBy("Vencimiento de Compra", CVENCI.CVencPlazC);
        profile_.usedBy("Vencim", VENCIM.VencPlazCo);
        profile_.usedBy("Deudor", DEUDOR.PlazCod);
        profile_.usedBy("Acreedor", ACREED.PlazCod);
        profile_.usedBy("Items de Política", POLITE.PlazCod);
        profile_.cascades("Perfil de Vencimientos");
    }

    // Looked up again at each call from the code in the header, so a change of payment mode counts
    // at once for the fields and lines that depend on it. A code that finds no mode gives a blank
    // row.
    db::Row paymentMode() const { return office_.db.findOrBlank(KMPAG, profile_[PERFIL.MPagCod]); }
    bool byThirdParty() const { return paymentMode()[KMPAG.MPagTipo] == MediumType::ThirdParty; }

    /// One of the payment mode's own values, which the profile only shows; `blank` until a mode is found.
    forms::Entry& showOfMode(const QString& label, const db::Column& column,
                             std::vector<ui::ChoiceField::Option> options, const QString& blank) {
        // `blank` is copied into the function because it ends with this call, while the function
        // runs later. `column` is held by reference, so it must be one that outlives the form, as
        // the schema's columns passed below are.
        return profile_.shown(std::make_unique<ui::ChoiceField>(label, options), column,
                              [this, &column, blank]() -> Value {
                                  const std::optional<db::Row> mode = office_.db.find(KMPAG, profile_[PERFIL.MPagCod]);
                                  return mode ? mode->value(column) : Value(blank);
                              });
    }

    void declarePaymentMode() {
        profile_.field("Modo de Pago", PERFIL.MPagCod).refersTo(KMPAG, "kMPag").prompt([this] {
            return pickPaymentMode(office_);
        });
        profile_.lookup("", KMPAG.MPagDesc, PERFIL.MPagCod).inCapitals();
        showOfMode("Modalidad de Pago", KMPAG.MPagTipo,
                   {{"A", "Abierta"}, {"C", "Documentada de la Casa"}, {"T", "Documentada de Terceros"}}, "A");
        // Only a third party's documents say how many instalments there are; otherwise the lines do.
        profile_.field<ui::NumberField>(PERFIL.MPagCuot, "Cuotas", 2, 0).beside().openWhen([this] {
            return byThirdParty();
        });
        // These come from the payment mode and not from the profile, so choosing another mode is
        // the way to change them here.
        showOfMode("Abre Documentos", KMPAG.MPagAbre, yesOrNo, "S");
        showOfMode("Abre Vencimientos", KMPAG.MPagVenc, yesOrNo, "S").beside();
        profile_.choice("Anula Promoc. Generales", PERFIL.PlazDesFvs, yesOrNo);
        profile_.field("% Bonif.", PERFIL.PlazBoniPc).beside();
        profile_.field("% Mora mn", PERFIL.PlazMoraPc);
        profile_.field("% Mora u$s", PERFIL.PlazMoraDo).beside();
        profile_.field("Gracia", PERFIL.PlazGracia).beside();
        profile_.field("Obs", PERFIL.PlazObs, ui::Letters::AsTyped);
    }

    void declareLines() {
        form_.holdWrites();
        lines_.whenMissing(forms::messages::noSuch("Plazos"));
        lines_.field("Días de Plazo", PLAZOS.PlazDias).titled("Días de Plazo").atLeast(0).adjust([this] {
            // A third party's documents fall due as they say; a stored line keeps the days it is stored under.
            if (lines_.mode() == forms::Mode::Insert && byThirdParty())
                lines_.set(PLAZOS.PlazDias, 0);
        });
        // With at least 1 on each line and exactly 100 in all, a finished profile cannot have more
        // than 100 lines.
        lines_.field("% de Importe a Vencer", PLAZOS.PlazPorcen)
            .titled("Porcentaje de Importe a Vencer")
            .between(1, 100);
        // The house's instalments are its lines, and the header counts them as they are entered.
        lines_.onRowsChanged([this] {
            if (!byThirdParty())
                profile_.set(PERFIL.MPagCuot, sumInstalmentLines(lines_.rows()).lines);
        });
        // The sum must be exact: 33, 33 and 33 make 99 and are refused, while 33, 33 and 34 pass.
        // A profile without lines adds up to 0 and is refused too.
        lines_.onLeave([this] {
            const InstalmentTotals totals = sumInstalmentLines(lines_.rows());
            if (totals.percent != 100)
                return form_.refuse("Los Porcentajes Deben Sumar 100");
            // Counted again because the payment mode may have changed since the last line did.
            // Lines entered under a third party's mode left the header's number alone, and it must
            // follow them once the mode is the house's.
            if (!byThirdParty())
                profile_.set(PERFIL.MPagCuot, totals.lines);
            return true;
        });
    }

    // `form_` needs `office_`, and the two references point into `form_`, so they are declared in
    // this order.
    Office& office_;
    forms::Form form_{office_, "Perfiles de Vencimientos", PERFIL, {.newAfterInsert = true}};
    forms::Level& profile_ = form_.top();
    forms::Grid& lines_ = profile_.grid(PLAZOS);
};

} // namespace

void profilesForm(Office& office, int profile) {
    ProfileForm(office, profile).edit();
}

} // namespace backoffice
