#pragma once

#include "ground/core/decimal.hpp"

#include <QRandomGenerator>

/// The only source of chance (keys and nonces apart), so that one seed replays a run.
class Random {
public:
    /// Seeded by the operating system.
    Random() : generator_(QRandomGenerator::securelySeeded()) {}
    explicit Random(quint32 seed) : generator_(seed) {}
    virtual ~Random() = default;

    /// From `lowest` to `highest`, both included.
    virtual int between(int lowest, int highest) { return generator_.bounded(lowest, highest + 1); }
    /// From 0 up to but not including 1.
    virtual Decimal fraction() { return Decimal::scaled(between(0, 999'999'999), 9); }

private:
    QRandomGenerator generator_;
};
