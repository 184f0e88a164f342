#pragma once

#include <QString>

#include <cstdint>

/// A file layer for SQLite that knows what a power cut would leave on the disk. It passes everything on to the layer
/// that was the default before it, and for each file below the folder that it watches it keeps, in a journal beside
/// the file, what every write since the file's last sync replaced. The journals are shared by every process that
/// writes through such a layer, so the programs of a whole shop can lose their power together: once every one of them
/// is gone, restoreWhatWasSynced() puts back what the disk held. A process may also have the layer cut at a sync of
/// its own choosing: that sync and every write and sync after it fail, as if the machine had stopped there.
namespace power_cut {

inline constexpr const char* layerName = "power-cut";

/// Registers the layer with SQLite, once, by layerName; as the default with `asDefault`, so that every connection
/// opened after it writes through it. Watches the files below `folder`.
/// Comes before the process's first connection. Without `records` it keeps no journals, and serves only to fill the
/// disk (makeTheDisk), which then costs the writes nothing: no power can be cut.
void install(const QString& folder, bool asDefault, bool records = true);

/// The `count`th sync in this process from now cuts the power; 0 never does. Forgets an earlier cut.
void cutAtSync(std::int64_t count);
/// How a process stops at a write of its choosing: the power cut there, or the process killed.
enum class Stop { Cut, Kill };
/// The `count`th write or truncation of a watched file in this process from now stops it, before it reaches the disk: a
/// cut fails it and every write and sync after it, as a cut at a sync does; a kill ends the process at once. 0 never
/// does. Forgets an earlier stop. A growth counts as a truncation, whether SQLite truncates the file longer or hints
/// a size past its end, at which the layer beneath may grow it unasked.
void stopAtWrite(std::int64_t count, Stop how);
/// Writes, truncations and growths of watched files in this process since install() or the last restore.
[[nodiscard]] std::int64_t writes();

/// Syncs of watched files in this process since install() or the last restore, the one that cut included.
[[nodiscard]] std::int64_t syncs();
[[nodiscard]] bool hasCut();

/// Pages of watched databases that SQLite read from the file into its cache, with a read(), in this process since
/// install(): how the programs' connections read the file, rather than from the log, the cache or a map of the file.
[[nodiscard]] std::int64_t pagesRead();

/// How the disk below the watched folder takes the writes of the files there, in every process that writes through the
/// layer, from now until it is told otherwise: as a sound disk; as one that is full, which answers each write with
/// SQLITE_FULL; or as one that fails, which answers each write and sync with SQLITE_IOERR. A program may meet it at
/// any statement; once the disk is sound again, it may go on.
enum class Disk { Sound, Full, Failing };
void makeTheDisk(const QString& folder, Disk disk);

/// Once every connection to the files below `folder` is closed, in this process and in every other: takes back each
/// write that no sync followed, and forgets the shared index, which the first connection after it makes again. With
/// `tearLastWrite`, the first half of the last write taken back stays on the disk, as a write that the power stopped
/// midway. Starts this process's count of syncs again. Gives how many writes and truncations it took back.
int restoreWhatWasSynced(const QString& folder, bool tearLastWrite = false);

/// Whether the disk below the folder that install() watches is full or failing now, in every process.
[[nodiscard]] bool diskRefusesWrites();

/// The plain files of the folder that POWER_CUT_PLAIN_FOLDER names, which a program loaded after the layer writes with
/// the system's own calls, whole and renamed over their names, and deletes, are on the same disk: while it is full or
/// failing no file can be made there, and each rename over a name there, and each deletion, is kept in a journal beside
/// it ("NAME-renamed": what the name held before, or nothing) until the folder is synced, which is when the change of
/// the name is on the disk.
inline constexpr const char* renamedSuffix = "-renamed";
/// Once every program that writes there is gone: takes back each rename and each deletion in the folder that no sync
/// of the folder followed. Gives how many it took back.
int restoreNamesNotSynced(const QString& plainFolder);

} // namespace power_cut
