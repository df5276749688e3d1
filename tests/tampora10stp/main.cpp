#include "support/application_main.h"

int main(int argc, char** argv) { return testsupport::runTestsWithApplication(argc, argv, "stp"); }
