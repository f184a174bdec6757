/*
 * Hands the command line to tolvik::run and exits with its result.
 */
#include "app/run.hpp"

int main(int argc, char** argv) { return tolvik::run(argc, argv); }
