#pragma once
#include "ground/db/table.hpp"

enum class DocumentStatus : int {
    Unconfirmed = -1, ///< recorded by another program; in no balance and no journal yet
    Open = 0,
    Settled = 2,
};

namespace schema {

/// Back-office documents: invoices and credit notes under their sale's own key, collections and refunds.
struct Documents : db::Table {
    constexpr Documents() : Table("DOCUME") {}
    db::Text DocuTip{this, "DocuTip", 7, db::Key}; ///< type and series
    db::Integer DocuNro{this, "DocuNro", 7, db::Key};
    db::Coded<DocumentStatus> DocuStatus{this, "DocuStatus", 2};
    db::Date DocuFchEmi{this, "DocuFchEmi"};    ///< issue date
    db::Text DocuAfcTip{this, "DocuAfcTip", 7}; ///< the affected document: a ticket, an invoice or a collection
    db::Integer DocuAfcNro{this, "DocuAfcNro", 7};
    db::Date DocuAfcFch{this, "DocuAfcFch"};
    db::Integer DocuMoneda{this, "DocuMoneda", 2}; ///< currency of every amount
    db::Integer Nro_deudor{this, "Nro_deudor", 6}; ///< customer
    db::Integer DocuDeposi{this, "DocuDeposi", 3}; ///< depot
    db::Integer DocuUltLin{this, "DocuUltLin", 4}; ///< number of lines
    db::Number DocuDto1{this, "DocuDto1", 5, 2};   ///< discount percentages over the whole document
    db::Number DocuDto2{this, "DocuDto2", 5, 2};
    db::Number DocuNeto{this, "DocuNeto", 12, 2};
    db::Number DocuIva{this, "DocuIva", 12, 2};
    db::Number DocuMerca{this, "DocuMerca", 12, 2}; ///< value of the goods
    db::Text DocuComent{this, "DocuComent", 60};
    db::Number DocuPend{this, "DocuPend", 12, 2}; ///< still owed on a debit, still unused of a credit
    db::Number DocuTotal{this, "DocuTotal", 12, 2};
    db::Integer LinTUltNro{this, "LinTUltNro", 3};
    db::Integer SucuCod{this, "SucuCod", 3};
    db::Integer DocuCorr{this, "DocuCorr", 3}; ///< user of the cash session
    db::Integer DocuSCli{this, "DocuSCli", 4}; ///< sub-customer
    db::Integer Cod_sector{this, "Cod_sector", 9};
    db::Integer Cod_seccio{this, "Cod_seccio", 9};
    db::Text DocuCedula{this, "DocuCedula", 14};   ///< the buyer's identity or tax number
    db::Integer DocuStatDG{this, "DocuStatDG", 2}; ///< signing state of the fiscal document
    db::Text DocuFirmaT{this, "DocuFirmaT", 25};   ///< signing time as the fiscal document spells it
    db::Date DocuFirmaF{this, "DocuFirmaF"};
    db::BigInteger DocuIdResp{this, "DocuIdResp", 10}; ///< the tax authority's response
    db::Text DocuEntrDi{this, "DocuEntrDi", 80};       ///< delivery address
    db::Number DocuCotiza{this, "DocuCotiza", 12, 4};  ///< exchange rate
    db::LongText DocuAdenda{this, "DocuAdenda"};
    db::Text DocuSobre{this, "DocuSobre", 40}; ///< envelope
    db::Integer DocuProvee{this, "DocuProvee", 6};
    db::Text DocuDigest{this, "DocuDigest", 30};
    db::LongText DocuXML{this, "DocuXML"}; ///< the signed fiscal document
    db::Integer DocuAtados{this, "DocuAtados", 3};
    db::Integer DocuPaquet{this, "DocuPaquet", 3};
    db::Integer DocuCajas{this, "DocuCajas", 3};
    db::Integer DocuForm{this, "DocuForm", 8};
    db::Number DocuRecarg{this, "DocuRecarg", 6, 2}; ///< surcharge percentage over the whole document
    db::Integer DocuCodIva{this, "DocuCodIva", 3};
    db::Number DocuPorIva{this, "DocuPorIva", 5, 2};
    db::Date PediFch{this, "PediFch"};
    db::Integer PediNro{this, "PediNro", 6};
    db::Text CarpTipo{this, "CarpTipo", 4}; ///< the folder that the document belongs to
    db::Integer CarpNro{this, "CarpNro", 9};
    db::Text DocuDUA{this, "DocuDUA", 10};
    db::Text DocuBROU{this, "DocuBROU", 10};
    db::Integer DocuNAsie{this, "DocuNAsie", 6}; ///< its journal entry
    db::Integer DocuFmaPag{this, "DocuFmaPag", 9};
    db::Integer DocuViaTra{this, "DocuViaTra", 4};
    db::Integer DocuModVen{this, "DocuModVen", 4};
    db::Integer DocuTipoRe{this, "DocuTipoRe", 4};
    db::Integer DocuDepoDe{this, "DocuDepoDe", 3};
    db::Integer DocuSector{this, "DocuSector", 3};
    db::Integer DocuSeccD{this, "DocuSeccD", 3};
    db::Index byCurrency{this, DocuMoneda};
    db::Index byTax{this, DocuCodIva};
};

/// The lines of a back-office document, numbered from 1 without gaps.
struct DocumentLines : db::Table {
    constexpr DocumentLines() : Table("DOCULI") {}
    db::Text DocuTip{this, "DocuTip", 7, db::Key};
    db::Integer DocuNro{this, "DocuNro", 7, db::Key};
    db::Integer DocuNroLin{this, "DocuNroLin", 4, db::Key};
    db::BigInteger Cod_prod{this, "Cod_prod", 15};
    db::Number DocuCantid{this, "DocuCantid", 12, 4};
    db::Integer Cod_deposi{this, "Cod_deposi", 3};
    db::Number DocuBoniLi{this, "DocuBoniLi", 6, 2};  ///< bonus percentage: a surcharge is a negative bonus
    db::Number DocuDescLi{this, "DocuDescLi", 5, 2};  ///< discount percentage
    db::Number DocuNetoLi{this, "DocuNetoLi", 12, 2}; ///< the line's value without VAT
    db::Number Por_iva{this, "Por_iva", 5, 2};
    db::Number Precio{this, "Precio", 15, 5}; ///< unit price without VAT
    db::Date LogFecha{this, "LogFecha"};
    db::Number LogCantida{this, "LogCantida", 11, 3};
    db::Text LogCriteri{this, "LogCriteri", 4};    ///< cost criterion
    db::Integer DocuORDEN{this, "DocuORDEN", 6};   ///< due-date profile
    db::Integer DLinVend{this, "DLinVend", 3};     ///< vendor
    db::Integer DLinList{this, "DLinList", 6};     ///< price list
    db::Integer MediCod{this, "MediCod", 6};       ///< doctor
    db::Integer DLinPacien{this, "DLinPacien", 8}; ///< patient
    db::Integer MozoCod{this, "MozoCod", 6};       ///< waiter
    db::Integer MesaCod{this, "MesaCod", 6};       ///< table
    db::Integer DLinMinuta{this, "DLinMinuta", 8}; ///< order number
    db::Integer DLinIndFac{this, "DLinIndFac", 4}; ///< billing indicator of a rounding line
    db::Number DocuCantFa{this, "DocuCantFa", 12, 4};
    db::Number DocuCantBl{this, "DocuCantBl", 12, 4};
    db::Text PrPrFlag{this, "PrPrFlag", 1};
    db::Number LogCosMN{this, "LogCosMN", 13, 4};
    db::Number LogCosMO{this, "LogCosMO", 13, 4}; ///< on an invoice: the quantity that credit notes gave back
    db::Number LogCosUS{this, "LogCosUS", 13, 4};
    db::Number DocuBrutoL{this, "DocuBrutoL", 12, 2}; ///< gross amount; only other programs fill it
    db::Number Precio2{this, "Precio2", 15, 5};       ///< FIFO unit cost
};

} // namespace schema

inline constexpr schema::Documents DOCUME;
inline constexpr schema::DocumentLines DOCULI;
