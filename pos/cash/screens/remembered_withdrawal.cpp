#include "pos/cash/screens/remembered_withdrawal.hpp"

namespace pos {
namespace {

// A slip is a line "SESSION SUPERVISOR CURRENCY AMOUNT TOTAL SLIP" followed by the words of its note
// (`wordsOf(PrintoutNote)`). A file written before the slips were noted one by one holds a single line, up to TOTAL,
// that stands for both slips of its withdrawal, either of which may have come out.
constexpr int slipsOfAWithdrawal = 2;
constexpr int figures = 5;

QString lineOf(const RememberedSlip& slip) {
    return (QStringList{slip.session, QString::number(slip.supervisor), QString::number(slip.withdrawal.currency),
                        slip.withdrawal.amount.toString(), slip.totalAfter.toString(), QString::number(slip.slip)} +
            wordsOf(slip.note))
        .join(' ');
}

/// The slips that a line tells of: none when it does not hold a withdrawal's figures, both as ones that may have come
/// out when it holds nothing after them.
std::vector<RememberedSlip> slipsIn(const QStringList& words) {
    const std::optional<Decimal> amount = Decimal::parse(words.value(3).toStdString());
    const std::optional<Decimal> after = Decimal::parse(words.value(4).toStdString());
    if (words.size() < figures || !amount || !after)
        return {};
    const RememberedSlip withdrawal{.session = words[0],
                                    .supervisor = words[1].toInt(),
                                    .withdrawal = {words[2].toInt(), *amount},
                                    .totalAfter = *after};
    std::vector<RememberedSlip> slips;
    bool numbered = false;
    const int slip = words.value(figures).toInt(&numbered);
    if (words.size() > figures && numbered && slip >= 1 && slip <= slipsOfAWithdrawal) {
        slips.push_back(withdrawal);
        slips.back().slip = slip;
        slips.back().note = noteIn(words.mid(figures + 1));
        return slips;
    }
    for (int each = 1; each <= slipsOfAWithdrawal; ++each) {
        slips.push_back(withdrawal);
        slips.back().slip = each;
        slips.back().note.sent = true;
    }
    return slips;
}

std::vector<RememberedSlip> readSlips(const StateFile& file) {
    std::vector<RememberedSlip> slips;
    for (const QStringList& words : file.lines())
        std::ranges::move(slipsIn(words), std::back_inserter(slips));
    // What the line cut short said of its slip is not known: it may have been handed over.
    if (const std::optional<QStringList> torn = file.tornLine()) {
        std::vector<RememberedSlip> cut = slipsIn(torn->mid(0, figures));
        const QString slip = QString::number(torn->value(figures).toInt());
        if (torn->size() > figures && torn->value(figures) == slip)
            std::erase_if(cut, [&](const RememberedSlip& each) { return QString::number(each.slip) != slip; });
        std::ranges::move(cut, std::back_inserter(slips));
    }
    return slips;
}

/// A slip is known by its withdrawal and its number.
QString keyOf(const RememberedSlip& slip) {
    return QStringList{slip.session, QString::number(slip.withdrawal.currency), slip.totalAfter.toString(),
                       QString::number(slip.slip)}
        .join(' ');
}

using Slips = PrintoutLines<RememberedSlip, readSlips, lineOf, keyOf>;
using SlipsFile = PrintoutFile<Slips>;

} // namespace

StateFile withdrawalsFile(const Context& context) {
    return {context, Remembered::Withdrawal};
}

bool rememberSlips(const StateFile& file, const std::vector<RememberedSlip>& slips) {
    return SlipsFile(file).change([&](std::vector<RememberedSlip>& remembered) {
        for (const RememberedSlip& slip : slips) {
            std::erase_if(remembered, [&](const RememberedSlip& each) { return Slips::key(each) == Slips::key(slip); });
            remembered.push_back(slip);
        }
        return true;
    });
}

std::vector<RememberedSlip> recallSlips(const StateFile& file) {
    return SlipsFile(file).recall();
}

bool changeNote(const StateFile& file, const RememberedSlip& slip, const std::function<void(PrintoutNote&)>& change) {
    return SlipsFile(file).changeNote(slip, change);
}

void forgetSlip(const StateFile& file, const RememberedSlip& slip) {
    SlipsFile(file).forget(slip);
}

void forgetWithdrawal(const StateFile& file, const RememberedSlip& slip) {
    SlipsFile(file).change([&](std::vector<RememberedSlip>& slips) {
        return std::erase_if(slips, [&](const RememberedSlip& each) { return each.isOfTheSameAs(slip); }) > 0;
    });
}

} // namespace pos
