#pragma once
#include "ground/core/context.hpp"

namespace company {

/// The outcome of checking a login name and password.
struct Credentials {
    enum class Status { Valid, UnknownUser, WrongPassword };

    Status status = Status::UnknownUser;
    int user = 0; ///< 0 unless valid

    bool valid() const { return status == Status::Valid; }

    /// What to tell the person; blank when valid.
    QString refusal() const;
};

/// Checks a login name, in any case, and its password. Of users who share a name, the password tells which.
Credentials checkLogin(Context& context, const QString& name, const QString& password);

/// Whether a user holds an option of a menu.
bool holdsOption(Context& context, int user, int menu, int option);

/// The lowest option of a menu that a user holds, with 7 given as 6; 0 when there is none.
int lowestOption(Context& context, int user, int menu);

/// Whether the user bound to this workstation may take a back-office action. One that no menu defines is open to all.
bool mayTakeAction(Context& context, int menu, int option);

} // namespace company
