#pragma once
#include "ground/core/clock.hpp"
#include "ground/core/settings.hpp"
#include "ground/report/printer.hpp"

#include <QByteArray>
#include <QString>

#include <chrono>

/// Faults of the file system at the instant that a program gives a file its name, for tests of what a document folder
/// shows afterwards. The calls of the C library that name files are taken over in the test program that links this;
/// with no fault armed they do what they always do.
namespace file_faults {

/// The process dies, as by a kill, when a file is about to be given a name that ends in `suffix`.
void killWhenNaming(const QByteArray& suffix);

/// Another process takes `path`, writing `content` into it, the instant before this one first tries to give a file
/// that name.
void anotherTakesFirst(const QByteArray& path, const QByteArray& content);

/// Giving a file a name that ends in `suffix` takes that long, as on a slow disk.
void slowWhenNaming(const QByteArray& suffix, std::chrono::milliseconds taking);
/// Whether a naming so slowed has begun.
[[nodiscard]] bool namingIsSlowed();

/// Giving a file a name that ends in `suffix` fails, as on a disk that is full.
void failWhenNaming(const QByteArray& suffix);

/// The folders' file system cannot hold a file without a name, as a shared network folder may not.
void refuseUnnamedFiles();

/// The folders' file system cannot rename a file without replacing another, as a shared network folder may not.
void refuseRenamesThatDoNotReplace();

/// The process dies, as by a kill, as soon as a file has been given a second name that ends in `suffix`.
void killOnceLinked(const QByteArray& suffix);

/// Counts from now on each look at a name that ends in `suffix` (`fstatat`, `lstat`), as `looksCounted` tells.
void countLooksAt(const QByteArray& suffix);
[[nodiscard]] int looksCounted();

/// Disarms every fault.
void clear();

/// The job of `document` as a printer of `workstation`, in a till of its own, handed it over and was killed as it
/// named the document's file: a job that the printer's passing file shows never came out.
QString jobKilledAsItNamed(const Settings& settings, const Clock& clock, const QString& workstation,
                           const report::Document& document);

} // namespace file_faults
