/*
 * Shows the lines of one profile and lets the cashier mark some and act on them. load() is the
 * centre: it reads the lines anew, works out the subtotal and closes the panel if none is left.
 * The actions collect the marked rows, hand copies to the functions that move or void, then
 * reload. Nothing about the outcome is returned, so the caller has to total the sale again.
 */
#include "pos/sale/financing/screens/profile_lines_screen.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/financing/profile_lines.hpp"
#include "pos/sale/financing/screens/prompts.hpp"
#include "pos/till/till.hpp"
#include "schema/credit_terms.hpp"
#include "shop/prices/currency.hpp"

namespace pos {
namespace {

using namespace ui::keys;

// The mark lives only in the list: rows built by load() start blank, so a finished action does not
// leave its marks behind.
struct MarkedLine : ListedLine {
    QString mark;
};

// Kinds without a word, such as gifts, show blank.
QString kindWord(const MarkedLine& row) {
    switch (row.line.kind) {
    case LineKind::Returned:
    case LineKind::ReturnedContainer: return "DEV";
    case LineKind::OutsideCollection: return "ENT";
    case LineKind::OrderCollection: return "COB";
    case LineKind::Sale: return "VEN";
    case LineKind::Referenced: return "VIN";
    default: return {};
    }
}

class ProfileLinesScreen {
public:
    ProfileLinesScreen(Till& till, const DocumentKey& sale, int profile, int policy)
        : till_(till), sale_(sale), profile_(profile), policy_(policy), panel_(till, "Modifica Plazos") {
        declareList();
        layOut();
        bindKeys();
    }

    // The first load comes before the panel opens, so a profile without lines never shows an empty
    // screen.
    void run() {
        list_.reload();
        if (!list_.empty())
            panel_.run();
    }

private:
    std::vector<MarkedLine> load() {
        const std::vector<ListedLine> lines = linesInProfile(till_, sale_, profile_);
        // Kept in a field because the total below the list reads it when drawn.
        subtotal_ = subtotalBeforePlan(till_, lines);
        if (lines.empty())
            panel_.close();
        std::vector<MarkedLine> rows;
        rows.reserve(lines.size());
        for (const ListedLine& line : lines)
            rows.push_back({line, {}});
        return rows;
    }

    void declareList() {
        list_.source([this] { return load(); });
        list_.keepOrder();
        list_
            .editable("", &MarkedLine::mark, mark_,
                      [this](MarkedLine& row) {
                          // One text field serves the whole column, so its value is copied to the
                          // row being edited.
                          row.mark = mark_.value();
                          return true;
                      })
            .width(2);
        list_.column("Producto", &MarkedLine::description).width(40).upperCase();
        list_.column("Cantidad", [](const MarkedLine& row) { return row.line.quantity; }).width(10).decimals(4);
        list_
            .column("Moneda",
                    [this](const MarkedLine& row) { return prices::currencySymbol(till_, row.line.currency); })
            .width(5);
        list_.column("* Precio", [](const MarkedLine& row) { return valueBeforePlan(row.line).unitAmount(); })
            .width(12);
        list_.column("Tipo", kindWord).width(4);
        list_.toneBy([](const MarkedLine& row) { return row.mark.isEmpty() ? ui::Tone::Normal : ui::Tone::Good; });
    }

    void layOut() {
        const QString name = till_.db.from(PERFIL).key(profile_).value(PERFIL.PlazDesc);
        // Reads the current subtotal whenever it is called, unlike the profile's name above, which
        // is looked up once.
        const auto subtotal = [this, symbol = prices::currencySymbol(till_, nationalCurrency)] {
            return QString(symbol + ' ' + panel_.amount(subtotal_));
        };
        panel_.setHeading("Modificar perfiles de vencimientos :");
        panel_.content(ui::Column{
            ui::label(QString("Productos en Perfil " + QString::number(profile_) + "  " + name)).large(),
            list_,
            ui::Row{
                ui::note("* Todos los productos IVA incluido\nEscriba una letra para seleccionar una línea.").stretch(),
                ui::total("SubTotal", subtotal).width(440)},
        });
    }

    void bindKeys() {
        // The policy here is what the move passes in: policy_ for F4, the default one for F6.
        const ProfilePrompt prompt = [this](int policy, const SaleLines& lines) {
            return askCommonProfile(till_, policy, lines);
        };
        // A cancelled pick skips the reload, so the marks stay for another try.
        panel_.key(F4, "Seleccionados a autorizado", [this, prompt] {
            if (moveLines(till_, sale_, marked(), policy_, prompt))
                list_.reloadKeepingRow();
        });
        panel_.key(F6, "Seleccionados a no autorizado", [this, prompt] {
            if (moveLinesByPermission(till_, sale_, marked(), prompt))
                list_.reloadKeepingRow();
        });
        // voidLines() may stop halfway and does not say so, hence the reload in any case.
        panel_.key(F8, "Anular línea", [this] {
            voidLines(till_, sale_, marked());
            list_.reloadKeepingRow();
        });
        panel_.key(F10, "Continuar", [this] { panel_.close(); });
    }

    // With nothing marked the result is empty, and the prompt then has no profile to offer.
    SaleLines marked() const {
        SaleLines lines;
        for (const MarkedLine& row : list_.records()) {
            if (!row.mark.isEmpty())
                lines.push_back(row.line);
        }
        return lines;
    }

    Till& till_;
    // A reference: the key must outlive the screen, which lasts only for the call below.
    const DocumentKey& sale_;
    int profile_;
    int policy_;
    Decimal subtotal_;
    ui::TextField mark_{"", 1, ui::Letters::Capitals};
    ui::List<MarkedLine> list_;
    ui::Panel panel_;
};

} // namespace

void showProfileLines(Till& till, const DocumentKey& sale, int profile, int policy) {
    ProfileLinesScreen(till, sale, profile, policy).run();
}

} // namespace pos
