#include "daemon/batch/refusal.hpp"
#include "daemon/ledger/journal.hpp"
#include "daemon/ledger/open_entries.hpp"
#include "ground/core/dates.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "shop/company/audit_trail.hpp"

#include <algorithm>

namespace noctar {
namespace {

constexpr int cents = 2;
/// What rounding to the cent may move a figure by.
constexpr Decimal halfACent = 0.005_dec;

using Values = LineValues;

struct Valued {
    Side side;
    Values values;
    /// How far rounding may have moved the values in pesos and in dollars from what the line stands for.
    KnownValue leeway;
};

Values valuesOfAmount(BatchMemory& memory, const JournalLine& line, int ownCurrency) {
    const auto in = [&](int currency) {
        return memory.convert(line.amount.abs(), line.currency, currency, line.rateDate);
    };
    const Decimal national = in(nationalCurrency);
    if (national.isZero())
        throw Refusal(
            QString("Sin cotización de la moneda %1 al %2").arg(line.currency).arg(dates::format(line.rateDate)));
    return {national, ownCurrency == nationalCurrency ? 0 : in(ownCurrency), in(dollarCurrency)};
}

Values valuesAsKnown(BatchMemory& memory, const KnownValue& known, QDate date, int ownCurrency) {
    if (known.national.isZero() && known.dollars.isZero())
        return {};
    Values values{.national = known.national.abs(), .dollars = known.dollars.abs()};
    if (ownCurrency == dollarCurrency && values.dollars > 0)
        values.own = values.dollars;
    else if (ownCurrency != nationalCurrency)
        values.own = memory.convert(values.national, nationalCurrency, ownCurrency, date);
    return values;
}

/// Before the lines are valued: each asks for its account's currency.
void readCurrencies(BatchMemory& memory, const std::vector<JournalLine>& lines) {
    std::vector<Decimal> accounts;
    for (const JournalLine& line : lines)
        accounts.push_back(line.account);
    memory.readCurrencies(accounts);
}

/// Each value of a line is rounded to the cent, and an amount was itself a figure to the cent of its currency, which
/// its document reckoned apart from the others (a net, the VAT on the nets, the total): half a cent for the value, and
/// half a cent of the amount's currency as worth in the value's.
KnownValue leewayOf(const JournalLine& line, const Values& unrounded) {
    KnownValue leeway{halfACent, halfACent};
    if (!line.value) {
        const Decimal perUnit = halfACent / line.amount.abs();
        leeway.national += unrounded.national * perUnit;
        leeway.dollars += unrounded.dollars * perUnit;
    }
    return leeway;
}

/// Empty for a line with nothing to post.
std::optional<Valued> valued(BatchMemory& memory, const JournalLine& line) {
    const KnownValue given = line.value.value_or(KnownValue{line.amount, 0});
    if (given.national.isZero() && given.dollars.isZero())
        return {};
    const int ownCurrency = memory.imputationCurrency(line.account);
    const Values values = line.value ? valuesAsKnown(memory, given, line.rateDate, ownCurrency)
                                     : valuesOfAmount(memory, line, ownCurrency);
    return Valued{given.national < 0 || given.dollars < 0 ? opposite(line.side) : line.side,
                  {values.national.rounded(cents), values.own.rounded(cents), values.dollars.rounded(cents)},
                  leewayOf(line, values)};
}

} // namespace

/// Posts the lines of one document to an entry that is open in memory.
class EntryPosting {
public:
    EntryPosting(OpenEntries& entries, BatchMemory& memory, const Entry& entry)
        : entries_(entries), memory_(memory), db_(memory.context.db), entry_(entry), open_(entries.open(memory, entry)),
          monthStart_(dates::firstOfMonth(entry.date)), monthEnd_(dates::lastOfMonth(entry.date)) {}

    /// Reads the stored lines that the document's lines may join, on both sides and in every folder of their accounts:
    /// one statement for the accounts that the batch has not read yet, where one for each account, side and folder was
    /// most of what the entry cost.
    void fetchJoinable(const std::vector<JournalLine>& lines) {
        std::vector<Decimal> accounts;
        for (const JournalLine& line : lines) {
            if (isJoinable(line) && std::ranges::find(open_.fetched, line.account) == open_.fetched.end() &&
                std::ranges::find(accounts, line.account) == accounts.end())
                accounts.push_back(line.account);
        }
        if (accounts.empty())
            return;
        for (db::Row& row : db_.from(LINAST)
                                .where(LINAST.Nro_asient == entry_.number && db::in(LINAST.Cod_imputa, accounts))
                                .forUpdate()
                                .all())
            entries_.lines_.push_back({entry_.number, std::move(row), true});
        open_.fetched.insert(open_.fetched.end(), accounts.begin(), accounts.end());
    }

    void post(const JournalLine& line, const Valued& amount) {
        const auto& [side, values, leeway] = amount;
        db::Row& header = open_.header;
        header.add(side == Side::Debit ? CABAST.Tmn_debe : CABAST.Tmn_haber, values.national);
        header.add(side == Side::Debit ? CABAST.Tda_debe : CABAST.Tda_haber, values.dollars);
        (side == Side::Debit ? open_.national.debit : open_.national.credit) += values.national;
        (side == Side::Debit ? open_.dollars.debit : open_.dollars.credit) += values.dollars;
        open_.national.leeway += leeway.national;
        open_.dollars.leeway += leeway.dollars;

        const bool complete = !line.account.isZero() && line.branch != 0;
        db::Row* row = isJoinable(line) ? equalLine(line, side) : nullptr;
        if (row)
            row->set(LINAST.Line_conce, "").set(LINAST.Asto_compr, "");
        else
            row = &newLine(line, side);
        row->add(LINAST.Imp_mn, values.national).add(LINAST.Imp_me, values.own).add(LINAST.Dol_ajusta, values.dollars);

        if (entry_.date < memory_.lockDate())
            audit(QString("Violación de Bloqueo Asto. %1 Lin. %2").arg(entry_.number).arg((*row)[LINAST.Nro_renglo]));
        if (complete)
            addToMonth(line, side, values);
        else
            audit(QString("Null A:%1 I:%2 F:%3 S:%4")
                      .arg(QString::number(entry_.number), text::number(line.account, 7, cents),
                           dates::format(entry_.date), QString::number(line.branch)));
    }

private:
    void audit(const QString& text) { company::recordEvent(memory_.context, company::currentUser, text); }

    /// A rate of another month is filed under the entry's own date.
    QDate quoteDate(const JournalLine& line) const {
        return dates::firstOfMonth(line.rateDate) == monthStart_ ? line.rateDate : entry_.date;
    }

    static bool isJoinable(const JournalLine& line) {
        return !line.account.isZero() && line.branch != 0 && line.summarised;
    }

    /// The first equal line in order of number, as the stored lines were read.
    db::Row* equalLine(const JournalLine& line, Side side) {
        const int folderNumber = line.folder ? line.folder->number : 0;
        const QDate quoted = quoteDate(line);
        const auto isEqual = [&](const db::Row& row) {
            return row[LINAST.Cod_imputa] == line.account && row[LINAST.Debe_haber] == side &&
                   row[LINAST.Fec_cotiza] == quoted && row[LINAST.RengSucu] == line.branch &&
                   row[LINAST.CarpNro] == folderNumber && (!line.folder || row[LINAST.CarpTipo] == line.folder->type) &&
                   row[LINAST.Cod_sector] == line.centre.sector && row[LINAST.Cod_seccio] == line.centre.section;
        };
        std::optional<std::size_t> first;
        for (std::size_t each = 0; each < entries_.lines_.size(); ++each) {
            const OpenEntries::Line& candidate = entries_.lines_[each];
            if (candidate.entry == entry_.number && isEqual(candidate.row) &&
                (!first || candidate.row[LINAST.Nro_renglo] < entries_.lines_[*first].row[LINAST.Nro_renglo]))
                first = each;
        }
        if (!first)
            return nullptr;
        entries_.keep(*first);
        return &entries_.lines_[*first].row;
    }

    /// Draws the next line number. The header's counter may be behind lines that other programs added.
    int nextLineNumber() {
        db::Row& header = open_.header;
        int last = header[CABAST.Cult_numer];
        if (!open_.numbered) {
            last = std::max(last, db_.from(LINAST).key(entry_.number).value(db::max(LINAST.Nro_renglo)));
            open_.numbered = true;
        }
        header.set(CABAST.Cult_numer, last + 1);
        return last + 1;
    }

    db::Row& newLine(const JournalLine& line, Side side) {
        const Folder folder = line.folder.value_or(Folder{});
        const int number = nextLineNumber();
        db::Row row(LINAST, {{LINAST.Nro_asient, entry_.number},
                             {LINAST.Nro_renglo, number},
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
                             {LINAST.FechaAsien, entry_.date}});
        entries_.lines_.push_back({entry_.number, std::move(row), false});
        return entries_.lines_.back().row;
    }

    void addToMonth(const JournalLine& line, Side side, const Values& values) {
        auto [month, added] = entries_.months_.try_emplace({line.account, monthEnd_, line.branch});
        if (added)
            month->second.entry = entry_.number;
        std::optional<Values>& sums = side == Side::Debit ? month->second.debit : month->second.credit;
        if (!sums)
            sums.emplace();
        sums->add(values);
    }

    OpenEntries& entries_;
    BatchMemory& memory_;
    db::Database& db_;
    Entry entry_;
    OpenEntries::Open& open_;
    // The entry's month, worked out once for the document's lines: the calendar's arithmetic takes a hundred
    // instructions or more for each of them, and each line asked for it twice or three times.
    QDate monthStart_;
    QDate monthEnd_;
};

namespace {

void insertOrRefuse(db::Database& db, db::Row& row, int entry) {
    if (!db.insert(row))
        throw Refusal(QString("Clave duplicada en %1, Asto. %2").arg(row.table().tableName()).arg(entry));
}

/// What adding a month's sums of an account to its row writes, and the row that it makes when there is none.
struct MonthWrite {
    std::vector<db::Assignment> increases;
    db::Row first;
    int entry; ///< for a refusal's text
};

MonthWrite monthWrite(const db::Row& key, int entry, const std::optional<Values>& debit,
                      const std::optional<Values>& credit) {
    MonthWrite write{.first = key, .entry = entry};
    const auto add = [&](const std::optional<Values>& sums, const db::Number& national, const db::Number& own,
                         const db::Number& dollars) {
        if (!sums)
            return;
        write.increases.insert(
            write.increases.end(),
            {{national, national + sums->national}, {own, own + sums->own}, {dollars, dollars + sums->dollars}});
        write.first.set(national, sums->national).set(own, sums->own).set(dollars, sums->dollars);
    };
    add(debit, COSAME.RubMnD, COSAME.RubMeD, COSAME.RubDaD);
    add(credit, COSAME.RubMnC, COSAME.RubMeC, COSAME.RubDaC);
    return write;
}

} // namespace

OpenEntries::Open& OpenEntries::open(BatchMemory& memory, const Entry& entry) {
    auto found = entries_.find(entry.number);
    if (found == entries_.end())
        found =
            entries_
                .emplace(entry.number,
                         Open{.entry = entry, .header = memory.context.db.findForUpdate(CABAST, entry.number).value()})
                .first;
    return found->second;
}

void OpenEntries::keepLocked(const Entry& entry, db::Row header) {
    entries_.try_emplace(entry.number, Open{.entry = entry, .header = std::move(header)});
}

void OpenEntries::post(BatchMemory& memory, const Entry& entry, const std::vector<JournalLine>& lines) {
    readCurrencies(memory, lines);
    // Valued first: a refusal leaves the entry as it was.
    std::vector<std::pair<const JournalLine*, Valued>> amounts;
    for (const JournalLine& line : lines)
        if (const auto amount = valued(memory, line))
            amounts.emplace_back(&line, *amount);
    EntryPosting posting(*this, memory, entry);
    posting.fetchJoinable(lines);
    for (const auto& [line, amount] : amounts)
        posting.post(*line, amount);
}

std::optional<int> OpenEntries::found(Journal journal, QDate date, int branch, int user) const {
    const auto number = found_.find({journal, date, branch, user});
    return number == found_.end() ? std::nullopt : std::optional(number->second);
}

void OpenEntries::remember(Journal journal, QDate date, int branch, int user, int number) {
    found_[{journal, date, branch, user}] = number;
}

std::optional<int> OpenEntries::lastLine(int number) const {
    const auto open = entries_.find(number);
    return open == entries_.end() ? std::nullopt : std::optional<int>(open->second.header[CABAST.Cult_numer]);
}

void OpenEntries::refuseUnbalanced() const {
    refuseUnbalanced(kept_ ? &kept_->entries : nullptr);
}

void OpenEntries::refuseUnbalanced(const std::map<int, Open>* before) const {
    for (const auto& [number, open] : entries_) {
        Sides national = open.national;
        Sides dollars = open.dollars;
        if (before) {
            if (const auto kept = before->find(number); kept != before->end()) {
                national = national.since(kept->second.national);
                dollars = dollars.since(kept->second.dollars);
            }
        }
        // The currency and the figures first: the audit trail keeps the first 80 characters of a refusal's row.
        const std::pair<const Sides&, QString> columns[] = {{national, "pesos"}, {dollars, "dólares"}};
        for (const auto& [sides, currency] : columns) {
            if ((sides.debit - sides.credit).abs() > sides.leeway)
                throw Refusal(QString("No balancea en %1: %2/%3 (asiento %4)")
                                  .arg(currency, sides.debit.format(cents, tillNumbers.ungrouped()),
                                       sides.credit.format(cents, tillNumbers.ungrouped()))
                                  .arg(number));
        }
    }
}

void OpenEntries::store(db::Database& db, std::span<db::Row* const> changed,
                        std::span<const db::Database::Update> more) {
    // Whatever road posted to them, no entry is written that does not balance.
    refuseUnbalanced(nullptr);
    std::vector<Line*> ordered;
    ordered.reserve(lines_.size());
    for (Line& line : lines_)
        ordered.push_back(&line);
    std::ranges::sort(ordered, {},
                      [](const Line* line) { return std::pair<int, int>(line->entry, line->row[LINAST.Nro_renglo]); });
    std::vector<db::Row*> updated;
    for (Line* line : ordered) {
        if (line->stored)
            updated.push_back(&line->row);
        else
            insertOrRefuse(db, line->row, line->entry);
    }
    for (auto& [number, open] : entries_)
        updated.push_back(&open.header);
    updated.insert(updated.end(), changed.begin(), changed.end());
    // The lines and headers, and the months' sums added to what is stored, in one statement on a server, where each
    // statement is a round trip; a month that has no row yet gets one.
    std::vector<MonthWrite> months;
    std::vector<db::Database::Update> increases;
    for (const auto& [key, sums] : months_) {
        months.push_back(monthWrite(
            db::Row(COSAME,
                    {{COSAME.Cod_imputa, key.account}, {COSAME.RubFecha, key.month}, {COSAME.SucuCod, key.branch}}),
            sums.entry, sums.debit, sums.credit));
        increases.push_back({db.from(COSAME).key(key.account, key.month, key.branch), months.back().increases});
    }
    increases.insert(increases.end(), more.begin(), more.end());
    const std::vector<int> increased = db.writeTogether({}, updated, increases);
    for (std::size_t month = 0; month < months.size(); ++month) {
        if (increased[month] == 0)
            insertOrRefuse(db, months[month].first, months[month].entry);
    }
    entries_.clear();
    lines_.clear();
    months_.clear();
    found_.clear();
}

void OpenEntries::keep(std::size_t line) {
    if (!kept_ || line >= kept_->lines ||
        std::ranges::find(kept_->changedLines, line, &std::pair<std::size_t, db::Row>::first) !=
            kept_->changedLines.end())
        return;
    kept_->changedLines.emplace_back(line, lines_[line].row);
}

OpenEntries::Savepoint::Savepoint(OpenEntries& entries) : entries_(entries) {
    entries.kept_.emplace(Kept{.entries = entries.entries_,
                               .months = entries.months_,
                               .found = entries.found_,
                               .lines = entries.lines_.size()});
}

OpenEntries::Savepoint::~Savepoint() {
    if (open_) {
        Kept& kept = *entries_.kept_;
        for (auto& [line, row] : kept.changedLines)
            entries_.lines_[line].row = std::move(row);
        entries_.lines_.erase(entries_.lines_.begin() + static_cast<std::ptrdiff_t>(kept.lines), entries_.lines_.end());
        entries_.entries_ = std::move(kept.entries);
        entries_.months_ = std::move(kept.months);
        entries_.found_ = std::move(kept.found);
    }
    entries_.kept_.reset();
}

void OpenEntries::Savepoint::commit() {
    entries_.refuseUnbalanced();
    open_ = false;
}

JournalLine JournalLine::posting(Decimal onAccount, Side onSide, Decimal forAmount) const {
    JournalLine line = *this;
    line.account = onAccount;
    line.side = onSide;
    line.amount = forAmount;
    return line;
}

void postLines(BatchMemory& memory, const Entry& entry, const std::vector<JournalLine>& lines) {
    memory.openEntries().post(memory, entry, lines);
}

KnownValue missingDebit(BatchMemory& memory, const std::vector<JournalLine>& lines) {
    readCurrencies(memory, lines);
    KnownValue missing;
    for (const JournalLine& line : lines) {
        if (const auto amount = valued(memory, line)) {
            const int sign = amount->side == Side::Credit ? 1 : -1;
            missing.national += sign * amount->values.national;
            missing.dollars += sign * amount->values.dollars;
        }
    }
    return missing;
}

std::vector<KnownValue> levellingParts(const KnownValue& missing) {
    std::vector<KnownValue> parts;
    if (!missing.national.isZero())
        parts.push_back({.national = missing.national});
    if (!missing.dollars.isZero())
        parts.push_back({.dollars = missing.dollars});
    return parts;
}

} // namespace noctar
