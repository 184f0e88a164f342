/*
 * Hands the command line to noctar::run() and returns its exit code.
 */
#include "daemon/noctar.hpp"

int main(int argc, char** argv) {
    return noctar::run(argc, argv);
}
