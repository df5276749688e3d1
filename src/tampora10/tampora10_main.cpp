/*
 * Hands the command line to runTampora10; its result is the exit code.
 */
#include "tampora10/program.h"

int main(int argc, char** argv) { return tampora10::runTampora10(argc, argv); }
