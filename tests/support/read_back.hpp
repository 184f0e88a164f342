#pragma once
#include "tests/support/judge.hpp"
#include "tests/support/printers.hpp"

/// What a spreadsheet application makes of a file, in one of its own output formats.
inline QString converted(const QString& path, const QStringList& options) {
    const Verdict verdict = judge("env", QStringList{"LC_ALL=C.UTF-8", "ssconvert"} + options << path << "fd://1");
    EXPECT_TRUE(verdict.accepted) << verdict.complaints.toStdString();
    return verdict.output;
}

/// The rows of a file as a spreadsheet application calculates them, with "|" between the cells.
inline QStringList readBack(const QString& path, const QString& format = "automatic") {
    const QString options = "separator=| quoting-mode=never eol=unix format=" + format;
    return converted(path, {"--recalc", "-T", "Gnumeric_stf:stf_assistant", "-O", options}).chopped(1).split('\n');
}
