#pragma once
#include "ground/db/table.hpp"

/// Stored maps may also hold "I", which the weight replication reads as a map that scales nothing.
enum class MapKind : char { Simple = 'S', Scale = 'E', Custom = 'P', Unscaled = 'I' };

namespace schema {

/// Production maps: how the quantity of an input changes with the size, variant and colour of what is made.
struct Maps : db::Table {
    constexpr Maps() : Table("MAPA") {}
    db::Integer MapaCod{this, "MapaCod", 6, db::Key};
    db::Text MapaDes{this, "MapaDes", 30};
    db::Coded<MapKind> MapaTipo{this, "MapaTipo"};
};

/// A map's size correspondences.
struct MapSizes : db::Table {
    constexpr MapSizes() : Table("MAPTAL") {}
    db::Integer MapaCod{this, "MapaCod", 6, db::Key};
    db::Integer TalleNro1{this, "TalleNro1", 3, db::Key}; ///< origin
    db::Integer TalleNro2{this, "TalleNro2", 3};          ///< destination, 0 for none
    db::Number TallePct{this, "TallePct", 7, 2};          ///< input used, against the size that has 100
    db::Integer TalleSeq{this, "TalleSeq", 4};
};

/// A map's variant correspondences.
struct MapVariants : db::Table {
    constexpr MapVariants() : Table("MAPVAR") {}
    db::Integer MapaCod{this, "MapaCod", 6, db::Key};
    db::Integer VariNro1{this, "VariNro1", 1, db::Key}; ///< origin
    db::Integer VariNro2{this, "VariNro2", 1};          ///< destination, 0 for none
    db::Number VariPct{this, "VariPct", 7, 2};          ///< input used, against the variant that has 100
    db::Integer VariSeq{this, "VariSeq", 4};
};

/// A map's colour correspondences.
struct MapColours : db::Table {
    constexpr MapColours() : Table("MAPCOL") {}
    db::Integer MapaCod{this, "MapaCod", 6, db::Key};
    db::Integer ColrCod1{this, "ColrCod1", 4, db::Key}; ///< origin
    db::Integer ColrCod2{this, "ColrCod2", 4};          ///< destination
    db::Number ColrPct{this, "ColrPct", 7, 2};
    db::Integer ColrSeq{this, "ColrSeq", 4};
};

/// Folder classes, each of which may name a map.
struct FolderClasses : db::Table {
    constexpr FolderClasses() : Table("CLASES") {}
    db::Integer CarpClase{this, "CarpClase", 4, db::Key};
    db::Integer MapaCod{this, "MapaCod", 6};
};

} // namespace schema

inline constexpr schema::Maps MAPA;
inline constexpr schema::MapSizes MAPTAL;
inline constexpr schema::MapVariants MAPVAR;
inline constexpr schema::MapColours MAPCOL;
inline constexpr schema::FolderClasses CLASES;
