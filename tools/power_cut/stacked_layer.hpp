#pragma once
#include <sqlite3.h>

// How a file layer of SQLite stands over another. Header-only, so that a layer preloaded into programs that know
// nothing of it links no more than SQLite.
namespace power_cut {

namespace layer_detail {

template <auto method, class... Arguments>
auto byLayerBeneath(sqlite3_vfs* layer, Arguments... arguments) {
    auto* beneath = static_cast<sqlite3_vfs*>(layer->pAppData);
    return (beneath->*method)(beneath, arguments...);
}

} // namespace layer_detail

/// What a layer's file holds in place of its own: the file of the layer beneath.
using FileBeneath = sqlite3_file* (*)(sqlite3_file*);

/// One of the methods of a layer's file, passed on as it comes to the file beneath.
template <FileBeneath beneath, auto method, class... Arguments>
auto passedOn(sqlite3_file* file, Arguments... arguments) {
    sqlite3_file* own = beneath(file);
    return (own->pMethods->*method)(own, arguments...);
}

/// Every method of a layer's file passed on, for a layer to replace those that it does otherwise.
template <FileBeneath beneath>
constexpr sqlite3_io_methods methodsPassedOn() {
    return {
        .iVersion = 3,
        .xClose = passedOn<beneath, &sqlite3_io_methods::xClose>,
        .xRead = passedOn<beneath, &sqlite3_io_methods::xRead, void*, int, sqlite3_int64>,
        .xWrite = passedOn<beneath, &sqlite3_io_methods::xWrite, const void*, int, sqlite3_int64>,
        .xTruncate = passedOn<beneath, &sqlite3_io_methods::xTruncate, sqlite3_int64>,
        .xSync = passedOn<beneath, &sqlite3_io_methods::xSync, int>,
        .xFileSize = passedOn<beneath, &sqlite3_io_methods::xFileSize, sqlite3_int64*>,
        .xLock = passedOn<beneath, &sqlite3_io_methods::xLock, int>,
        .xUnlock = passedOn<beneath, &sqlite3_io_methods::xUnlock, int>,
        .xCheckReservedLock = passedOn<beneath, &sqlite3_io_methods::xCheckReservedLock, int*>,
        .xFileControl = passedOn<beneath, &sqlite3_io_methods::xFileControl, int, void*>,
        .xSectorSize = passedOn<beneath, &sqlite3_io_methods::xSectorSize>,
        .xDeviceCharacteristics = passedOn<beneath, &sqlite3_io_methods::xDeviceCharacteristics>,
        .xShmMap = passedOn<beneath, &sqlite3_io_methods::xShmMap, int, int, int, void volatile**>,
        .xShmLock = passedOn<beneath, &sqlite3_io_methods::xShmLock, int, int, int>,
        .xShmBarrier = passedOn<beneath, &sqlite3_io_methods::xShmBarrier>,
        .xShmUnmap = passedOn<beneath, &sqlite3_io_methods::xShmUnmap, int>,
        .xFetch = passedOn<beneath, &sqlite3_io_methods::xFetch, sqlite3_int64, int, void**>,
        .xUnfetch = passedOn<beneath, &sqlite3_io_methods::xUnfetch, sqlite3_int64, void*>,
    };
}

using OpenFile = int (*)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
using DeleteFile = int (*)(sqlite3_vfs*, const char*, int);

/// A file layer of SQLite's stacked over `beneath`, which its `pAppData` names. It opens files itself, and deletes them
/// itself when given `remove`; everything else is asked of the layer beneath. `ownFileSize` is what it keeps of an open
/// file ahead of the file beneath, which follows it.
inline sqlite3_vfs layerOver(sqlite3_vfs* beneath, const char* name, int ownFileSize, OpenFile open,
                             DeleteFile remove = nullptr) {
    using layer_detail::byLayerBeneath;
    return {
        .iVersion = 2,
        .szOsFile = ownFileSize + beneath->szOsFile,
        .mxPathname = beneath->mxPathname,
        .pNext = nullptr,
        .zName = name,
        .pAppData = beneath,
        .xOpen = open,
        .xDelete = remove != nullptr ? remove : byLayerBeneath<&sqlite3_vfs::xDelete, const char*, int>,
        .xAccess = byLayerBeneath<&sqlite3_vfs::xAccess, const char*, int, int*>,
        .xFullPathname = byLayerBeneath<&sqlite3_vfs::xFullPathname, const char*, int, char*>,
        .xDlOpen = byLayerBeneath<&sqlite3_vfs::xDlOpen, const char*>,
        .xDlError = byLayerBeneath<&sqlite3_vfs::xDlError, int, char*>,
        .xDlSym = byLayerBeneath<&sqlite3_vfs::xDlSym, void*, const char*>,
        .xDlClose = byLayerBeneath<&sqlite3_vfs::xDlClose, void*>,
        .xRandomness = byLayerBeneath<&sqlite3_vfs::xRandomness, int, char*>,
        .xSleep = byLayerBeneath<&sqlite3_vfs::xSleep, int>,
        .xCurrentTime = byLayerBeneath<&sqlite3_vfs::xCurrentTime, double*>,
        .xGetLastError = byLayerBeneath<&sqlite3_vfs::xGetLastError, int, char*>,
        .xCurrentTimeInt64 = byLayerBeneath<&sqlite3_vfs::xCurrentTimeInt64, sqlite3_int64*>,
        .xSetSystemCall = nullptr,
        .xGetSystemCall = nullptr,
        .xNextSystemCall = nullptr,
    };
}

} // namespace power_cut
