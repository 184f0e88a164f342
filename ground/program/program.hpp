#pragma once
#include "ground/db/table.hpp"
#include "ground/ui/desk.hpp"

/// What both programs do before and after their own work.
namespace program {

inline constexpr const char* connectionFailed = "La conexión con el servidor ha fallado, es imposible continuar";

struct Definition {
    QString name;
    QString dataSource; ///< unless the setting `datasource` names another
    bool fullScreen = false;
    /// Runs with nobody at it, as a service: SIGTERM, SIGINT and SIGHUP end it whatever it shows or waits for (the
    /// body hears it from terminationAsked()), and the error that ends it closes by itself once it has been shown for
    /// Message::unattended; standard error says it too, for the log.
    bool unattended = false;
    /// What the program reads and writes: it refuses to start on a database that lacks any of their columns.
    std::span<const db::Table* const> tables;
    /// What `--help` prints.
    QString usage;
    /// Is given the program's first argument, or blank. Returns a message for each malformed line.
    std::function<QStringList(Settings&, const QString& path)> loadSettings;
    /// Returns false when the program could not do its work.
    std::function<bool(Context&)> body;
};

/// The whole of a `main`: makes the application and its desk, and runs the program there. Returns the exit status.
/// `--help` and `--version` only print; any other option of two dashes is refused. Those of one dash are Qt's own.
int run(int argc, char** argv, const Definition& definition);

/// Loads the settings, connects and runs the body. An error that nobody handled is shown, after its transaction has
/// been rolled back, and ends the program. False when it ended so, or the body failed.
bool runAt(ui::Desk& desk, const Definition& definition, const QString& settingsFile);

/// What a technician must see: on standard error, for the log, and until it is read, in a box where somebody works at
/// the program, and where nobody does, in the window for as long as it runs.
void warnUntilRead(ui::Desk& desk, const QString& warning, bool unattended);

/// Whether the system has asked an unattended program to end.
[[nodiscard]] bool terminationAsked();

/// The machine's network name, cut to the width that `LOGIN` gives it. The setting `workstation` overrides it, so
/// that several programs can share a machine.
QString workstationName(const Settings& settings);

} // namespace program
