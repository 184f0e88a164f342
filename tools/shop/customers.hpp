#pragma once
#include "schema/credit_terms.hpp"
#include "schema/customers.hpp"
#include "schema/payments.hpp"
#include "tools/shop/builder.hpp"

namespace seed {

using ::generalPublic;
using ::quickSaleAccounts;

/// The policy of new accounts: it offers cash and nothing else.
inline constexpr int cashPolicy = 1;

// Where the shop is, and where new customers live.
inline constexpr int uruguay = 1;
inline constexpr int montevideo = 1; ///< both the department and the locality

struct CustomerBuilder : Builder<CustomerBuilder> {
    using Builder::Builder;

    /// A company.
    CustomerBuilder& rut(const QString& number);
    /// A person. The number has no check digit.
    CustomerBuilder& identityCard(const QString& number);
    CustomerBuilder& address(const QString& street) { return set(DEUDOR.Dir_deudor, street); }
    CustomerBuilder& priceList(int list) { return set(DEUDOR.Cod_lista, list); }
    CustomerBuilder& policy(int code) { return set(DEUDOR.PoliCod, code); }
    /// The global credit, and a window that is wholly unused.
    CustomerBuilder& credit(Amount global, Amount window);
    CustomerBuilder& authorises(int person, const QString& name, int identityCard = 0);
};

struct ProfileBuilder : Builder<ProfileBuilder> {
    using Builder::Builder;

    ProfileBuilder& medium(int code) { return set(PERFIL.MPagCod, code); }
    /// Adds an instalment.
    ProfileBuilder& due(int days, Amount percent);
    /// So many instalments, 30 days apart; the last takes the odd cents.
    ProfileBuilder& monthly(int instalments);
};

struct Terms {
    bool suggested = false;
    Decimal discount;
    Decimal surcharge;
};

struct PolicyBuilder : Builder<PolicyBuilder> {
    using Builder::Builder;

    /// Allows a profile in pesos and dollars for every subfamily that exists by now.
    PolicyBuilder& offers(int profile, const Terms& terms = {});
};

/// Customer accounts and the terms on which they buy.
struct Customers : virtual Area {
    /// A new customer has no document and no credit, and buys from the peso list under `cashPolicy`.
    CustomerBuilder customer(int account, const QString& name = {}) const;
    CustomerBuilder publicAccount(int account) const { return customer(account, "PUBLICO EN GENERAL"); }

    /// A payment medium, paid with a kind of paper. Only house credit opens due dates.
    RowBuilder medium(int code, const QString& name, MediumType type, const QString& paper = {}) const;
    /// A new profile counts its days from the invoice date.
    ProfileBuilder profile(int code, const QString& name = {}) const;
    PolicyBuilder policy(int code, const QString& name = {}) const;
};

} // namespace seed
