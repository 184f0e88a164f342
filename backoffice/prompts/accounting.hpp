#pragma once
#include "backoffice/office/office.hpp"
#include "ground/ui/forms/model/level.hpp"
#include "ground/ui/model/fields.hpp"

// Each prompt gives the key of the row chosen, or nothing when the operator leaves it.
namespace backoffice {

/// Picks a tax code.
std::optional<int> pickTaxCode(Office& office);
/// Picks a price list, of sales or of purchases.
std::optional<int> pickPriceList(Office& office);
/// Picks a creditor.
std::optional<int> pickCreditor(Office& office);
/// Picks a folder type.
std::optional<QString> pickFolderType(Office& office);
/// Picks an account of the chart; the list is read once a filter has been passed.
std::optional<int> pickChartAccount(Office& office);
/// Picks a group account: one whose code is a multiple of 1000.
std::optional<int> pickGroupAccount(Office& office);

/// Asks where to start looking and then picks an imputation from one of the two account lists.
std::optional<Decimal> pickImputationCode(Office& office);

struct AccountSearch {
    int fromAccount = 0;
    Decimal fromImputation;
    QString name; ///< how the account's name begins
};

/// Picks an imputation from a list in the order of the accounts; 0 when none is chosen.
Decimal pickImputationByAccount(Office& office, const AccountSearch& search);
/// Picks an imputation from a list in the order of the imputations; 0 when none is chosen.
Decimal pickImputationInOrder(Office& office, const AccountSearch& search);

/// An account's code with a comma after each of its levels: 1,1,01,02,003.
QString accountCode(int account);
/// A group account's code is a multiple of it: its last three digits are 0.
inline constexpr int accountsInAGroup = 1000;
/// Whether the account groups others, rather than taking postings.
inline bool isGroupAccount(int account) {
    return account % accountsInAGroup == 0;
}

/// Takes an account's code and shows it by levels.
class AccountField : public ui::NumberField {
public:
    explicit AccountField(QString label);
    QString shownText(NumberStyle) const override { return accountCode(integer()); }
};

/// The words with which an imputation's field refuses a code: one that names no imputation, one whose account is
/// missing, and one out of range.
struct ImputationWords {
    QString imputation;
    QString account;
    QString title;
};

/// An imputation in `column`, typed or picked, beside the account that it names and that account's name.
forms::Entry& imputationField(Office& office, forms::Level& level, const db::Number& column,
                              const ImputationWords& words);

} // namespace backoffice
