#pragma once
#include "ground/db/table.hpp"

namespace schema {

/// The catalogue: one row per product.
struct Products : db::Table {
    constexpr Products() : Table("PRODUC") {}
    db::BigInteger Cod_prod{this, "Cod_prod", 15, db::Key}; ///< the internal code
    db::Date Prod_fecha{this, "Prod_fecha"};                ///< day it was entered
    db::Number ProdFactor{this, "ProdFactor", 8, 3};        ///< units of `ProdMult` in one unit of this product
    db::Number PridUPre{this, "PridUPre", 11, 4};           ///< units that a list price covers, for new list rows
    db::Number ProdIMEBA{this, "ProdIMEBA", 5, 3};
    db::Integer ProdTR{this, "ProdTR", 3}; ///< replenishment time
    db::Flag ProdReUT{this, "ProdReUT"};   ///< requires specifications
    db::Text Des_prod{this, "Des_prod", 40};
    db::Text ProdCodAlt{this, "ProdCodAlt", 15}; ///< alternative code, usually the barcode; blank when it has none
    db::Text ProdComent{this, "ProdComent", 1000};
    db::BigInteger ProdMult{this, "ProdMult", 15};     ///< the product of which this one is a multiple; 0 none
    db::Date ProdUCOMFe{this, "ProdUCOMFe"};           ///< last purchase
    db::BigInteger ProdMastCo{this, "ProdMastCo", 10}; ///< its `MASTER`; 0 none
    db::Number ProdPeso{this, "ProdPeso", 11, 4};      ///< weight
    db::Number ProdVol{this, "ProdVol", 11, 4};        ///< volume
    db::Integer PartiCod{this, "PartiCod", 4};
    db::Number Stkmin_pro{this, "Stkmin_pro", 9, 2}; ///< default minimum stock of each depot
    db::Number Stkmax_pro{this, "Stkmax_pro", 9, 2};
    db::Number ProdStkMed{this, "ProdStkMed", 9, 2}; ///< critical stock
    db::Number Cosdo_prod{this, "Cosdo_prod", 12, 4};
    db::Number Cosme_prod{this, "Cosme_prod", 12, 4};
    db::Number Cosmn_prod{this, "Cosmn_prod", 12, 4};
    db::Number Ucodo_prod{this, "Ucodo_prod", 12, 4};
    db::Number Ucomn_prod{this, "Ucomn_prod", 12, 4};
    db::Number Ucomo_prod{this, "Ucomo_prod", 12, 4};
    db::Number ProdMargen{this, "ProdMargen", 5, 2}; ///< expected margin, percent
    db::Number ProdReinE{this, "ProdReinE", 6, 3};   ///< export refund, percent
    db::Text ProdDetAbr{this, "ProdDetAbr", 10};     ///< short description
    db::Integer Cod_famili{this, "Cod_famili", 3};
    db::Integer SFamCod{this, "SFamCod", 3};
    db::Integer ColrCod{this, "ColrCod", 4};
    db::Integer VariNro{this, "VariNro", 1};
    db::Integer TalleNro{this, "TalleNro", 3};
    db::Integer OrigNro{this, "OrigNro", 2};
    db::Integer ProdGrupCo{this, "ProdGrupCo", 3};
    db::Integer PesoMapa{this, "PesoMapa", 6}; ///< the `MAPA` that scales weights among the products of a master
    db::Integer FabrCod{this, "FabrCod", 9};
    db::Integer BSERCod{this, "BSERCod", 9};
    db::Number Stk_prod{this, "Stk_prod", 15, 3};
    db::Index byAlternativeCode{this, ProdCodAlt, Cod_prod};
    db::Index byMaster{this, ProdMastCo, SFamCod};
    db::Index bySubfamily{this, Cod_famili, SFamCod};
};

/// The first level of the product classification.
struct Families : db::Table {
    constexpr Families() : Table("FAMILI") {}
    db::Integer Cod_famili{this, "Cod_famili", 3, db::Key};
    db::Text Des_famili{this, "Des_famili", 30};
    db::Number FamiPct{this, "FamiPct", 5, 2}; ///< shopping-centre commission, percent
};

/// The second level, with the behaviour and the accounts that its products share.
struct Subfamilies : db::Table {
    constexpr Subfamilies() : Table("SUBFAM") {}
    db::Integer Cod_famili{this, "Cod_famili", 3, db::Key};
    db::Integer SFamCod{this, "SFamCod", 3, db::Key};
    db::Text PiezActua{this, "PiezActua", 1}; ///< serialised: "S" or blank, never "N"
    db::Flag StkActua{this, "StkActua"};      ///< keeps stock
    db::Flag ComActua{this, "ComActua"};      ///< is bought
    db::Flag VenActua{this, "VenActua"};      ///< is sold
    db::Flag PdxActua{this, "PdxActua"};      ///< is produced
    db::Flag ORDCActua{this, "ORDCActua"};    ///< goes into purchase orders
    db::Flag PPRCActua{this, "PPRCActua"};    ///< goes into price requests
    db::Flag CstActua{this, "CstActua"};      ///< is costed
    db::Flag LoteActua{this, "LoteActua"};    ///< is kept by batches
    db::Text SFamTipo{this, "SFamTipo", 2};   ///< blank reads as "OT"
    db::Text SFamAbrv{this, "SFamAbrv", 6};
    db::Text SFamDesc{this, "SFamDesc", 30};
    db::Text SFamPrior{this, "SFamPrior", 1};
    db::Number SFamReinE{this, "SFamReinE", 7, 3}; ///< export refund, percent
    db::Integer SFamCodPro{this, "SFamCodPro", 6}; ///< the supplier on whose account it is sold; 0 none
    db::Integer SFamIVACta{this, "SFamIVACta", 4};
    db::Integer EmpaCod{this, "EmpaCod", 3};
    db::Integer ElabCod{this, "ElabCod", 3};
    db::Integer Cod_medida{this, "Cod_medida", 3};
    db::Integer kPrmCod{this, "kPrmCod", 4};         ///< its `KPROMO`; 0 none
    db::Number Com_imputa{this, "Com_imputa", 7, 2}; ///< imputation of purchases and stock
    db::Number Ven_Imputa{this, "Ven_Imputa", 7, 2}; ///< of sales
    db::Number Cst_Imputa{this, "Cst_Imputa", 7, 2}; ///< of cost of sales
    db::Number Cmo_imputa{this, "Cmo_imputa", 7, 2}; ///< of consumptions
    db::Integer ProdIva{this, "ProdIva", 3};         ///< default VAT code; a sale takes `PRODPR.Pcod_iva`
};

/// The layouts of the barcodes that carry data: scale labels, bills, collection orders.
struct BarcodeTemplates : db::Table {
    constexpr BarcodeTemplates() : Table("BARRAS") {}
    db::Text CodBarras{this, "CodBarras", 30, db::Key};
    db::Text BarValFch{this, "BarValFch", 100}; ///< a condition over `fecha`; blank accepts every date
};

/// The sections where products are elaborated.
struct Sections : db::Table {
    constexpr Sections() : Table("SECCIO") {}
    db::Integer Cod_seccio{this, "Cod_seccio", 3, db::Key};
    db::Text Des_seccio{this, "Des_seccio", 20};
};

/// A model that groups the products made as its variants.
/// In the `MastAp` columns only "N" rules an attribute out; a blank does not.
struct ProductMasters : db::Table {
    constexpr ProductMasters() : Table("MASTER") {}
    db::BigInteger MastCod{this, "MastCod", 10, db::Key};
    db::Text MastDes{this, "MastDes", 8};
    db::Integer Cod_famili{this, "Cod_famili", 3};
    db::Integer ProdGrupCo{this, "ProdGrupCo", 3};
    db::Text MastApElab{this, "MastApElab", 1}; ///< subfamily
    db::Text MastApTall{this, "MastApTall", 1}; ///< size
    db::Text MastApVari{this, "MastApVari", 1}; ///< variant
    db::Text MastApColo{this, "MastApColo", 1}; ///< colour
    db::Text MastApOrig{this, "MastApOrig", 1}; ///< origin
    db::Text MastApPart{this, "MastApPart", 1}; ///< batch
    db::Text MastApFact{this, "MastApFact", 1}; ///< multiple
};

} // namespace schema

inline constexpr schema::Products PRODUC;
inline constexpr schema::Families FAMILI;
inline constexpr schema::Subfamilies SUBFAM;
inline constexpr schema::BarcodeTemplates BARRAS;
inline constexpr schema::Sections SECCIO;
inline constexpr schema::ProductMasters MASTER;
