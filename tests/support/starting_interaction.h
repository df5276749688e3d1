#pragma once
// Records every call like the scripted interaction, and really starts the programs.

#include <string>

#include "platform/shell.h"
#include "ui/interaction.h"

namespace testsupport {

class StartingInteraction : public ui::ScriptedInteraction {
 public:
  bool startProgram(const std::string& file, const std::string& parameters, const std::string& folder) override {
    ui::ScriptedInteraction::startProgram(file, parameters, folder);
    return platform::startProgram(file, parameters, folder);
  }
};

}  // namespace testsupport
