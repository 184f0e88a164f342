#include "ground/expression/expression.hpp"

#include <gtest/gtest.h>

namespace {

std::optional<Value> valueOf(const QString& name, expression::Arguments arguments) {
    if (name == "fecha")
        return QDate(2024, 2, 27);
    if (name == "nunca")
        return QDate();
    if (name == "kventa1.kvenprecio")
        return 28.215_dec;
    if (name == "_ivas" && arguments.size() == 2)
        return arguments[0].number() * 10 + arguments[1].number();
    return std::nullopt;
}

const expression::Scope scope{.today = QDate(2024, 3, 1), .valueOf = valueOf};

TEST(Expression, HoldsWhatIsTrue) {
    for (const QString truth : {
             "fecha + 3 = date() and 3 + fecha == today() and date() - fecha = 3 and date() - 3 = fecha",
             "FECHA<DATE().AND..NOT.EMPTY(fecha).and.fecha>date()-30.and..T.",
             "empty(nunca + 5) and nunca < fecha and year(nunca) = 0 and month(fecha) * 100 + day(fecha) = 227",
             "1 + 2 * 3 = 7 and (1 + 2) * 3 = 9 and 8 - 2 - 1 = 5 and -6 / -4 = 1.5 and 0.1 + 0.2 = 0.3",
             "true or false and false",
             "not 1 > 2 and 1 <> 2 and 1 != 2 and 1 <= 1 and 1 >= 1",
             "(true or 1 / 0 = 1) and !(false and unknown) and iif(true, 1, 1 / 0) = 1",
             "_ivas[2, 3] = 23 and round(kventa1.kvenprecio, 2) = 28.22 and abs(-2) = 2",
             "'[' + str(kventa1.kvenprecio, 7, 2) + ']' = '[  28,22]' and dtoc(fecha) = \"27/02/24\"",
             "upper(alltrim(' ñu ')) = 'ÑU  ' and substr('TICKAB', 5, 9) = 'AB' and 'a' <> 'A'",
             "padl('7', 3) + padr('abcd', 2) + padr('', 1) + '.' = '  7ab .'",
         }) {
        EXPECT_TRUE(expression::holds(truth, scope)) << qPrintable(truth);
        EXPECT_EQ(expression::evaluate(QString("not (%1)").arg(truth), scope), Value(false)) << qPrintable(truth);
    }
}

TEST(Expression, YieldsNothingForWhatItCannotEvaluate) {
    const QStringList faulty{"",
                             "fecha >",
                             "true or (",
                             "1 2",
                             "1 < 2 < 3",
                             "'open",
                             "_ivas[1, 2)",
                             "fecha; drop",
                             "run('ls')",
                             "fecha > 5",
                             "fecha + fecha",
                             "fecha - nunca",
                             "fecha + 99999999999999999999",
                             "fecha + 3000001",
                             "fecha - 200000",
                             "fecha + 3000000 > date()",
                             "true and 1",
                             "1 / 0",
                             "year()",
                             "padl('', 999999999)",
                             QString(5000, '(')};
    for (const QString& text : faulty)
        EXPECT_FALSE(expression::evaluate(text, scope)) << qPrintable(text);
    EXPECT_FALSE(expression::holds(u"fecha", scope));
}

} // namespace
