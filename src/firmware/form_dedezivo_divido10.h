#pragma once
// The older controllers' installer window (controllers without the AVR bit): four application
// versions with their release notes, a warning when the version does not suit the accessories
// the controller reported, and the installation of the version together with "FL.B10". The
// procedures themselves are in older_firmware_procedures.h; a controller without capabilities
// (protocol level 0) gets the one that verifies by reading back.

#include <cstdint>
#include <string>
#include <vector>

#include "firmware/installer_window.h"
#include "firmware/older_firmware_procedures.h"

namespace firmware {

// The four application versions of the older controllers.
enum class OlderVersion { V0100, V0200, V0300, V0400 };
// The application archive of a version in the HEX folder ("AP0100.B10", ...).
const char* olderArchiveName(OlderVersion version);
// The FL archive that goes with every version.
inline constexpr const char* kOlderFlArchive = "FL.B10";

class TForm_DedezivoDivido10 : public InstallerWindow {
 public:
  TForm_DedezivoDivido10();

  // Centres, re-captions, and selects V03.00 for a controller with a stamping-bar reader,
  // V01.00 otherwise.
  void FormShow(ui::Component* sender);
  void SpeedButton_V0100Click(ui::Component* sender);
  void SpeedButton_V0200Click(ui::Component* sender);
  void SpeedButton_V0300Click(ui::Component* sender);
  void SpeedButton_V0400Click(ui::Component* sender);
  // The version's warning when it does not suit the controller, the general warning, then the
  // installation; closes after a complete one.
  void SpeedButton_OKClick(ui::Component* sender) override;

  void showReleaseNotes();
  // The warning of a version; true for Yes.
  bool versionWarning(OlderVersion version);
  // Whether the version's warning is due for the controller as the last poll left it.
  static bool warningDue(OlderVersion version);
  // Archive paths of "FL.B10" and of the application; 1 after a complete installation, else 0.
  int installFirmware(const std::string& flPath, const std::string& applicationPath);
  int installFirmwareReadBack(const std::string& flPath, const std::string& applicationPath);
  void setTimeout(uint32_t ms) { procedures.setTimeout(ms); }
  bool timeoutExpired() const { return procedures.timeoutExpired(); }

  // The version whose panel is sky blue (the first of them, should there be more).
  OlderVersion selectedVersion() const;
  ui::Panel& panelOf(OlderVersion version);
  ui::SpeedButton& buttonOf(OlderVersion version);

  ui::Panel Panel_V0100{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0100{&Panel_V0100};
  ui::Panel Panel_V0200{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0200{&Panel_V0200};
  ui::Panel Panel_V0300{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0300{&Panel_V0300};
  ui::Panel Panel_V0400{&Panel_Mitte};
  ui::SpeedButton SpeedButton_V0400{&Panel_V0400};

  OlderFirmwareProcedures procedures;
  // The working area of the procedures, and the end of the current waiting period.
  std::vector<uint8_t>& imageBuffer = procedures.imageBuffer;
  int32_t& deadline = procedures.deadline;

 protected:
  // Every version can be chosen whatever the controller.
  void enableVersions() override;

 private:
  void layout();
  void select(OlderVersion version);
};

extern TForm_DedezivoDivido10* Form_DedezivoDivido10;

}  // namespace firmware
