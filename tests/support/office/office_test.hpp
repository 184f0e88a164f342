#pragma once
#include "backoffice/registry.hpp"
#include "ground/ui/kit.hpp"
#include "tests/support/database_test.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

/// An empty database and a clerk at the back office's desk.
class OfficeTest : public DatabaseTest {
protected:
    /// Starts a module of the registry and sees its screen.
    ScriptedOperator& opens(const QString& module, const QString& title, Step step = {}) {
        return clerk.starts([this, module] { office.open(module); }, step).sees(title, step);
    }

    /// The stored rows in key order, each as these columns joined by " | ".
    template <class... Columns>
    QStringList stored(const db::Table& table, const Columns&... columns) {
        QStringList lines;
        for (const db::Row& row : db.from(table).orderByKey().all())
            lines << QStringList{row.value(columns).toString()...}.join(" | ");
        return lines;
    }

    ui::Desk desk{(ensureApplication(), clock), "Noctar", tillNumbers};
    backoffice::Modules modules = backoffice::modules();
    backoffice::Office office{Context{db, clock, settings, desk, printer, random, "OFICINA"}, modules};
    ScriptedOperator clerk{desk, clock, &db};
};
