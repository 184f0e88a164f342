#pragma once
#include "ground/db/table.hpp"

/// Key of the installation's own row in EMPRES and in the preference tables.
inline constexpr int ownRow = 0;

namespace schema {

/// The company. The installation's own is the row `ownRow`.
struct Companies : db::Table {
    constexpr Companies() : Table("EMPRES") {}
    db::Integer Cod_empres{this, "Cod_empres", 4, db::Key};
    db::Text Des_empres{this, "Des_empres", 40}; ///< business name
    db::Text Ruc_empres{this, "Ruc_empres", 14}; ///< tax id (RUT)
    db::Text Dir_empres{this, "Dir_empres", 40}; ///< fiscal address
    db::Text Tel_empres{this, "Tel_empres", 25};
    db::Integer Cod_dep{this, "Cod_dep", 4};      ///< DEPART
    db::Integer Cod_loc{this, "Cod_loc", 4};      ///< LOCALI
    db::Text EmprResolD{this, "EmprResolD", 20};  ///< the tax authority's resolution, printed on vouchers
    db::Text EmprCertif{this, "EmprCertif", 100}; ///< path of the PEM certificate, with or without ".pem"
    db::Text EmprCertPw{this, "EmprCertPw", 20};  ///< password of the private key, scrambled by `scrambledPassword`
};

/// The shops of the company.
struct Branches : db::Table {
    constexpr Branches() : Table("SUCU") {}
    db::Integer SucuCod{this, "SucuCod", 3, db::Key};
    db::Text SucuNom{this, "SucuNom", 25};
    db::Text SucuDir{this, "SucuDir", 40};
    db::Text SucuRuc{this, "SucuRuc", 14};       ///< tax id that the branch issues under; blank: the company's
    db::Integer SucuCDGI{this, "SucuCDGI", 4};   ///< the branch's code at the tax authority; 0: none
    db::Text SucuFPerPa{this, "SucuFPerPa", 40}; ///< base folder of the photos of persons
    db::Text SucuFProPa{this, "SucuFProPa", 40}; ///< base folder of the product photos
    db::Text SucuDGIPat{this, "SucuDGIPat", 40}; ///< base folder of the electronic-invoice files
    db::Timestamp SucuTime{this, "SucuTime"};    ///< when the daemon last posted a sale of the branch
};

/// The workstations, and who is working at each.
struct Workstations : db::Table {
    constexpr Workstations() : Table("LOGIN") {}
    db::Text LogiWkSt{this, "LogiWkSt", 10, db::Key}; ///< network name
    db::Text WkStDesc{this, "WkStDesc", 30};
    db::Integer SucuCod{this, "SucuCod", 3};
    db::Integer WkstUsua{this, "WkstUsua", 3};     ///< user bound to it; 0: nobody; `daemonUser`: the daemon
    db::Integer Cod_sector{this, "Cod_sector", 9}; ///< copied into the documents posted from its sales
    db::Integer Cod_seccio{this, "Cod_seccio", 9}; ///< likewise
    db::Text WkStFPerPa{this, "WkStFPerPa", 40};   ///< this folder and the next two: blank means the branch's
    db::Text WkStFProPa{this, "WkStFProPa", 40};
    db::Text WkstDGIPat{this, "WkstDGIPat", 40};
    db::Text WKstModulo{this, "WKstModulo", 3};
    db::Text WkstDTip{this, "WkstDTip", 7}; ///< type and number that the daemon's numbering has reserved
    db::Integer WkstDNro{this, "WkstDNro", 9};
    db::Integer RollNro{this, "RollNro", 9};
    db::Text RollSer{this, "RollSer", 2};
    db::Text WksSeNr{this, "WksSeNr", 30}; ///< series of the workstation, the "Serie" of the operations exports
    db::Integer ResPedi{this, "ResPedi", 9};
    db::Text WkstRemoto{this, "WkstRemoto", 1};
    db::Index byUser{this, WkstUsua};
};

/// The systems installed. A row ("POS", 0) switches on the history lines of the customers' credit windows.
struct Systems : db::Table {
    constexpr Systems() : Table("SISIMP") {}
    db::Integer Global{this, "Global", 4, db::Key};
    db::Text SisCod{this, "SisCod", 3, db::Key};
};

/// The settings of one system ("VEN": sales) at one branch.
struct BranchSystems : db::Table {
    constexpr BranchSystems() : Table("SISUC") {}
    db::Integer Global{this, "Global", 4, db::Key};
    db::Text SisCod{this, "SisCod", 3, db::Key};
    db::Integer SucuCod{this, "SucuCod", 3, db::Key};
    db::Integer Cod_deposi{this, "Cod_deposi", 3}; ///< default depot
};

} // namespace schema

inline constexpr schema::Companies EMPRES;
inline constexpr schema::Branches SUCU;
inline constexpr schema::Workstations LOGIN;
inline constexpr schema::Systems SISIMP;
inline constexpr schema::BranchSystems SISUC;
