#include "pos/printout/printout.hpp"

#include "ground/core/decimal.hpp"
#include "ground/system/files.hpp"
#include "pos/till/lookups.hpp"
#include "shop/company/identity.hpp"

namespace pos {

report::Block logo(const report::Composer& page) {
    constexpr QSizeF millimetres(70, 24);
    return page.block().image(os::readWholeFile(os::locate("logotick.jpg")), millimetres);
}

report::Block copyNotice(const report::Composer& page) {
    return page.block()
        .centred("COPIA", report::Font{.size = 9, .bold = true})
        .text("El original pudo haberse impreso antes", report::Font{.bold = true});
}

QString customerNumber(int customer) {
    return Decimal(customer).format(0, tillNumbers);
}

QString customerCaption(Context& context, int customer) {
    return customerNumber(customer) + ' ' + customerName(context, customer);
}

QString userCaption(Context& context, int user) {
    return QString::number(user) + ' ' + company::userName(context, user);
}

void printWithNotice(Context& context, const report::Document& document, const QString& what) {
    context.person.showStatus("Imprimiendo...");
    report::print(context, document, {}, what);
    context.person.showStatus({});
}

} // namespace pos
