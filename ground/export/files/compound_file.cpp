#include "ground/export/files/compound_file.hpp"

#include "ground/export/files/bytes.hpp"

namespace listing {
namespace {

constexpr int sectorSize = 512;
constexpr int linksPerSector = sectorSize / 4;
constexpr int tablesNamedInHeader = 109;
constexpr int shortestOrdinaryStream = 4096; ///< a shorter one would need the format's second allocator

// What stands in a link in place of a sector's number.
constexpr int none = -1;
constexpr int endOfChain = -2;
constexpr int tableMark = -3;
constexpr int indexMark = -4;

enum EntryKind { UnusedEntry = 0, StreamEntry = 2, RootEntry = 5 };

/// The sectors in order: the stream, the directory, the allocation tables, and the index of the tables that the
/// header has no room to name.
struct Sectors {
    explicit Sectors(qsizetype streamSize) : directory(static_cast<int>(streamSize / sectorSize)) {
        while (tables * linksPerSector < firstIndex() + indexes) {
            if (++tables > tablesNamedInHeader + indexes * (linksPerSector - 1))
                ++indexes;
        }
    }

    [[nodiscard]] int table(int place) const { return place < tables ? directory + 1 + place : none; }
    [[nodiscard]] int firstIndex() const { return directory + 1 + tables; }
    [[nodiscard]] int index(int place) const { return place < indexes ? firstIndex() + place : endOfChain; }

    int directory;
    int tables = 0;
    int indexes = 0;
};

void writeHeader(Bytes& file, const Sectors& sectors) {
    file.raw(QByteArray::fromHex("d0cf11e0a1b11ae1")).padTo(24);
    file.u16(0x3e).u16(3).u16(0xfffe); // minor and major version, byte order
    file.u16(9).u16(6).padTo(44);      // sectors of 2^9 and 2^6 bytes
    file.u32(sectors.tables).u32(sectors.directory).u32(0);
    file.u32(shortestOrdinaryStream).u32(endOfChain).u32(0);
    file.u32(sectors.index(0)).u32(sectors.indexes);
    for (int place = 0; place < tablesNamedInHeader; ++place)
        file.u32(sectors.table(place));
}

void writeEntry(Bytes& file, EntryKind kind, QStringView name = {}, int firstSector = 0, qsizetype size = 0) {
    const bool used = kind != UnusedEntry;
    file.raw(Bytes().utf16(name).u16(0).padTo(64).data()).u16(used ? 2 * (name.size() + 1) : 0);
    file.u8(kind).u8(used);                                     // black, in the tree of names
    file.u32(none).u32(none).u32(kind == RootEntry ? 1 : none); // two siblings and the child
    file.raw(QByteArray(36, 0)).u32(firstSector).u32(size).u32(0);
}

void writeTables(Bytes& file, const Sectors& sectors) {
    for (int next = 1; next < sectors.directory; ++next)
        file.u32(next);
    file.u32(endOfChain).u32(endOfChain); // of the stream, and of the directory
    for (int place = 0; place < sectors.tables + sectors.indexes; ++place)
        file.u32(place < sectors.tables ? tableMark : indexMark);
    file.padTo(sectorSize, static_cast<char>(none));
}

void writeIndexes(Bytes& file, const Sectors& sectors) {
    int place = tablesNamedInHeader;
    for (int index = 0; index < sectors.indexes; ++index) {
        for (int link = 1; link < linksPerSector; ++link)
            file.u32(sectors.table(place++));
        file.u32(sectors.index(index + 1));
    }
}

} // namespace

QByteArray compoundFile(QStringView streamName, const QByteArray& stream) {
    const QByteArray padded = Bytes().raw(stream).padTo(shortestOrdinaryStream).data();
    const Sectors sectors(padded.size());

    Bytes file;
    writeHeader(file, sectors);
    file.raw(padded);
    writeEntry(file, RootEntry, u"Root Entry", endOfChain);
    writeEntry(file, StreamEntry, streamName, 0, padded.size());
    while (file.size() % sectorSize != 0)
        writeEntry(file, UnusedEntry);
    writeTables(file, sectors);
    writeIndexes(file, sectors);
    return file.data();
}

} // namespace listing
