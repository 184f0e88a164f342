#include "backoffice/families/rules/imputations.hpp"

#include "ground/db/database.hpp"
#include "schema/prices.hpp"
#include "schema/products.hpp"

namespace backoffice {

Decimal automaticImputation(Context& context, AutomaticItem item) {
    constexpr int conceptsInUse = 0;
    return context.db.from(CONAUT)
        .where(CONAUT.Con_pre == conceptsInUse && CONAUT.ConNroPant == item)
        .value(CONAUT.Cod_imputa);
}

namespace {

/// "Modifica Producto", the product in 15 places, "Lista" and the list in 6.
QString progress(qint64 product, int list) {
    return "Modifica Producto " + QString::number(product).rightJustified(15) + " Lista " +
           QString::number(list).rightJustified(6);
}

} // namespace

int moveSalesImputation(Context& context, const ImputationMove& move, const std::function<bool()>& cancelled) {
    constexpr int noButton = 1;
    const Answer answer = context.person.show({"Modifica Imputación en Listas de Precios", "Modifica Imputación",
                                               Message::Tone::Warning, Message::Buttons::YesNoCancel, noButton});
    int moved = 0;
    if (answer == Answer::Yes) {
        // The keys are read first, so that each row is written on its own and nothing is held while the person is
        // asked whether to go on.
        const std::vector<qint64> products =
            context.db.from(PRODUC)
                .where(PRODUC.Cod_famili == move.family && PRODUC.SFamCod == move.subfamily)
                .orderBy(PRODUC.Cod_prod)
                .values(PRODUC.Cod_prod);
        bool stopped = false;
        for (auto product = products.begin(); product != products.end() && !stopped; ++product) {
            const std::vector<int> lists = context.db.from(PRODPR)
                                               .where(PRODPR.Cod_prod == *product && PRODPR.Lista_impu == move.from)
                                               .orderBy(PRODPR.Cod_lista)
                                               .values(PRODPR.Cod_lista);
            for (auto list = lists.begin(); list != lists.end() && !stopped; ++list) {
                context.person.showStatus(progress(*product, *list));
                // Only a row that still holds the old imputation moves: another person may have changed it since.
                db::Transaction transaction(context.db);
                moved += context.db.from(PRODPR)
                             .where(PRODPR.Cod_prod == *product && PRODPR.Cod_lista == *list &&
                                    PRODPR.Lista_impu == move.from)
                             .update({{PRODPR.Lista_impu, move.to}});
                transaction.commit();
                stopped = cancelled();
            }
            stopped = stopped || cancelled();
        }
    }
    context.person.showStatus({});
    return moved;
}

} // namespace backoffice
