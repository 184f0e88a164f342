#pragma once
#include "ground/db/table.hpp"

/// The user that the daemon works as.
inline constexpr int daemonUser = 666;

/// Menus of RIGHTS that the till knows by number.
inline constexpr int tillModesMenu = 975;    ///< its options are the modes that a user may log in to
inline constexpr int supervisorMenu = 980;   ///< root of the supervisor's menu tree
inline constexpr int permissionsMenu = 9751; ///< its options are the permissions that a user may grant

/// The modes of work at a till: the options of `tillModesMenu`.
enum class TillMode {
    None = 0,
    Supervisor = 1,
    Cashier = 2,
    Vendor = 3,
    Containers = 4,
    PriceQuery = 5,
    MedicalService = 6,
    MedicalServiceAlias = 7, ///< works as MedicalService
    FoodCourt = 8,
};

namespace schema {

struct Users : db::Table {
    constexpr Users() : Table("USUARI") {}
    db::Integer UsuaCod{this, "UsuaCod", 3, db::Key};
    db::Text UsuaNom{this, "UsuaNom", 10};         ///< login name
    db::Text UsuaPwd{this, "UsuaPwd", 10};         ///< scrambled by `scrambledPassword`
    db::Text UsuaWNom{this, "UsuaWNom", 20};       ///< logon name at the operating system
    db::Text UsuaWkSt{this, "UsuaWkSt", 20};       ///< workstation, when users are known by their logon name
    db::Integer UsuaDefSuc{this, "UsuaDefSuc", 4}; ///< branch, likewise
};

/// Each row grants a user one option of one menu.
struct Rights : db::Table {
    constexpr Rights() : Table("RIGHTS") {}
    db::Integer MenuCod{this, "MenuCod", 4, db::Key};
    db::Integer MenuOpt{this, "MenuOpt", 2, db::Key};
    db::Integer UsuaCod{this, "UsuaCod", 3, db::Key};
    db::Index byUser{this, UsuaCod, MenuCod, MenuOpt};
};

struct Menus : db::Table {
    constexpr Menus() : Table("KAVMEN") {}
    db::Integer MenuCod{this, "MenuCod", 4, db::Key};
    db::Text MenuNom{this, "MenuNom", 30};
};

struct MenuOptions : db::Table {
    constexpr MenuOptions() : Table("OPCION") {}
    db::Integer MenuCod{this, "MenuCod", 4, db::Key};
    db::Integer MenuOpt{this, "MenuOpt", 2, db::Key};
    db::Text MenuOptNom{this, "MenuOptNom", 30};
    db::Text MenuOptPrg{this, "MenuOptPrg", 10}; ///< module to start, or "m" and the number of a submenu
};

/// The audit trail of the tills.
struct TillAudit : db::Table {
    constexpr TillAudit() : Table("KAUDTO") {}
    db::Serial kAudId{this, "kAudId"}; ///< also orders the rows of one second
    db::Date kAudFecha{this, "kAudFecha"};
    db::Text kAudHora{this, "kAudHora", 8}; ///< hh:mm:ss
    db::Integer UsuaCod{this, "UsuaCod", 3};
    db::Text LogiWkSt{this, "LogiWkSt", 10};
    db::Integer KAudSucu{this, "KAudSucu", 3};
    db::Text kAudTexto{this, "kAudTexto", 40};
    db::Index byTime{this, kAudFecha, kAudHora};
};

/// The audit trail of the daemon and the back office.
struct BackOfficeAudit : db::Table {
    constexpr BackOfficeAudit() : Table("AUDITO") {}
    db::Date AudiFecha{this, "AudiFecha", db::Key};
    db::Text AudiHora{this, "AudiHora", 12, db::Key}; ///< hh:mm:ss:mmm
    db::Integer UsuaCod{this, "UsuaCod", 3};
    db::Text LogiWkSt{this, "LogiWkSt", 10};
    db::Text AudiTexto{this, "AudiTexto", 80};
};

} // namespace schema

inline constexpr schema::Users USUARI;
inline constexpr schema::Rights RIGHTS;
inline constexpr schema::Menus KAVMEN;
inline constexpr schema::MenuOptions OPCION;
inline constexpr schema::TillAudit KAUDTO;
inline constexpr schema::BackOfficeAudit AUDITO;
