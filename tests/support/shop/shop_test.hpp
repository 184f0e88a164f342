#pragma once
#include "tests/support/database_test.hpp"
#include "tools/shop/shop.hpp"

/// The users of the test shop. Each logs in with the password `staff::password`.
namespace staff {
inline constexpr int supervisor = 1; ///< "SUPER": every mode that has a key; grants everything, but not to himself
inline constexpr int cashier = 2;    ///< "CAJERA"
inline constexpr int vendor = 3;     ///< "VENDEDOR"
inline constexpr const char* password = "CLAVE";
} // namespace staff

/// A test in a shop that is ready to sell and has nothing on its shelves: `seed::addEssentials`, a certificate, the
/// staff and the free workstation "CAJA1". Today the dollar is at 40 (buying 39, selling 41) and the indexed unit at 6.
/// Amounts round to cents, and documents are numbered from 1 in the series "AA".
class ShopTest : public DatabaseTest {
protected:
    ShopTest();

    const seed::Shop shop{context};
};
