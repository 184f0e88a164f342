#pragma once
#include "ground/db/table.hpp"
#include "schema/document_key.hpp"

/// Where a sale document stands. Everything from Confirmed up counts as confirmed.
enum class SaleStatus {
    OrderWaiting = -4, ///< an order, container return or collection order that a till may pick up
    Pending = -3,      ///< finished and waiting for its payment
    Voided = -2,
    Recorded = -1, ///< stored but not finished; also a collection order made collectable again
    Confirmed = 0, ///< handed over to the daemon
    PickedUp = 1,  ///< an order taken into a sale
    Posted = 2,    ///< turned into back-office documents
};

/// A change of a sale document's status that the tills or the daemon make.
struct StatusMove {
    SaleStatus from;
    SaleStatus to;

    constexpr bool operator==(const StatusMove&) const = default;
};

/// Every move that a sale document's status may make; each is written only where the status still is `from`, so that
/// one that another program made first is an ordinary result. A collection order is given a status outside, any below
/// Confirmed, and goes back to it when its collection is taken back.
inline constexpr StatusMove saleStatusMoves[] = {
    {SaleStatus::Recorded, SaleStatus::Pending},       // a ticket finished: it and its documents wait for the payment
    {SaleStatus::Recorded, SaleStatus::OrderWaiting},  // an order finished, by a program that records it so
    {SaleStatus::Confirmed, SaleStatus::OrderWaiting}, // an order finished as the tills record it, or a collection
                                                       // order given back
    {SaleStatus::Pending, SaleStatus::Confirmed},      // a ticket and its documents paid, or a collection order taken
    {SaleStatus::Pending, SaleStatus::Voided},         // a ticket voided before its payment
    {SaleStatus::Recorded, SaleStatus::Voided},        // a ticket that its till left unfinished, voided at its login
    {SaleStatus::Confirmed, SaleStatus::Pending},      // a payment corrected, or a collection order given back
    {SaleStatus::Confirmed, SaleStatus::Posted},       // posted by the daemon
    {SaleStatus::OrderWaiting, SaleStatus::PickedUp},  // an order, or a collection order, taken into a sale
    {SaleStatus::Pending, SaleStatus::PickedUp},       // a collection order taken into a sale, from each open status
    {SaleStatus::Voided, SaleStatus::PickedUp},        //
    {SaleStatus::Recorded, SaleStatus::PickedUp},      //
    {SaleStatus::OrderWaiting, SaleStatus::Confirmed}, // a collection order taken to be collected
    {SaleStatus::Voided, SaleStatus::Confirmed},       //
    {SaleStatus::Recorded, SaleStatus::Confirmed},     //
    {SaleStatus::Confirmed, SaleStatus::Voided},       // a collection order given back, to the status that it had
    {SaleStatus::Confirmed, SaleStatus::Recorded},     //
    {SaleStatus::PickedUp, SaleStatus::OrderWaiting},  //
    {SaleStatus::PickedUp, SaleStatus::Pending},       //
    {SaleStatus::PickedUp, SaleStatus::Voided},        //
    {SaleStatus::PickedUp, SaleStatus::Recorded},      //
};

constexpr bool isAllowedMove(StatusMove move) {
    for (const StatusMove allowed : saleStatusMoves) {
        if (allowed == move)
            return true;
    }
    return false;
}

enum class LineKind : char {
    Blank = ' ', ///< holds nothing but a reference
    Sale = 'V',
    Voided = 'A',
    OutsideCollection = 'C', ///< money collected on behalf of another entity
    OrderCollection = 'I',   ///< pays the collection order named in kvenasotip and kvenasonro
    Referenced = 'M',        ///< a product sold with a reference read from its barcode
    Rounding = 'R',
    Gift = 'X',
    ReturnedContainer = 'E', ///< this and the next two come only from rows written by other programs
    Returned = 'D',
    Omitted = 'O',
};

enum class SigningState { Unsigned = 0, Signed = 1 };

/// The due-date profile of a line that is paid at the till, outside any financing.
inline constexpr int cashProfile = 999;

namespace schema {

/// The header of every document of the tills: tickets, orders, container returns, collection orders, the fiscal
/// documents of a ticket, void records and cash closes.
struct Sales : db::Table {
    constexpr Sales() : Table("KVENTA") {}
    db::Text kventip{this, "kventip", 7, db::Key}; ///< the type code, unpadded, followed by the series
    db::Integer kvennro{this, "kvennro", 7, db::Key};
    db::Integer Nro_deudor{this, "Nro_deudor", 6};
    db::Text ksescod{this, "ksescod", 12};
    db::Integer kvenmoneda{this, "kvenmoneda", 5};
    db::Text kvenafctip{this, "kvenafctip", 7}; ///< the document this one belongs to; a ticket names itself
    db::Integer kvenafcnro{this, "kvenafcnro", 7};
    db::Text LogiWkSt{this, "LogiWkSt", 10};
    db::Integer SCliNro{this, "SCliNro", 4};
    db::Coded<SaleStatus> kvenstatus{this, "kvenstatus", 5};
    db::Text kvenobs{this, "kvenobs", 60};
    db::Number kvenpagous{this, "kvenpagous", 12, 2}; ///< the amount financed, in national currency
    db::Number kvenpagomn{this, "kvenpagomn", 12, 2}; ///< to pay today; on a fiscal document, its signed net total
    db::Timestamp kvenTimeSt{this, "kvenTimeSt"};     ///< the daemon posts in this order; empty on a pending ticket
    db::Integer kvensucu{this, "kvensucu", 3};
    db::Integer kVenForm{this, "kVenForm", 8};
    db::Text kvenCedula{this, "kvenCedula", 14}; ///< the buyer's RUT or identity card
    db::Text kvenDir{this, "kvenDir", 80};
    db::Text kvenRznSoc{this, "kvenRznSoc", 50}; ///< the buyer's name
    db::Text kvenRollSe{this, "kvenRollSe", 2};  ///< paper roll series; on a fiscal document "CO" cash or "CR" credit
    db::Integer kvenRollNr{this, "kvenRollNr", 9};
    db::Integer kvenProvee{this, "kvenProvee", 6}; ///< the supplier on whose behalf a fiscal document sells
    db::Coded<SigningState> kvenStatDG{this, "kvenStatDG", 4};
    db::Text kvenFirmaT{this, "kvenFirmaT", 25}; ///< the moment of signing, as written in the CFE
    db::Date kvenFirmaF{this, "kvenFirmaF"};
    db::BigInteger kvenIdResp{this, "kvenIdResp", 10};
    db::Text kvenSobre{this, "kvenSobre", 40};
    db::Number kvenCotiza{this, "kvenCotiza", 12, 4};
    db::Integer kvenTipoRe{this, "kvenTipoRe", 9};
    db::LongText kvenAdenda{this, "kvenAdenda"};
    db::Text KvenDigest{this, "KvenDigest", 30};
    db::LongText kvenXML{this, "kvenXML"}; ///< the signed CFE

    db::Index byStatus{this, kvenstatus, kvenTimeSt};
    db::Index byTime{this, kvenTimeSt};
    db::Index bySession{this, ksescod, kvenstatus};
    db::Index byOwner{this, kvenafctip, kvenafcnro};
    db::Index byCustomer{this, Nro_deudor, kvenstatus};
};

/// The lines of a sale document. They are stored before their header, and a sale whose lines were all voided has none.
struct SaleLines : db::Table {
    constexpr SaleLines() : Table("KVENTA1") {}
    db::Text kventip{this, "kventip", 7, db::Key};
    db::Integer kvennro{this, "kvennro", 7, db::Key};
    db::Integer kvennrolin{this, "kvennrolin", 3, db::Key};
    db::BigInteger Cod_prod{this, "Cod_prod", 15};
    db::Number kvencantid{this, "kvencantid", 10, 4}; ///< negative for goods taken back, except on a credit note
    db::Integer klinmoneda{this, "klinmoneda", 4};
    db::Number kvenprecio{this, "kvenprecio", 15, netPriceDecimals}; ///< unit price without VAT, as a list keeps it
    db::Number kPor_iva{this, "kPor_iva", 5, 2};
    db::Coded<LineKind> kvenflag{this, "kvenflag"};
    db::Number kvenbonili{this, "kvenbonili", 10, 3}; ///< the line's own discount, in percent
    db::Integer kvenplazo{this, "kvenplazo", 5};      ///< due-date profile; 0 until one is chosen
    db::Number kvendtolin{this, "kvendtolin", 6, 2};  ///< the profile's discount, in percent
    db::Number kvenreclin{this, "kvenreclin", 6, 2};  ///< the profile's surcharge, in percent
    db::Integer kvensuculi{this, "kvensuculi", 3};
    db::Integer kvenusuali{this, "kvenusuali", 3}; ///< the vendor credited with the line
    db::Integer kvenlista{this, "kvenlista", 6};
    db::Integer MediCod{this, "MediCod", 6};
    db::Integer kvenPacien{this, "kvenPacien", 8};
    db::Text kPrxFlag{this, "kPrxFlag", 1};     ///< "N" keeps the line out of promotions
    db::Text kvenasotip{this, "kvenasotip", 7}; ///< the order that the line came from or collects
    db::Integer kvenasonro{this, "kvenasonro", 7};
    db::Integer MozoCod{this, "MozoCod", 6};
    db::Integer kvenminuta{this, "kvenminuta",
                           8}; ///< a restaurant's minuta (slip number), or a prescription's T.R.M. number
    db::Integer MesaCod{this, "MesaCod", 6};
    db::Text klinRef{this, "klinRef", 20};

    db::Index bySource{this, kvenasotip, kvenasonro};
};

/// The instruments that paid a ticket, and the computed and declared totals of a cash close.
struct SalePayments : db::Table {
    constexpr SalePayments() : Table("KPAGO") {}
    db::Text kventip{this, "kventip", 7, db::Key};
    db::Integer kvennro{this, "kvennro", 7, db::Key};
    db::Text OpFiTipo{this, "OpFiTipo", 7, db::Key};
    db::Text kOpFiNro{this, "kOpFiNro", 14, db::Key};
    db::Integer kOpFiEmitN{this, "kOpFiEmitN", 6, db::Key}; ///< the issuing bank; 0 for cash
    db::Integer kCod_moned{this, "kCod_moned", 2};
    db::Number kOpFiImpor{this, "kOpFiImpor", 12, 2}; ///< negative when paid out to the customer
    db::Date kOpFiVencF{this, "kOpFiVencF"};
    db::Number kOpfiCobro{this, "kOpfiCobro", 12, 2}; ///< declared at a close; the line's price on a "COBR" row
    db::Integer kOpFiSucu{this, "kOpFiSucu", 3};
    db::Text kopfiref{this, "kopfiref", 30};
};

/// One user's working period at the tills.
struct CashSessions : db::Table {
    constexpr CashSessions() : Table("KSESION") {}
    db::Text ksescod{this, "ksescod", 12, db::Key}; ///< yyyymmdd, the user in three digits, an index digit
    db::Timestamp ksesini{this, "ksesini"};
    db::Timestamp ksesfin{this, "ksesfin"}; ///< empty while the session is open
    db::Integer UsuaCod{this, "UsuaCod", 3};
    db::Integer SucuCod{this, "SucuCod", 3};
    db::Number ksesmntini{this, "ksesmntini", 12, 2}; ///< the opening float
    db::Number ksesmntfin{this, "ksesmntfin", 12, 2};
    db::Number kSesRetMN{this, "kSesRetMN", 12, 2}; ///< withdrawn in national currency
    db::Number kSesRetUS{this, "kSesRetUS", 12, 2}; ///< withdrawn in dollars

    db::Index byUser{this, UsuaCod, ksescod};
    db::Index byBranch{this, SucuCod, ksesini};
    db::Index byEnd{this, SucuCod, ksesfin};
};

} // namespace schema

inline constexpr schema::Sales KVENTA;
inline constexpr schema::SaleLines KVENTA1;
inline constexpr schema::SalePayments KPAGO;
inline constexpr schema::CashSessions KSESION;
