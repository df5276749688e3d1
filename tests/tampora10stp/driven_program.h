#pragma once
// Tampora10stp as a whole process, for the tests that need one: this test program, started again
// with kDrivenProgram and the name of a state, runs Tampora10stp's main function and windows with
// a driver that takes the program into that state.

#include <string>

namespace stptest {

inline constexpr const char* kDrivenProgram = "--driven-program";

// Runs Tampora10stp driven into the state; its exit code (2 for a state it does not know).
int runDrivenProgram(const std::string& state, int argc, char** argv);

}  // namespace stptest
