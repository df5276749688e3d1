/*
 * Program entry point: passes the command line on to runTampora10.
 */
#include "app/program.h"

int main(int argc, char** argv) { return app::runTampora10(argc, argv); }
