/*
 * Shows the supervisor's two promotion panels: a console that lists the branch's promotions with
 * their stock, and the awards of the one selected there. Each list has a source function that is
 * given a row limit and queries the database, so a reload shows the current state. The console
 * switches between promotions in force and those switched off by flipping one flag that its
 * source, its key label and its actions share.
 */
#include "pos/sale/promotions/screens/promotion_screens.hpp"

#include "ground/db/database.hpp"
#include "ground/ui/kit.hpp"
#include "pos/sale/promotions/prize_promotions.hpp"
#include "shop/company/identity.hpp"

namespace pos {
namespace {

// One row of the console, with its values worked out beforehand so that the columns can point at
// plain members.
struct ListedPromotion {
    int number = 0;
    QString description;
    QString kind;
    int prizes = 0;
    int awarded = 0;
    int left = 0;
    QString active;
};

std::vector<ListedPromotion> listPromotions(Context& context, int branch, bool inForce, int limit) {
    db::Query promotions =
        inForce ? promotionsInForce(context, branch, context.clock.today()) : promotionsSwitchedOff(context, branch);
    std::vector<ListedPromotion> listed;
    for (const db::Row& row : promotions.limit(limit).all()) {
        // The totals take a query for each promotion listed, so the limit also bounds the number
        // of queries.
        const PrizeTotals totals = prizeTotalsOf(context, row[PROPOS.PromNro]);
        listed.push_back({row[PROPOS.PromNro], row[PROPOS.PromDes], prizeKindName(row[PROPOS.PromTipo]), totals.prizes,
                          totals.awarded, totals.left(), inForce ? "S" : "N"});
    }
    return listed;
}

} // namespace

void showPrizePromotions(Context& context) {
    const int branch = company::currentIdentity(context).branch;
    // The lambdas below capture this flag by reference, so a change to it shows in the next load
    // and in the label of F3.
    bool inForce = true;

    ui::List<ListedPromotion> list;
    list.source([&](int limit) { return listPromotions(context, branch, inForce, limit); });
    list.column("Promoción", &ListedPromotion::number).width(6);
    list.column("Descripción", &ListedPromotion::description).width(30).upperCase();
    list.column("Tipo", &ListedPromotion::kind).width(12);
    list.column("Premios", &ListedPromotion::prizes).width(5);
    list.column("Asignados", &ListedPromotion::awarded).width(5);
    list.column("Restan", &ListedPromotion::left).width(5);
    list.column("Activa", &ListedPromotion::active).width(1);

    const ui::Action refresh = [&] { list.reload(); };
    const ui::Action switchList = [&] {
        // The flag must flip before the reload, or the same list would be read again.
        inForce = !inForce;
        list.reload();
    };
    const ui::Action showAwards = [&] {
        // The empty test comes first, because current() is dereferenced after it. A number of 0 is
        // the default of a row that holds no promotion.
        if (list.empty() || list.current()->number == 0)
            context.person.warn("Debe seleccionar una promoción");
        else
            listAwards(context, list.current()->number);
    };
    // The label names the list that the key leads to, not the one on show: with those in force
    // listed, it offers the inactive ones. It is a function so that it can follow the flag.
    const auto otherList = [&] { return QString(inForce ? "Promociones inactivas" : "Promociones activas"); };

    ui::Panel panel(context, "Consola de promociones");
    panel.content(ui::Column{list});
    panel.key(ui::F3, otherList, switchList);
    panel.key(ui::F5, "Refrescar los datos", refresh);
    panel.key(ui::F6, "Ver premios otorgados", showAwards);
    panel.hint(ui::Esc, "Salir");
    panel.menu("Acciones", ui::alt('A'),
               {{"Activas/Inactivas", switchList}, {"Refrescar", refresh}, {"Premios otorgados", showAwards}});
    // The actions refer to locals of this function, so nothing may keep them after it returns.
    panel.run();
}

void listAwards(Context& context, int promotion) {
    ui::TextField type("Premios otorgados a la venta Tipo =", PRAPOS.PromDTip);
    ui::NumberField number("Número =", PRAPOS.PromDNro);

    ui::List<db::Row> list;
    list.source([&](int limit) {
        // The fields are read at each load. While the number is blank or 0 the list covers all the
        // promotion's sales, even if a type is typed in.
        return awardsOf(context, promotion, {type.value(), number.value().toInt()}).limit(limit).all();
    });
    list.column("#", PRAPOS.PromLin);
    list.column("Premio", PREPOS.PromLiDes).upperCase();
    // For an accrual promotion this column shows a family code, since its award rows store that in
    // place of a count.
    list.column("Cantidad", PRAPOS.PromLiCant);
    list.column("Tipo", PRAPOS.PromDTip).upperCase();
    list.column("Número", PRAPOS.PromDNro);
    list.column("Importe", PRAPOS.PromLiReal).grouped(false);
    list.filters({&type, &number});

    ui::Panel panel(context, "Premios otorgados de promoción");
    panel.content(ui::Column{ui::Row{type, number}, list});
    panel.key(ui::F2, "Salir de la grilla", [&] { panel.focus(type); });
    panel.key(ui::F5, "Refrescar los datos", [&] { list.reload(); });
    panel.hint(ui::Esc, "Salir");
    // The cursor starts in the list although the filter fields stand above it; F2 goes to them.
    panel.focus(list);
    panel.run();
}

} // namespace pos
