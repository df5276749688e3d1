#pragma once
// The last polled value of every device setting: written by the poll steps, read by the
// launchers to preset their dialogs. Nothing clears it when the device changes.

#include <array>
#include <cstdint>

namespace tampora10 {

// The controller's factory settings as the dialogs show them: the signal light's six states
// (0 off, 1 red, 2 green) and the stop output's contact mask.
inline constexpr std::array<uint8_t, 6> kSignalLightDefaults = {1, 1, 0, 2, 0, 1};
inline constexpr uint8_t kStopOutputDefault = 28;

struct SettingCacheRecord {
  uint8_t deviceType = 0;  // 0 and 255 first Karvo model, 1 QLM, 2 second Karvo model
  uint8_t sleepTime = 0;   // units of 10 s, 0 off
  uint8_t beltPowerFwd = 0;
  uint8_t beltPowerBwd = 0;
  uint8_t beltTimeBwd = 0;  // units of 50 ms
  uint8_t startEdge = 0;    // 1 positive
  uint16_t startShift = 0;  // ms
  uint8_t suppressionMode = 0;
  uint8_t suppressionShift = 0;
  uint8_t counterIncrement = 0;
  uint8_t offlineAlarm = 0;  // s; 0 and 255 off
  uint16_t cycleTimeLast = 0;
  uint16_t cycleTimeMin = 0;
  uint16_t cycleTimeMax = 0;
  uint16_t driveTime = 0;
  uint16_t drivePause = 0;
  uint8_t displayContrast = 0;
  uint8_t displaySeparator = 0;
  uint8_t displayInformation = 0;
  uint8_t displayLock = 0;
  std::array<char, 256> textBuffer{};
  std::array<uint8_t, 3> ioState{};
  std::array<uint8_t, 6> signalLight{};
  uint8_t stopOutput = 0;
  std::array<char, 20> displayLanguage{};
};

// What the stamping-bar reader reported last.
struct ReaderInfoRecord {
  uint8_t readerType = 0;
  uint8_t readerState = 0;
  uint8_t readerError = 0;
  std::array<uint8_t, 4> readerId{};
  uint8_t readerFwMajor = 0;
  uint8_t readerFwMinor = 0;
};

}  // namespace tampora10
