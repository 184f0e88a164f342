/*
 * Hands the command line to the program runner with the till's definition.
 */
#include "pos/main/tillor.hpp"

int main(int argc, char** argv) {
    return program::run(argc, argv, pos::tillor());
}
