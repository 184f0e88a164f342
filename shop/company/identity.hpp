#pragma once
#include "ground/core/context.hpp"
#include "ground/db/row.hpp"

/// Who is working, at which branch and for which company. What is not on record reads as 0 or blank.
namespace company {

/// How the daemon and the back office know their user. The tills always go by their workstation.
enum class LoginMode {
    Workstation, ///< the user and the branch of this workstation's LOGIN row
    LogonName,   ///< the USUARI row that carries the name of the operating system's user
};

struct User {
    int code = 0;
    QString name;
};

/// What the header of a screen shows.
struct Identity {
    int user = 0;
    QString userName;
    QString workstation;
    int branch = 0;
    QString branchName;
    QString title; ///< the company's name
};

/// The login mode: by logon name when the setting `ploginw` is a number other than 0.
LoginMode loginMode(const Context& context);

/// The user, workstation, branch and company for the header of a screen.
Identity currentIdentity(Context& context);

/// The current user.
User activeUser(Context& context);
/// The code of the current user, without reading the name.
int currentUserCode(Context& context);
/// As currentUserCode(), given this workstation's row of LOGIN, blank where it has none: for one who reads that row
/// for more than the user.
int currentUserCode(Context& context, const db::Row& workstation);

/// The current branch.
int currentBranch(Context& context);
/// As currentBranch(), given this workstation's row of LOGIN, blank where it has none: for one who reads that row
/// for more than the branch.
int currentBranch(Context& context, const db::Row& workstation);

/// The name of the installation's own company.
QString companyName(Context& context);

/// The title of the till's screens: the name of the company with the lowest code.
QString tillTitle(Context& context);

/// The user that this workstation is bound to, whatever the login mode; 0 when it is free.
int boundUser(Context& context);

QString userName(Context& context, int user);
QString branchName(Context& context, int branch);

} // namespace company
