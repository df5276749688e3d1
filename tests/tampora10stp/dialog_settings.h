#pragma once
// A controller state for the tests that open every setting dialog, and what the dialogs can change
// of it in one line, to compare.

#include <cstdio>
#include <string>

#include "devsim/stepper_controller.h"

namespace {

// A controller whose values split into values that still fit their request where they can: the
// shift 1 125 breaks into 1 12, the increment 12 into 1, the drive 78 10 a0 into 78 10 a, the
// signal light 23 18 into 23 1, the stop output 1c into 1, "OK Workshop" into "OK Worksho".
devsim::StepperState controllerState() {
  devsim::StepperState s;
  s.machineState = 0x70;
  s.stroke = 120;
  s.pause = 16;
  s.maxStroke = 160;
  s.startEdge = 1;
  s.startShift = 0x125;
  s.suppressionMode = 1;
  s.suppressionShift = 1;
  s.counterIncrement = 0x12;
  s.signalRed = 0x23;
  s.signalGreen = 0x18;
  s.enableOutput = 0x1C;
  s.display = {0xE6, 1, 3, 0};
  s.wifiName = "Workshop";
  s.wifiSsid = "Workshop";
  s.wifiKey = "secret";
  return s;
}

// What the dialogs can change, in one line.
std::string settingsOf(const devsim::StepperState& s) {
  char text[384];
  std::snprintf(text, sizeof text,
                "edge %u shift %u suppression %u/%u increment %u stroke %u pause %u signal %x/%x stop %x "
                "display %x %u %u %u currents %x %x %x %x speeds %x %x %x mode %u accelerations %x %x restarts %u",
                s.startEdge, s.startShift, s.suppressionMode, s.suppressionShift, s.counterIncrement, s.stroke,
                s.pause, s.signalRed, s.signalGreen, s.enableOutput, s.display[0], s.display[1], s.display[2],
                s.display[3], s.currents[0], s.currents[1], s.currents[2], s.currents[3], s.speeds[0], s.speeds[1],
                s.speeds[2], s.stepMode, s.accelerations[0], s.accelerations[1], s.restarts);
  return std::string(text) + " wifi " + s.wifiSsid + "/" + s.wifiKey + (s.wifiSaved ? " saved" : "") + " on " +
         s.wifiName;
}

}  // namespace
