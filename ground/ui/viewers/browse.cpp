/*
 * Lists a statement's rows in a panel whose columns are made at run time from the names in the
 * result. The list holds pointers into `result.rows` and each column reads its cell by index, so
 * `result` must stay alive and unchanged until `panel.run()` returns.
 */
#include "ground/ui/viewers/browse.hpp"

#include "ground/ui/kit.hpp"

#include <algorithm>

namespace ui {
namespace {

using Cells = const std::vector<Value>*;

/// The most decimals that any number of the column has.
int decimalsIn(const db::RawResult& result, int column) {
    constexpr int most = 8;
    int decimals = 0;
    for (const std::vector<Value>& row : result.rows) {
        // `decimals` carries over from row to row and only grows: 1.5 takes it to 1, 2.25 to 2,
        // and a later 3 leaves it at 2.
        while (decimals < most && row[column].number().rounded(decimals) != row[column].number())
            ++decimals;
    }
    return decimals;
}

} // namespace

void browse(Context& context, const QString& title, const db::RawResult& result, const std::vector<int>& decimals) {
    List<Cells> list;
    list.source([&] {
        std::vector<Cells> rows;
        for (const std::vector<Value>& row : result.rows)
            rows.push_back(&row);
        return rows;
    });
    for (int index = 0; index < result.columns.size(); ++index) {
        const auto isNumber = [index](const std::vector<Value>& row) {
            return row[index].type() == Value::Type::Number;
        };
        ListColumn& column = list.column(result.columns[index], [index](Cells row) { return (*row)[index]; });
        // One numeric cell is enough to format the whole column as numbers; `decimals`, unless
        // empty, needs an entry for that index.
        if (std::ranges::any_of(result.rows, isNumber))
            column.decimals(decimals.empty() ? decimalsIn(result, index) : decimals[index]).grouped(false).alignRight();
    }

    Panel panel(context, title);
    panel.content(list);
    panel.hint(Left, "Columnas anteriores");
    panel.hint(Right, "Columnas siguientes");
    panel.hint(Esc, "Cerrar");
    panel.run();
}

} // namespace ui
