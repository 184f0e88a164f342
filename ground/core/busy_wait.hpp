#pragma once
#include "ground/core/clock.hpp"
#include "ground/core/operator.hpp"

#include <functional>

/// Runs `question` on a thread of its own and returns once it has: for something outside the program that answers
/// within seconds and that the person cannot answer for, as a print server. Meanwhile what the person sees is painted
/// about ten times a second, as busy, in turns with a short wait for the answer, which a program with no screen to
/// paint spends waiting alone, and what is typed is dropped (`Operator::standByBusy`): it would reach the boxes that
/// the answer brings, or the screen after them. `question` must end by itself, and touch nothing that the window's
/// thread uses meanwhile; what it throws is thrown here.
void waitBusy(Operator& person, const Clock& clock, const std::function<void()>& question);
