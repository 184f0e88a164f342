#pragma once
#include <QString>

/// What every maintenance form says in the same words.
namespace forms::messages {

inline constexpr auto reserved = "Registro reservado por otro";
inline constexpr auto duplicate = "Ya existe el registro";
inline constexpr auto notFound = "No se encontró el registro";
inline constexpr auto discard = "¿Descarta modificaciones? (S/N)";
inline constexpr auto reallyDelete = "Realmente desea eliminar estos datos?";

inline QString outOfRange(const QString& title) {
    return "Campo " + title + " fuera de rango";
}

/// A deletion refused because `entity` still holds the row.
inline QString inUse(const QString& entity) {
    return "Eliminación no válida, hay información en " + entity;
}

inline QString noSuch(const QString& entity) {
    return "No existe \"" + entity + "\"..";
}

} // namespace forms::messages
