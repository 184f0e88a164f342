#include "daemon/books/refusal.hpp"
#include "daemon/ledger/journal.hpp"
#include "shared/company/audit_trail.hpp"
#include "shared/core/dates.hpp"
#include "shared/core/text.hpp"
#include "shared/db/database.hpp"

#include <algorithm>

namespace noctar {
namespace {

constexpr int cents = 2;

/// The three values that a stored line carries, none negative.
struct Values {
    Decimal national;
    Decimal own; ///< in the account's currency; 0 when that is the national one
    Decimal dollars;

    void add(const Values& more) {
        national += more.national;
        own += more.own;
        dollars += more.dollars;
    }
};

struct Valued {
    Side side;
    Values values;
};

Values valuesOfAmount(Books& books, const JournalLine& line, int ownCurrency) {
    const auto in = [&](int currency) {
        return books.convert(line.amount.abs(), line.currency, currency, line.rateDate);
    };
    const Decimal national = in(nationalCurrency);
    if (national.isZero())
        throw Refusal(
            QString("Sin cotización de la moneda %1 al %2").arg(line.currency).arg(dates::format(line.rateDate)));
    return {national, ownCurrency == nationalCurrency ? 0 : in(ownCurrency), in(dollarCurrency)};
}

Values valuesAsKnown(Books& books, const KnownValue& known, QDate date, int ownCurrency) {
    if (known.national.isZero())
        return {};
    Values values{.national = known.national.abs(), .dollars = known.dollars.abs()};
    if (ownCurrency == dollarCurrency && values.dollars > 0)
        values.own = values.dollars;
    else if (ownCurrency != nationalCurrency)
        values.own = books.convert(values.national, nationalCurrency, ownCurrency, date);
    return values;
}

/// Empty for a line with nothing to post.
std::optional<Valued> valued(Books& books, const JournalLine& line) {
    const KnownValue given = line.value.value_or(KnownValue{line.amount, 0});
    if (given.national.isZero() && given.dollars.isZero())
        return {};
    const int ownCurrency = books.pgetmone(line.account);
    const Values values =
        line.value ? valuesAsKnown(books, given, line.rateDate, ownCurrency) : valuesOfAmount(books, line, ownCurrency);
    return Valued{given.national < 0 || given.dollars < 0 ? opposite(line.side) : line.side,
                  {values.national.rounded(cents), values.own.rounded(cents), values.dollars.rounded(cents)}};
}

/// Gathers the lines of one document in memory, so that each row that they touch is read and written once.
class EntryWriter {
public:
    EntryWriter(Books& books, const Entry& entry)
        : books_(books), db_(books.context.db), entry_(entry),
          header_(db_.findForUpdate(CABAST, entry.number).value()) {}

    /// Fetches the stored lines that the document's lines may join, on both sides and in every folder of their
    /// accounts: one statement, where one for each account, side and folder was most of what the entry cost.
    void fetchJoinable(const std::vector<JournalLine>& lines) {
        std::vector<Decimal> accounts;
        for (const JournalLine& line : lines) {
            if (isJoinable(line) && std::ranges::find(accounts, line.account) == accounts.end())
                accounts.push_back(line.account);
        }
        if (accounts.empty())
            return;
        stored_ = db_.from(LINAST)
                      .where(LINAST.Nro_asient == entry_.number && db::in(LINAST.Cod_imputa, accounts))
                      .orderBy(LINAST.Nro_renglo)
                      .forUpdate()
                      .all();
    }

    void post(const JournalLine& line, const Valued& amount) {
        const auto& [side, values] = amount;
        header_.add(side == Side::Debit ? CABAST.Tmn_debe : CABAST.Tmn_haber, values.national);
        header_.add(side == Side::Debit ? CABAST.Tda_debe : CABAST.Tda_haber, values.dollars);

        const bool complete = !line.account.isZero() && line.branch != 0;
        db::Row* row = isJoinable(line) ? equalLine(line, side) : nullptr;
        if (row)
            row->set(LINAST.Line_conce, "").set(LINAST.Asto_compr, "");
        else
            row = &newLine(line, side);
        row->add(LINAST.Imp_mn, values.national).add(LINAST.Imp_me, values.own).add(LINAST.Dol_ajusta, values.dollars);

        if (entry_.date < books_.pfecbloq())
            audit(QString("Violación de Bloqueo Asto. %1 Lin. %2").arg(entry_.number).arg((*row)[LINAST.Nro_renglo]));
        if (complete)
            monthly_[{line.account, line.branch, side}].add(values);
        else
            audit(QString("Null A:%1 I:%2 F:%3 S:%4")
                      .arg(QString::number(entry_.number), text::number(line.account, 7, cents),
                           dates::format(entry_.date), QString::number(line.branch)));
    }

    void store() {
        for (db::Row& row : stored_)
            db_.update(row);
        for (db::Row& row : added_)
            insertOrRefuse(row);
        for (const auto& [key, values] : monthly_)
            addToMonth(key, values);
        db_.update(header_);
    }

private:
    struct MonthlyKey {
        Decimal account;
        int branch;
        Side side;

        auto operator<=>(const MonthlyKey&) const = default;
    };

    void audit(const QString& text) { company::paudit(books_.context, company::currentUser, text); }

    /// A rate of another month is filed under the entry's own date.
    QDate quoteDate(const JournalLine& line) const {
        return dates::firstOfMonth(line.rateDate) == dates::firstOfMonth(entry_.date) ? line.rateDate : entry_.date;
    }

    static bool isJoinable(const JournalLine& line) {
        return !line.account.isZero() && line.branch != 0 && line.summarised;
    }

    db::Row* equalLine(const JournalLine& line, Side side) {
        const int folderNumber = line.folder ? line.folder->number : 0;
        const QDate quoted = quoteDate(line);
        const auto isEqual = [&](const db::Row& row) {
            return row[LINAST.Cod_imputa] == line.account && row[LINAST.Debe_haber] == side &&
                   row[LINAST.Fec_cotiza] == quoted && row[LINAST.RengSucu] == line.branch &&
                   row[LINAST.CarpNro] == folderNumber && (!line.folder || row[LINAST.CarpTipo] == line.folder->type) &&
                   row[LINAST.Cod_sector] == line.centre.sector && row[LINAST.Cod_seccio] == line.centre.section;
        };
        for (std::vector<db::Row>* rows : {&stored_, &added_})
            if (const auto found = std::ranges::find_if(*rows, isEqual); found != rows->end())
                return &*found;
        return nullptr;
    }

    /// Draws the next line number. The header's counter may be behind lines that other programs added.
    int psumras() {
        int last = header_[CABAST.Cult_numer];
        if (added_.empty())
            last = std::max(last, db_.from(LINAST).key(entry_.number).value(db::max(LINAST.Nro_renglo)));
        header_.set(CABAST.Cult_numer, last + 1);
        return last + 1;
    }

    db::Row& newLine(const JournalLine& line, Side side) {
        const Folder folder = line.folder.value_or(Folder{});
        return added_.emplace_back(db::Row(LINAST, {{LINAST.Nro_asient, entry_.number},
                                                    {LINAST.Nro_renglo, psumras()},
                                                    {LINAST.Cod_imputa, line.account},
                                                    {LINAST.Debe_haber, side},
                                                    {LINAST.Fec_cotiza, quoteDate(line)},
                                                    {LINAST.Line_conce, line.caption},
                                                    {LINAST.Asto_compr, line.reference},
                                                    {LINAST.RengSucu, line.branch},
                                                    {LINAST.SinCotAuto, 1},
                                                    {LINAST.CarpTipo, folder.type},
                                                    {LINAST.CarpNro, folder.number},
                                                    {LINAST.Cod_sector, line.centre.sector},
                                                    {LINAST.Cod_seccio, line.centre.section},
                                                    {LINAST.FechaAsien, entry_.date}}));
    }

    void addToMonth(const MonthlyKey& key, const Values& values) {
        const bool debit = key.side == Side::Debit;
        const db::Number& national = debit ? COSAME.RubMnD : COSAME.RubMnC;
        const db::Number& own = debit ? COSAME.RubMeD : COSAME.RubMeC;
        const db::Number& dollars = debit ? COSAME.RubDaD : COSAME.RubDaC;
        const QDate month = dates::lastOfMonth(entry_.date);
        const int increased = db_.from(COSAME)
                                  .key(key.account, month, key.branch)
                                  .update({{national, national + values.national},
                                           {own, own + values.own},
                                           {dollars, dollars + values.dollars}});
        if (increased > 0)
            return;
        db::Row first(COSAME, {{COSAME.Cod_imputa, key.account},
                               {COSAME.RubFecha, month},
                               {COSAME.SucuCod, key.branch},
                               {national, values.national},
                               {own, values.own},
                               {dollars, values.dollars}});
        insertOrRefuse(first);
    }

    void insertOrRefuse(db::Row& row) {
        if (!db_.insert(row))
            throw Refusal(QString("Clave duplicada en %1, Asto. %2").arg(row.table().tableName()).arg(entry_.number));
    }

    Books& books_;
    db::Database& db_;
    Entry entry_;
    db::Row header_;
    std::vector<db::Row> stored_; ///< those that `fetchJoinable` found
    std::vector<db::Row> added_;
    std::map<MonthlyKey, Values> monthly_;
};

} // namespace

JournalLine JournalLine::posting(Decimal onAccount, Side onSide, Decimal forAmount) const {
    JournalLine line = *this;
    line.account = onAccount;
    line.side = onSide;
    line.amount = forAmount;
    return line;
}

void pgrlinew(Books& books, const Entry& entry, const std::vector<JournalLine>& lines) {
    db::Transaction transaction(books.context.db);
    EntryWriter writer(books, entry);
    writer.fetchJoinable(lines);
    for (const JournalLine& line : lines)
        if (const auto amount = valued(books, line))
            writer.post(line, *amount);
    writer.store();
    transaction.commit();
}

Decimal missingDebit(Books& books, const std::vector<JournalLine>& lines) {
    Decimal missing;
    for (const JournalLine& line : lines)
        if (const auto amount = valued(books, line))
            missing += amount->side == Side::Credit ? amount->values.national : -amount->values.national;
    return missing;
}

} // namespace noctar
