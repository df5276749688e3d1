/*
 * Runs the driven program when argv[1] names it, otherwise the tests under "stp".
 */
#include <string>

#include "driven_program.h"
#include "support/application_main.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == stptest::kDrivenProgram) return stptest::runDrivenProgram(argv[2], argc, argv);
  return testsupport::runTestsWithApplication(argc, argv, "stp");
}
