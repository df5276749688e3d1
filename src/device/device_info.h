#pragma once
// What the program knows of the connected belt or stamp controller, and the commands that fill
// it: status, name, firmware version, the control command, the wait for a controller that is
// not busy, the variant tests and the probe for a stepper-drive controller.

#include <array>
#include <cstdint>
#include <string>

namespace device {

// Capability bits of the controller.
inline constexpr uint8_t kCapNewerFamily = 0x80;  // AVR-based; firmware through the boot loader
inline constexpr uint8_t kCapDrive = 0x40;        // positioning drive
inline constexpr uint8_t kCapSuppression = 0x20;  // suppression input
inline constexpr uint8_t kCapStopInput = 0x10;    // stop input and control output
inline constexpr uint8_t kCapSignalLight = 0x08;
inline constexpr uint8_t kCapCycleTime = 0x04;  // cycle-time measurement
inline constexpr uint8_t kCapReader = 0x02;     // stamping-bar reader on the option port
inline constexpr uint8_t kCapDisplay = 0x01;    // display on the option port
// The small controller (0xC4): newer family with a drive, but without the belt outputs and the
// extra inputs and with a fixed offline alarm.
inline constexpr uint8_t kCapabilitiesSmallController = 196;

struct DeviceInfoRecord {
  uint8_t protocolLevel = 0;  // below 4: the older controllers
  uint8_t machineState = 0;
  uint8_t capabilities = 0;
  uint8_t barIncrement = 0;  // 0xFF: no stamping bar
  std::string deviceName;
  std::string firmwareVersion;
  std::array<uint8_t, 3> status{};  // bit 1 of the first: busy
};

// The one record of the program. Used by one thread at a time: the device search while it runs,
// the GUI otherwise.
extern DeviceInfoRecord DeviceInfo;

inline constexpr uint8_t kStatusBusy = 0x02;

// Command 0 after the busy wait; clears the first status byte whatever the result.
uint8_t devControl(uint8_t low, uint8_t high, uint8_t value);
// Command 1: fills DeviceInfo and the out-bytes given (status 0..2, protocol level, machine state,
// capabilities, bar increment). A failure, or an answer too short for its protocol level (4 data
// bytes at level 0, 5 at levels 1 to 3, 8 from level 4), gives no values and sets the status
// bytes to 0.
uint8_t devGetStatus(uint8_t low, uint8_t high, uint8_t* status0 = nullptr, uint8_t* status1 = nullptr,
                     uint8_t* status2 = nullptr, uint8_t* protocolLevel = nullptr, uint8_t* machineState = nullptr,
                     uint8_t* capabilities = nullptr, uint8_t* barIncrement = nullptr);
// Commands 2 and 3: the controller's text into text and DeviceInfo; nothing changes on failure.
uint8_t devGetName(uint8_t low, uint8_t high, std::string& text);
uint8_t devGetFirmwareVersion(uint8_t low, uint8_t high, std::string& text);
// 0 once the controller is not busy, the failing status result, or 150 at the 52nd busy answer.
uint8_t deviceWaitNotBusy(uint8_t low, uint8_t high);

bool isDucta10c();
bool isDucta10cs();
bool isDucta10cx();

// Sends the text-line name request "12\r" and tells whether a stepper-drive controller answers.
bool probeStepperController();

}  // namespace device
