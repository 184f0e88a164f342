/*
 * Runs three supervisor screens over the till's database: a filtered audit trail, a panel for
 * typed SQL and a browser for one named table. A typed statement is trimmed and run by the
 * console; listingOf() turns its raw result into typed columns, which go to the screen or to a
 * destination that the operator picks. A refusal by the server passes through whyItFailed() into a
 * warning instead. The screens share no state: each builds its own controls, which live until its
 * panel or dialog ends.
 */
#include "pos/admin/tools/tools.hpp"

#include "ground/core/text.hpp"
#include "ground/export/screens/output.hpp"
#include "ground/ui/kit.hpp"
#include "ground/ui/server_waits.hpp"
#include "ground/ui/viewers/browse.hpp"
#include "pos/export/export_dialog.hpp"
#include "pos/till/till.hpp"
#include "schema/users.hpp"
#include "shop/viewers/sql_console.hpp"
#include "shop/viewers/tables.hpp"

#include <QRegularExpression>

#include <set>

namespace pos {
namespace {

/// What was typed, then "%" up to the width: the values that begin with it.
QString beginningWith(const QString& typed, int width) {
    // With a width of 5, "AB" becomes "AB%%%". Nothing typed gives only "%", which matches every
    // text, and a value that fills the width gets no "%" at all.
    QString pattern = text::withoutTrailingBlanks(typed);
    return pattern + QString(std::max(0, width - text::length(pattern)), u'%');
}

struct AuditLine {
    QDate day;
    QString time;
    QString workstation;
    QString text;
    QString user;
};

/// Only blanks: a line break or a tab that begins a statement stays.
QString withoutBlanksAround(const QString& statement) {
    // Both loops stop where the ends meet, so a statement of blanks alone comes out empty, which
    // runStatements() relies on to ignore it.
    qsizetype first = 0;
    qsizetype last = statement.size();
    while (first < last && statement[first] == u' ')
        ++first;
    while (last > first && statement[last - 1] == u' ')
        --last;
    return statement.mid(first, last - first);
}

/// The server's own words of a failure, without the driver's English that closes them.
QString whyItFailed(const db::Error& error) {
    // "ERROR: no such table;", a line break and "Error while executing the query" come out as "no
    // such table". The patterns are tied to the end and the start of the text, so the same words
    // in its middle stay.
    static const QRegularExpression driversTrailer(";?\\s*Error while (executing|preparing) the query\\.?$",
                                                   QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression serversLabel("^(ERROR|FATAL):\\s*");
    QString text = error.text();
    text.remove(driversTrailer).remove(serversLabel);
    text = text.trimmed();
    // "42703 (7)": the SQLSTATE, and the server's own number when it gives one.
    static const QRegularExpression stateAndNative(R"(^(\S+) \((\d+)\)$)");
    // A number in another form than the one above is quoted whole.
    QString code = "código " + error.number();
    if (const QRegularExpressionMatch both = stateAndNative.match(error.number()); both.hasMatch())
        code = "código " + both.captured(1) + ", número " + both.captured(2);
    return text.isEmpty() ? "La base de datos rechazó la sentencia (" + code + ")"
                          : "La base de datos rechazó la sentencia (" + code + "): " + text;
}

// The fewest decimals that show the number unchanged, up to 8: 1.25 changes when rounded to 0 or 1
// decimals but not to 2, so it gives 2.
int decimalsOf(const Value& value) {
    constexpr int most = 8;
    int decimals = 0;
    while (decimals < most && value.number().rounded(decimals) != value.number())
        ++decimals;
    return decimals;
}

} // namespace

// Goes over the result twice: first down each column, to settle its type, width and decimals from
// the values, then row by row to copy them. Nulls count for nothing, so a column without values
// stays text of width 1. Logical values go out as text as well.
listing::Listing listingOf(const db::RawResult& result) {
    listing::Listing rows;
    // A statement may select two columns of the same name; the listing gets them under names that
    // differ.
    const QStringList names = listing::distinctNames(result.columns);
    for (int index = 0; index < names.size(); ++index) {
        std::set<Value::Type> types;
        listing::Column column{names[index], Value::Type::Text, 1};
        for (const std::vector<Value>& row : result.rows) {
            const Value& cell = row[index];
            if (cell.isNull())
                continue;
            types.insert(cell.type());
            column.width = std::max(column.width, text::length(cell.toString()));
            // The longest fraction decides for the whole column: 7 and 1.25 give 2 decimals.
            if (cell.type() == Value::Type::Number)
                column.decimals = std::max(column.decimals.value_or(0), decimalsOf(cell));
        }
        // A column of mixed kinds goes out as text.
        if (types.size() == 1 && *types.begin() != Value::Type::Logical)
            column.type = *types.begin();
        // A mixed column may have gathered decimals from its numbers before it turned out to be
        // text.
        if (column.type != Value::Type::Number)
            column.decimals.reset();
        rows.addColumn(column);
    }
    for (const std::vector<Value>& row : result.rows)
        rows.appendRow(row);
    return rows;
}

void browseAuditTrail(Till& till) {
    ui::DateField since("Fecha >=", ui::Year::FourDigits);
    since.set(till.clock.today());
    ui::TextField from("Hora >=", 8);
    from.set("00:00");
    ui::TextField workstation("Puesto ::", 10);
    workstation.set(till.workstation);
    ui::TextField text("Texto  ::", 40);

    ui::List<AuditLine> list;
    // The filters are read by reference at each call, so a refresh takes what they hold then. They
    // are declared before the list and so outlive it.
    list.source([&](int limit) {
        // The left join keeps entries whose user code has no row in USUARI.
        db::Query query = till.db.from(KAUDTO).leftJoin(USUARI, USUARI.UsuaCod == KAUDTO.UsuaCod);
        // An empty date sets no lower bound. The time bounds each day of the result, not the first alone.
        if (!since.value().isNull())
            query.where(KAUDTO.kAudFecha >= since.value());
        // From the 3rd at 08:00, an entry of the 4th at 07:30 is left out too.
        query.where(KAUDTO.kAudHora >= from.value())
            .where(db::like(KAUDTO.kAudTexto, beginningWith(text.value(), KAUDTO.kAudTexto.width())))
            .where(db::like(KAUDTO.LogiWkSt, beginningWith(workstation.value(), KAUDTO.LogiWkSt.width())));
        std::vector<AuditLine> lines;
        for (const db::Row& row : query.orderBy(KAUDTO.kAudFecha, KAUDTO.kAudHora, KAUDTO.kAudId).limit(limit).all()) {
            lines.push_back({row[KAUDTO.kAudFecha], row[KAUDTO.kAudHora], row[KAUDTO.LogiWkSt], row[KAUDTO.kAudTexto],
                             row[USUARI.UsuaNom]});
        }
        return lines;
    });
    list.filters({&since, &from, &workstation, &text});
    list.column(" Fecha ", &AuditLine::day).fullYear();
    list.column(" Hora ", &AuditLine::time).width(8);
    list.column(" Puesto ", &AuditLine::workstation).width(10);
    list.column(" Evento ", &AuditLine::text).width(40);
    list.column(" Usuario ", &AuditLine::user).width(10).upperCase();

    ui::Panel panel(till, "kAudito");
    panel.setHeading("Auditoría general de POS");
    panel.content(ui::Column{ui::Form{ui::Row{since, from}, ui::Row{workstation, text}}, list});
    panel.key(ui::F2, "Salir de la grilla", [&] { panel.focus(since); });
    panel.hint(ui::F5, "Refrescar los datos");
    panel.run();
}

void runStatements(Till& till) {
    if (till.options.usesLocalTables())
        return till.person.tell("La ejecución de sentencias de SQL está implementada en la versión C/S", "Kav");
    // Declared before the waits, which hold a reference to it and so have to be destroyed first.
    viewers::SqlConsole console(till.db);
    // While a statement runs, the screen shows it busy, and what is typed meanwhile is dropped: an F5 would run the
    // statement again, an Enter would close its refusal unread, and keys typed on would run as another statement.
    const ui::ServerWaits waits(
        till.desk(), [&console](db::SlowAnswers* slowAnswers) { console.watchAnswers(slowAnswers); },
        ui::ServerWaits::Typed::Dropped);
    ui::MemoField statement("Sentencia a ejecutar", 500);
    statement.useFixedPitch();

    ui::Panel panel(till, "Consulta de SQL");
    const auto run = [&](bool toScreen) {
        // The trimmed text goes back into the field, so that the test for a select below looks at
        // the first character that is not a blank.
        statement.set(withoutBlanksAround(statement.value()));
        if (statement.value().isEmpty())
            return;
        db::RawResult result;
        try {
            // Masked before any destination: the screen, a file and the printer get the same.
            result = console.run(statement.value());
        } catch (const db::Error& error) {
            return till.person.warn(whyItFailed(error), panel.title());
        }
        // Rows are shown only for a statement that begins with "SELE", in capitals or not, and
        // that brought columns. Others end here, having run.
        if (!statement.value().left(4).toUpper().startsWith(u"SELE") || result.columns.isEmpty())
            return;
        // The destination is asked for after the statement has run, so giving up at this point
        // drops the rows but undoes nothing.
        const std::optional<listing::Destination> destination =
            toScreen ? std::optional(listing::Destination{listing::Format::Screen}) : askExportDestination(till);
        if (!destination)
            return;
        // Building the listing copies all the rows and may exhaust the memory. That is told in the
        // same form as a refusal, and the panel stays open with the statement.
        try {
            listing::sendListing(till, listingOf(result), *destination);
        } catch (const std::bad_alloc&) {
            till.person.warn(whyItFailed(viewers::SqlConsole::outOfMemory()), panel.title());
        }
    };
    panel.content(ui::Column{ui::Item(statement).withoutLabel().large(), ui::gap()});
    panel.setHeading("Sentencia a ejecutar");
    panel.key(ui::F5, "Ejecutar (pantalla)", [&] { run(true); });
    panel.key(ui::F8, "Ejecutar (exportar)", [&] { run(false); });
    panel.hint(ui::Esc, "Diálogo anterior");
    // Confirming the panel does the same as F5.
    panel.onConfirm([&] {
        run(true);
        return false;
    });
    panel.run();
}

void askTableToBrowse(Till& till) {
    ui::TextField name("Nombre de la tabla", 8);
    ui::Dialog dialog(till, "Modificar un archivo ( POS)");
    dialog.content(ui::Form{name});
    dialog.hintConfirmAndCancel();
    if (!dialog.run())
        return;
    const std::variant<viewers::TableToBrowse, QString> table = viewers::tableToBrowse(till, name.value());
    // The variant holds either the table or the words to warn with, so std::get() below cannot
    // throw.
    if (const auto* found = std::get_if<viewers::TableToBrowse>(&table))
        ui::browse(till, found->name, found->rows);
    else
        till.person.warn(std::get<QString>(table));
}

} // namespace pos
