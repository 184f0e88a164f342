#pragma once
#include "ground/system/files.hpp"

/// The running program and the machine that it runs on.
namespace os {

/// The executable's name without folder and extension, in lower case.
QString programName();

/// The product version that the program declared at start-up; blank when it has none.
QString programVersion();

/// The executable's directory entry.
DirectoryEntry executableEntry();

/// When the executable last changed, as "dd/mm/yy hh:mm:ss"; blank when it cannot be found.
QString executableDate();

/// The logon name of the operating system's user, in upper case; blank when there is none.
QString logonName();

struct Separators {
    QString decimal;
    QString thousands;
};

/// The separators of amounts in the machine's regional settings; a comma and a point when it has none.
Separators regionalSettings();

} // namespace os
