/*
 * Fills a till's settings in layers and reads back those that need more than a plain test.
 * loadTillSettings stores the presets, lets the file override them, and has completeSettings fill
 * what is still empty. That order matters, because the fallbacks depend on a dbms that the file
 * may have changed.
 */
#include "pos/till/options.hpp"

#include <QFileInfo>

#include <array>

namespace pos {
namespace {

struct Preset {
    const char* key;
    const char* value;
};

/// The file overrides these, even with an empty value. Some are read only by print templates.
constexpr auto presets = std::to_array<Preset>({
    {"dbms", "C/S"},
    {"scanner", "COM1"},
    {"impresora", "COM2"},
    {"ErrorMonLista", "S"},
    {"SoloCotDia", "S"},
    {"Promociones", "C"},
    {"ImprimePromo", "N"},
    {"TTLPedis", "-1"},
    {"ImpOCOBs", "N"},
    {"IgnorarCeros", "N"},
    {"IgnorarVerif", "N"},
    {"PrecioCero", "N"},
    {"CodigoAlternativo", "S"},
    {"VentaPendiente", "S"},
});

// A key with one value for each answer of usesLocalTables: askform becomes N with local tables and
// S without.
struct Fallback {
    const char* key;
    const char* localTables;
    const char* clientServer;
};

/// For the keys that the file leaves empty.
constexpr auto fallbacks = std::to_array<Fallback>({
    {"seguridad", "I", ""},
    {"devoprompt", "S", ""},
    {"askform", "N", "S"},
    {"intervenir", "N", "S"},
    {"CobrDeHoy", "N", "S"},
    {"PermSupDisc", "N", "S"},
    {"controlPago", "", "S"},
    {"devoControl", "", "S"},
    {"infoExtra", "", "S"},
    {"levaDevo", "", "S"},
    {"TopeCupones", "10", "10"},
    {"cajaSupervisor", "S", "S"},
});

} // namespace

CashPolicy TillOptions::cashPolicy() const {
    if (isOn("cajaSupervisor"))
        return CashPolicy::PerCashier;
    // completeSettings turns an empty cajaSupervisor into S, so after loading, Other takes a value
    // such as N.
    return store_.is("cajaSupervisor", "C") ? CashPolicy::Central : CashPolicy::Other;
}

std::optional<bool> TillOptions::backToLoginAfterSale() const {
    return isEmpty("volver") ? std::nullopt : std::optional(isOn("volver"));
}

std::optional<int> TillOptions::orderLifeDays() const {
    constexpr int week = 7;
    const int days = smallNumber("TTLPedis");
    // The preset -1 gives no limit. An empty value reads as 0 and so gives 7 days, while 3 gives
    // 3.
    if (days < 0)
        return std::nullopt;
    return days == 0 ? week : days;
}

int TillOptions::mostCouponsPerPrize() const {
    return std::max(1, smallNumber("TopeCupones"));
}

qint64 TillOptions::wholeNumber(const QString& key, int digits) const {
    const Decimal number = Decimal::leading(store_.getLocals(key));
    // Checked before the conversion, so that nothing is cut: the 9 digits of smallNumber fit an
    // int, and the default 18 fit a qint64.
    if (!number.fitsDigits(digits))
        throw Settings::Error("El valor de " + key + " es demasiado grande");
    return number.toInt64();
}

void presetSettings(Settings& settings) {
    for (const Preset& preset : presets)
        settings.setLocals(preset.key, preset.value);
}

void completeSettings(Settings& settings) {
    const bool localTables = TillOptions(settings).usesLocalTables();
    for (const Fallback& fallback : fallbacks)
        settings.setDefault(fallback.key, localTables ? fallback.localTables : fallback.clientServer);
    // Stored with setLocals and not setDefault, so it replaces whatever the file gave.
    settings.setLocals("ultform", "0");
    // A till knows its user by the workstation, even when it shares its file with a daemon that does not.
    settings.setLocals("ploginw", "0");
}

QStringList loadTillSettings(Settings& settings, const QString& path) {
    presetSettings(settings);
    // Malformed lines do not stop the loading: their messages are kept for the caller while the
    // fallbacks are still filled in.
    QStringList malformed = settings.loadLocals(QFileInfo(path).isFile() ? path : "kavpos.ini");
    completeSettings(settings);
    return malformed;
}

} // namespace pos
