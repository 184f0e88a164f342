/*
 * Maintains commercial policies in a form of three nested parts: the policy, its scopes, and a
 * grid of the terms in each scope. The constructor declares the parts from the top down, and
 * `edit` then adds the commands and runs the window. Copying terms goes round the form: it takes
 * the keys on the screen, writes to the database through copyMissingTerms and reloads the form to
 * show the result.
 */
#include "backoffice/policies/policies.hpp"

#include "backoffice/prompts/catalogue.hpp"
#include "backoffice/prompts/terms.hpp"
#include "ground/ui/forms/form_window.hpp"
#include "ground/ui/forms/model/messages.hpp"
#include "schema/credit_terms.hpp"
#include "schema/creditors.hpp"
#include "schema/customers.hpp"
#include "schema/money.hpp"
#include "schema/products.hpp"

namespace backoffice {
namespace {

class PolicyForm {
public:
    PolicyForm(Office& office, int code) : office_(office) {
        declarePolicy(code);
        declareScope();
        declareTerms();
    }

    void edit() {
        forms::FormWindow window(form_, "TPoliti");
        window.command({"Copiar desde", "Copiar desde", {}, [this] { copyTerms(); }});
        // No default policy is defined anywhere, so generating one only reads again what is stored.
        window.command({"Generar", "Genera Política por Defecto", {}, [this] { form_.reload(); }});
        window.edit();
    }

private:
    void declarePolicy(int code) {
        policy_.field("Política", POLITI.PoliCod).titled("Código de Politica").atLeast(0);
        policy_.field("", POLITI.PoliDes).beside();
        policy_.field("Status", POLITI.PoliStatus);
        if (code != 0)
            policy_.fix({code});
        policy_.whenMissing(forms::messages::noSuch("Política"));
        policy_.selectWith([this] { return pickPolicy(office_); });
        policy_.usedBy("Deudor", DEUDOR.PoliCod);
        policy_.usedBy("Acreedor", ACREED.PoliCod);
        policy_.usedBy("Subfamilia en Política", POLMSF.PoliCod);
    }

    void declareScope() {
        scope_.field("Moneda", POLMSF.PoliMoneda)
            .refersTo(MONEDA, "PoliMone")
            .titled("PoliMoneda")
            .atLeast(0)
            .prompt([this] { return pickCurrency(office_); });
        scope_.lookup("", MONEDA.Nom_moneda, POLMSF.PoliMoneda).inCapitals();
        scope_.field("Familia", POLMSF.Cod_famili)
            .refersTo(FAMILI, "Familia")
            .titled("Familia")
            .atLeast(0)
            .prompt([this] { return pickFamily(office_); });
        scope_.lookup("", FAMILI.Des_famili, POLMSF.Cod_famili).inCapitals();
        // A subfamily is looked up by family and code together, where the other fields here refer
        // to a table by one code. Both the check and the prompt read the family on the screen, so
        // the family field comes first.
        scope_.field("Sub Familia", POLMSF.SFamCod)
            .require(
                [this] {
                    return office_.db.find(SUBFAM, scope_[POLMSF.Cod_famili], scope_[POLMSF.SFamCod]).has_value();
                },
                forms::messages::noSuch("SubFamilia"))
            .prompt([this] { return pickSubfamily(office_, scope_[POLMSF.Cod_famili]); });
        scope_.lookup("", SUBFAM.SFamDesc, POLMSF.Cod_famili, POLMSF.SFamCod).inCapitals();
        scope_.cascades("Subfamilia en Política");
        scope_.positionsEachColumn();
    }

    void declareTerms() {
        terms_.whenMissing(forms::messages::noSuch("Items de Política"));
        terms_.field("Perfil", POLITE.PlazCod)
            .refersTo(PERFIL, "Perfil de Vencimientos")
            .titled("Perfil de Vencimientos")
            .atLeast(0)
            .prompt([this] { return pickProfile(office_); });
        constexpr int longestTypeName = 16;
        // The text shown is the name of the profile's type, worked out from the profile on the
        // line, and not the column named here. A code that finds no profile goes through a blank
        // row.
        terms_.shown(std::make_unique<ui::TextField>("Tipo", longestTypeName), PERFIL.PlazDesc, [this] {
            return termTypeName(office_.db.findOrBlank(PERFIL, terms_[POLITE.PlazCod])[PERFIL.PlazTip]);
        });
        terms_.lookup("Descripción", PERFIL.PlazDesc, POLITE.PlazCod);
        terms_.field("Sug?", POLITE.PlazSug);
        terms_.field("Descuento", POLITE.PlazDesF);
        terms_.field("Recargo", POLITE.PlazRecF);
        terms_.field("Com.x Venta", POLITE.SFamVPct);
        terms_.field("Com.x Cobranza", POLITE.SFamCPct);
    }

    /// Gives the scope on the screen the terms of another subfamily.
    void copyTerms() {
        // The target is whatever scope is on the screen. Subfamily 0 means that there is none to
        // fill, and the operator is not asked for a source.
        const FamilySubfamily target{scope_[POLMSF.Cod_famili], scope_[POLMSF.SFamCod]};
        if (target.subfamily == 0)
            return;
        // Leaving the prompt keeps the earlier source. After a copy from 3/12 into 3/14, moving to
        // 3/15 and leaving the prompt copies from 3/12 again. Before any choice the source is 0/0,
        // which the next check refuses.
        if (const std::optional<FamilySubfamily> chosen = pickFamilyAndSubfamily(office_))
            source_ = *chosen;
        // copyMissingTerms would give 0 without a word for a scope copied onto itself, so the
        // refusal is made here, where the operator sees it.
        if (source_.subfamily <= 0 || source_ == target) {
            form_.refuse("Debe Elegirse una familia-Subfamilia Válida para Copiar");
            return;
        }
        // Source comes before target. Both have the same type, so swapping them would still
        // compile and would copy the other way.
        copyMissingTerms(office_, {policy_[POLITI.PoliCod], scope_[POLMSF.PoliMoneda], source_, target});
        form_.reload();
    }

    // The order of these members matters: `form_` is built from `office_`, and each part below is
    // a reference into the one before it.
    Office& office_;
    forms::Form form_{office_, "Politicas Comerciales", POLITI, {.newAfterInsert = true}};
    forms::Level& policy_ = form_.top();
    forms::Level& scope_ = policy_.level(POLMSF);
    forms::Grid& terms_ = scope_.grid(POLITE);
    FamilySubfamily source_; ///< what the last copy was made from, offered again by the next
};

} // namespace

void policiesForm(Office& office, int policy) {
    PolicyForm(office, policy).edit();
}

} // namespace backoffice
