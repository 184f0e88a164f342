#pragma once

namespace noctar {

/// The program Noctar: the daemon or, given a module's name, that screen of the back office alone. Its settings are in
/// noctar.ini, in the working folder. Gives the exit code.
int run(int argc, char** argv);

} // namespace noctar
