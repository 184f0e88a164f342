#pragma once
#include "ground/ui/kit.hpp"
#include "tests/support/printers.hpp"
#include "tools/harness/operator/scripted_operator.hpp"

#include <gmock/gmock.h>

using namespace std::chrono_literals;
using testing::ElementsAre;

/// A desk with somebody at it, and no shop behind it.
class DeskTest : public testing::Test {
protected:
    ui::Screen dialog(const QString& title) { return {desk, title, ui::Screen::Shape::Dialog}; }
    ui::Screen panel(const QString& title) { return {desk, title, ui::Screen::Shape::Panel}; }

    /// Shows a screen that the test has declared.
    ScriptedOperator& opens(ui::Screen& screen) {
        return person.starts([&] { accepted = screen.run(); }).sees(screen.title());
    }

    ManualClock clock{QDateTime({2024, 3, 15}, {10, 0})};
    ui::Desk desk{(ensureApplication(), clock), "Tillor", tillNumbers};
    ScriptedOperator person{desk, clock};
    std::optional<bool> accepted;
};
