/*
 * Hands the process's arguments to runTampora10stp and returns its result as the exit status.
 */
#include "tampora10stp/program.h"

int main(int argc, char** argv) { return tampora10stp::runTampora10stp(argc, argv); }
