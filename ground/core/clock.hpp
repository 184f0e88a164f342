#pragma once

#include <QDateTime>

#include <chrono>

/// The only source of time, so that a test can be at any hour of any day and never waits.
class Clock {
public:
    using Duration = std::chrono::milliseconds;

    virtual ~Clock() = default;

    /// Local time, to the millisecond.
    [[nodiscard]] virtual QDateTime instant() const = 0;
    /// A steady count for measuring intervals; it does not follow changes of the wall clock.
    [[nodiscard]] virtual Duration elapsed() const = 0;
    virtual void sleep(Duration duration) = 0;

    /// Local time, to the whole second, as it is stored.
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime instant() const override;
    [[nodiscard]] Duration elapsed() const override;
    void sleep(Duration duration) override;
};

/// Stands still until it is moved. Sleeping moves it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start) : now_(std::move(start)) {}

    [[nodiscard]] QDateTime instant() const override { return now_; }
    [[nodiscard]] Duration elapsed() const override { return elapsed_; }
    void sleep(Duration duration) override { advance(duration); }

    void set(const QDateTime& moment) { now_ = moment; }
    void advance(Duration duration);

private:
    QDateTime now_;
    Duration elapsed_{};
};
