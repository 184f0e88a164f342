#pragma once

namespace noctar {

/// The program Noctar. Its settings are in noctar.ini, in the working folder. Gives the exit code.
int run(int argc, char** argv);

} // namespace noctar
