#pragma once
// What Tampora10stp knows of the connected stepper-drive controller, of the WiFi module behind
// it and of the controller's settings. Written by the stepper command set (and some fields by
// the main window's polls), read by every window of the program. One thread at a time: the
// device search while it runs, the GUI otherwise. Nothing is cleared when the link is lost.

#include <cstdint>
#include <string>

namespace device::stepper {

// Machine state that means an error.
inline constexpr uint8_t kMachineStateError = 0xF0;

struct StepperInfoRecord {
  uint8_t machineState = 0;     // first value of the status answer
  uint16_t supplyVoltage = 0;   // mV
  uint16_t noWifi = 0;          // non-zero: there is no WiFi module to ask
  int16_t position = 0;         // stamp position in mm
  uint8_t faultGroup = 0;       // phase of the error: 10 start-up, 20 set-up, 30 ready, 40 stamping, 50 firmware
  uint8_t faultNumber = 0;      // error number within the phase
  uint16_t driverFault = 0;     // fault bits of the motor driver
  // Texts as the controller sent them (any bytes but NUL and CR): show them as plain text only.
  std::string deviceName;
  std::string firmwareVersion;
  std::string deviceId;         // the counter-reset stamp, written by the main window's poll

  bool operator==(const StepperInfoRecord&) const = default;
};

// The WiFi module's answers that the program keeps (plain text as received).
struct EspRecord {
  std::string wifiName;  // "ST.SSID": the network the module is on
  std::string wifiSsid;  // "ST.SSID0": network name of station slot 0
  std::string wifiKey;   // "ST.KEY0": network key of station slot 0; never log or print it
};

// The controller's settings as last read or set; millimetres and milliseconds.
struct DeviceSettingsRecord {
  uint8_t deviceModel = 0;        // no command fills it
  uint8_t startEdge = 0;          // 0 negative, 1 positive
  uint16_t startShift = 0;        // ms
  uint8_t suppressionMode = 0;    // 0 off, 1 low level, 2 high level
  uint8_t suppressionShift = 0;   // 0 off, 1 on
  uint8_t counterIncrement = 0;
  uint16_t cycleTimeLast = 0;     // ms
  uint16_t cycleTimeMin = 0;
  uint16_t cycleTimeMax = 0;
  uint8_t stroke = 0;             // mm
  uint8_t pause = 0;              // ms at the end of the stroke
  uint8_t maxStroke = 0;          // mm
  uint8_t displayContrast = 0;    // 0..255
  uint8_t displaySeparator = 0;   // 0 none, 1 apostrophe, 2 point
  uint8_t displayInformation = 0; // 0..6
  uint8_t displayLock = 0;        // non-zero: the display settings may not be changed

  bool operator==(const DeviceSettingsRecord&) const = default;
};

extern StepperInfoRecord StepperInfo;
extern EspRecord ESP;
extern DeviceSettingsRecord DeviceSettings;

}  // namespace device::stepper
