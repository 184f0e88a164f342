#pragma once
#include "ground/db/table.hpp"

enum class InstrumentStatus : int {
    TakenIn = 1,
    Cash = 3, ///< also the reversal of a refunded collection, whatever the instrument
    PaidBack = 10,
};

enum class CouponStatus : int { Available = -1, Used = 2 };

namespace schema {

/// Payment instruments: a sum of cash, a cheque, a card voucher, a coupon.
struct Instruments : db::Table {
    constexpr Instruments() : Table("OPFI") {}
    db::Text OpFiTipo{this, "OpFiTipo", 7, db::Key};
    db::Text OpFiNro{this, "OpFiNro", 14, db::Key};         ///< a repeated number has a marker from position 12
    db::Integer OpFiEmitNr{this, "OpFiEmitNr", 6, db::Key}; ///< issuer, a bank code
    db::Text OpFiEmitNo{this, "OpFiEmitNo", 30};            ///< issuer's name
    db::Number OpFiImport{this, "OpFiImport", 12, 2};
    db::Integer Cod_moneda{this, "Cod_moneda", 2};
    db::Text OpFiLibrad{this, "OpFiLibrad", 30};   ///< drawer
    db::Date OpFiLibrFe{this, "OpFiLibrFe"};       ///< date drawn
    db::Date OpFiVencFe{this, "OpFiVencFe"};       ///< due date
    db::Integer OpfiUltMov{this, "OpfiUltMov", 3}; ///< number of its last movement
    db::Coded<InstrumentStatus> OpfiUltSta{this, "OpfiUltSta", 2};
    db::Text OpFiBCta{this, "OpFiBCta", 12};
    db::Date OpFiEfectF{this, "OpFiEfectF"};
    db::Integer OpFiAcr{this, "OpFiAcr", 6};
    db::Text OpFiAcrNom{this, "OpFiAcrNom", 30};
    db::Integer OpFiOPAG{this, "OpFiOPAG", 7};
    db::Index byCurrency{this, Cod_moneda};
};

/// Each change of status of an instrument, with the document that caused it.
struct InstrumentMovements : db::Table {
    constexpr InstrumentMovements() : Table("OFMOV") {}
    db::Text OpFiTipo{this, "OpFiTipo", 7, db::Key};
    db::Text OpFiNro{this, "OpFiNro", 14, db::Key};
    db::Integer OpFiEmitNr{this, "OpFiEmitNr", 6, db::Key};
    db::Integer OpFiMovimi{this, "OpFiMovimi", 3, db::Key};
    db::Date OpFiMoviFe{this, "OpFiMoviFe"};
    db::Text SisCod{this, "SisCod", 3};
    db::Coded<InstrumentStatus> OpFiStatus{this, "OpFiStatus", 2};
    db::Text OpFiAsocTi{this, "OpFiAsocTi", 7};
    db::Text OpFiAsocNr{this, "OpFiAsocNr", 14};   ///< the document's number, right-aligned in 14 characters
    db::Integer OpFiAsocEm{this, "OpFiAsocEm", 6}; ///< customer
    db::Number Cod_imputa{this, "Cod_imputa", 7, 2};
    db::Number OFMvImport{this, "OFMvImport", 12, 2};
    db::Index byDocument{this, OpFiAsocTi, OpFiAsocNr};
};

/// The account that an instrument is posted to in each status.
struct InstrumentAccounts : db::Table {
    constexpr InstrumentAccounts() : Table("OFSTIM") {}
    db::Coded<InstrumentStatus> OpFiStatus{this, "OpFiStatus", 2, db::Key};
    db::Text OpFiTipo{this, "OpFiTipo", 7, db::Key};
    db::Integer Cod_moneda{this, "Cod_moneda", 2, db::Key};
    db::Number OFSt_imput{this, "OFSt_imput", 7, 2};
};

/// The account for the instruments of one bank, which goes before OFSTIM's.
struct BankInstrumentAccounts : db::Table {
    constexpr BankInstrumentAccounts() : Table("BANTSI") {}
    db::Integer Bco_cod{this, "Bco_cod", 3, db::Key};
    db::Text BCtaNro{this, "BCtaNro", 12, db::Key};  ///< bank account
    db::Text OfBcTipo{this, "OfBcTipo", 4, db::Key}; ///< first four letters of the instrument type
    db::Coded<InstrumentStatus> OfBcStat{this, "OfBcStat", 2, db::Key};
    db::Number ImpuCHEQ{this, "ImpuCHEQ", 7, 2};
};

/// Coupons that a customer can pay with, and the sale that used each.
struct Coupons : db::Table {
    constexpr Coupons() : Table("CUPONES") {}
    db::Text FichaCod{this, "FichaCod", 14, db::Key};
    db::Text CupNro{this, "CupNro", 12, db::Key};
    db::Coded<CouponStatus> CupStat{this, "CupStat", 2};
    db::Number CupkImp{this, "CupkImp", 12, 2};
    db::Integer CupkMon{this, "CupkMon", 2};
    db::Integer CupCajero{this, "CupCajero", 3};
    db::Timestamp CupStamp2{this, "CupStamp2"};
    db::Date CupkFch2{this, "CupkFch2"};
    db::Text CupkTip2{this, "CupkTip2", 6};
    db::Integer CupkNro2{this, "CupkNro2", 7};
    db::Index byNumber{this, CupNro};
};

} // namespace schema

inline constexpr schema::Instruments OPFI;
inline constexpr schema::InstrumentMovements OFMOV;
inline constexpr schema::InstrumentAccounts OFSTIM;
inline constexpr schema::BankInstrumentAccounts BANTSI;
inline constexpr schema::Coupons CUPONES;
