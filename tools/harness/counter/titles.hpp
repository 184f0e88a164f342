#pragma once
#include <QString>

/// The titles of the screens that most stories at a till pass through.
namespace titles {

inline const QString waiting = "Espera por nuevo cliente";
inline const QString console = "Pasar los productos 2015";
inline const QString payment = "Pago en caja";
inline const QString paperDialog = "Pide datos de papel";

} // namespace titles
