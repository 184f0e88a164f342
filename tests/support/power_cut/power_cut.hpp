#pragma once

#include <QString>

#include <cstdint>

/// A file layer for SQLite that knows what a power cut would leave on the disk. It passes everything on to the system's
/// layer, and for each file below the folder that it watches it keeps what every write since the file's last sync
/// replaced. At the sync chosen it cuts: that sync and every write and sync after it fail, as if the machine had
/// stopped there, and once the programs are gone restoreWhatWasSynced() puts back what the disk held.
///
/// SQLite knows one such layer per process, by name; a connection reaches it through `db::Source::files`.
class PowerCut {
public:
    static constexpr const char* name = "power-cut";

    /// Registered with SQLite on first use.
    static PowerCut& layer();

    /// Forgets what it recorded, and records the files below `folder` from now on.
    void watch(const QString& folder);
    /// The `count`th sync from now cuts the power; 0 never does.
    void cutAtSync(std::int64_t count);
    /// Syncs of the watched files since watch(), the one that cut included.
    [[nodiscard]] std::int64_t syncs() const;
    [[nodiscard]] bool hasCut() const;

    /// Once every connection to the files is closed: takes back each write that no sync followed and forgets the
    /// shared index, which a restart makes again. With `tearLastWrite`, the first half of the last write taken back
    /// is left on the disk, as a write that the power stopped midway. Stops watching.
    void restoreWhatWasSynced(bool tearLastWrite);

    PowerCut(const PowerCut&) = delete;
    PowerCut& operator=(const PowerCut&) = delete;

    /// What the layer's functions share, which SQLite calls without an object.
    struct State;

private:
    PowerCut();
    ~PowerCut();
    State* state_;
};
