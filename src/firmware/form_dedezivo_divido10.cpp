/*
 * Runs the window that installs one of the firmware versions V01.00 to V04.00. The four version
 * panels form a choice group: select marks one and rebuilds the release notes from the tables
 * below by the version's index. When shown, the window preselects by whether the controller has a
 * stamping-bar reader. OK warns when the version does not suit that, asks for confirmation and
 * hands the two archives to the procedures object.
 */
#include "firmware/form_dedezivo_divido10.h"

#include "device/device_info.h"
#include "dialogs/handler.h"

namespace firmware {

TForm_DedezivoDivido10* Form_DedezivoDivido10 = nullptr;

namespace {

using dialogs::Text;

// Lists every version in enum order; the loops over it visit the panels and buttons in the tables'
// order.
constexpr OlderVersion kVersions[] = {OlderVersion::V0100, OlderVersion::V0200, OlderVersion::V0300,
                                      OlderVersion::V0400};
// Uses the enum value itself as the index into every table below, so each table must list the
// versions in that order.
int indexOf(OlderVersion version) { return static_cast<int>(version); }

// The look of the window: where the bottom buttons lie.
constexpr int kOkLeft = 8;
constexpr int kCancelLeft = 304;
const char* const kVersionCaptions[] = {"V01.00", "V02.00", "V03.00", "V04.00"};
const char* const kArchives[] = {"AP0100.B10", "AP0200.B10", "AP0300.B10", "AP0400.B10"};

// Release notes.
struct Notes {
  Text secondLine;
  const char* date;
};
// One entry per version, indexed by indexOf; showReleaseNotes puts its second line and date into
// the memo.
const Notes kNotes[] = {
    {{"und Ducta10.", "and Ducta10."}, "24.05.2019 / 14:00"},
    {{"und Ducta10 mit Stempelstangen Leser.", "and Ducta10 with Stamping Bar Reader."}, "24.05.2019 / 14:00"},
    {{"und Ducta10 mit Stempelstangen Leser und WiFi.", "and Ducta10 with Stamping Bar Reader and WiFi."},
     "07.01.2020 / 16:00"},
    {{"und Ducta10 mit Stempelstangen Leser und WiFi.", "and Ducta10 with Stamping Bar Reader and WiFi."},
     "08.06.2021 / 12:00"},
};

// V01.00, V02.00, V03.00, V04.00
const ReleaseFeature kFeatures[] = {
    {{"- Gerät Typ, einstellbar.", "- Device Type, adjustable."}, {true, true, true, true}},
    {{"- Band Pause, einstellbar.", "- Belt Sleep, adjustable."}, {true, true, true, true}},
    {{"- Start Modus, einstellbar++.", "- Start Mode, adjustable++."}, {true, true, true, true}},
    {{"- Zähler Total, einstellbar.", "- Counter Total, adjustable."}, {true, false, false, false}},
    {{"- Zähler Total, mit Reset.", "- Counter Total, with reset."}, {false, true, true, true}},
    {{"- Zähler Benutzer, mit Reset.", "- Counter User, with reset."}, {true, true, true, true}},
    {{"- Display mit 2 x 16 Zeichen, einstellbar.", "- Display with 2 x 16 characters, adjustable."},
     {true, false, false, false}},
    {{"- Stempelstangen Leser.", "- Stamping Bar Reader."}, {false, true, true, true}},
    {{"- Signal mit 2 Farben, einstellbar.", "- Signal with 2 colors, adjustable."}, {true, true, true, true}},
    {{"- Stopp Ausgang, einstellbar.", "- Stop Output, adjustable."}, {true, true, true, true}},
    // The WiFi versions set their own features apart by an empty line.
    {{"", ""}, {false, false, true, true}},
    {{"- Signal Offline Alarm, 15s.", "- Signal Offline Alarm, 15s."}, {false, false, true, true}},
    {{"- Start Unterdrückung, einstellbar++.", "- Start Suppression, adjustable++."}, {false, false, false, true}},
};

// The lines of a version's warning that differ: the first, the seventh and the tenth.
struct Warning {
  Text chosen;
  Text suits;
  Text question;
};
// One warning per version, indexed by indexOf; versionWarning puts these three lines around the
// shared text.
const Warning kWarnings[] = {
    {{"Sie haben die Firmware V01.00 ausgewählt !", "You have chosen the firmware V01.00 !"},
     {"wenn das Gerät NICHT mit einem Rodscan10 ausgerüstet ist.", "if the device is NOT equipped with an Rodscan10."},
     {"Wollen Sie wirklich die Firmware V01.00 verwenden?", "Do you really want to use the firmware V01.00?"}},
    {{"Sie haben die Firmware V02.00 ausgewählt !", "You have chosen the firmware V02.00 !"},
     {"wenn das Gerät MIT einem Rodscan10 ausgerüstet ist.", "if the device is equipped WITH an Rodscan10."},
     {"Wollen Sie wirklich die Firmware V02.00 verwenden?", "Do you really want to use the firmware V02.00?"}},
    {{"Sie haben die Firmware V03.00 ausgewählt !", "You have chosen the firmware V03.00 !"},
     {"wenn das Gerät MIT Rodscan10 UND WiFi ausgerüstet ist.", "if the device is equipped WITH Rodscan10 AND WiFi."},
     {"Wollen Sie wirklich die Firmware V03.00 verwenden?", "Do you really want to use the firmware V03.00?"}},
    {{"Sie haben die Firmware V04.00 ausgewählt !", "You have chosen the firmware V04.00 !"},
     {"wenn das Gerät MIT Rodscan10 UND WiFi ausgerüstet ist.", "if the device is equipped WITH Rodscan10 AND WiFi."},
     {"Wollen Sie wirklich die Firmware V04.00 verwenden?", "Do you really want to use the firmware V04.00?"}},
};

// Read anew at each call from DeviceInfo's capability bits.
bool hasReader() { return (device::DeviceInfo.capabilities & device::kCapReader) != 0; }

}  // namespace

// The version must be one of the four table entries.
const char* olderArchiveName(OlderVersion version) { return kArchives[indexOf(version)]; }

// The procedures report through this window and take their images from programImageSource.
TForm_DedezivoDivido10::TForm_DedezivoDivido10() : procedures(*this, programImageSource()) {
  layout();
  dialogs::on(onShow, this, &TForm_DedezivoDivido10::FormShow);
  dialogs::on(SpeedButton_V0100.onClick, this, &TForm_DedezivoDivido10::SpeedButton_V0100Click);
  dialogs::on(SpeedButton_V0200.onClick, this, &TForm_DedezivoDivido10::SpeedButton_V0200Click);
  dialogs::on(SpeedButton_V0300.onClick, this, &TForm_DedezivoDivido10::SpeedButton_V0300Click);
  dialogs::on(SpeedButton_V0400.onClick, this, &TForm_DedezivoDivido10::SpeedButton_V0400Click);
  // Selecting V01.00 here colours the panels and fills the notes before the first showing;
  // FormShow selects again.
  SpeedButton_V0100Click(this);
}

void TForm_DedezivoDivido10::layout() {
  // Pairs each panel with its button and caption in version order for layoutInstaller.
  std::array<Version, 4> versions{Version{Panel_V0100, SpeedButton_V0100, kVersionCaptions[0]},
                                  Version{Panel_V0200, SpeedButton_V0200, kVersionCaptions[1]},
                                  Version{Panel_V0300, SpeedButton_V0300, kVersionCaptions[2]},
                                  Version{Panel_V0400, SpeedButton_V0400, kVersionCaptions[3]}};
  layoutInstaller(versions, kOkLeft, kCancelLeft, {"Starten", "Start"});
}

// Showing

void TForm_DedezivoDivido10::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  // The choice of the previous showing is not kept.
  select(hasReader() ? OlderVersion::V0300 : OlderVersion::V0100);
  // The bar starts empty at each showing, whatever an earlier installation left.
  ProgressBar_Status.setPosition(0);
}

void TForm_DedezivoDivido10::enableVersions() {
  for (OlderVersion version : kVersions) buttonOf(version).setEnabled(true);
}

// Versions

ui::Panel& TForm_DedezivoDivido10::panelOf(OlderVersion version) {
  // In the same order as kVersions, so indexOf picks the version's panel.
  ui::Panel* panels[] = {&Panel_V0100, &Panel_V0200, &Panel_V0300, &Panel_V0400};
  return *panels[indexOf(version)];
}

ui::SpeedButton& TForm_DedezivoDivido10::buttonOf(OlderVersion version) {
  ui::SpeedButton* buttons[] = {&SpeedButton_V0100, &SpeedButton_V0200, &SpeedButton_V0300, &SpeedButton_V0400};
  return *buttons[indexOf(version)];
}

OlderVersion TForm_DedezivoDivido10::selectedVersion() const {
  const ui::Panel* panels[] = {&Panel_V0100, &Panel_V0200, &Panel_V0300, &Panel_V0400};
  // The selection lives only in the panel colours: the first sky-blue panel wins, and with none
  // sky blue V01.00 is returned.
  for (OlderVersion version : kVersions)
    if (panels[indexOf(version)]->color() == ui::clSkyBlue) return version;
  return OlderVersion::V0100;
}

void TForm_DedezivoDivido10::select(OlderVersion version) {
  // showReleaseNotes reads the selection back from the panel colours, so it must come after
  // choose.
  choose(panelOf(version), {&Panel_V0100, &Panel_V0200, &Panel_V0300, &Panel_V0400});
  showReleaseNotes();
}

void TForm_DedezivoDivido10::SpeedButton_V0100Click(ui::Component*) { select(OlderVersion::V0100); }
void TForm_DedezivoDivido10::SpeedButton_V0200Click(ui::Component*) { select(OlderVersion::V0200); }
void TForm_DedezivoDivido10::SpeedButton_V0300Click(ui::Component*) { select(OlderVersion::V0300); }
void TForm_DedezivoDivido10::SpeedButton_V0400Click(ui::Component*) { select(OlderVersion::V0400); }

void TForm_DedezivoDivido10::showReleaseNotes() {
  const OlderVersion version = selectedVersion();
  const Notes& notes = kNotes[indexOf(version)];
  // The memo gets two controller lines, an empty line, the device types, an empty line, the
  // version's features, an empty line and the signature with its date.
  std::vector<std::string> lines;
  lines.push_back(Text{"Für die Steuerungen Ducta, Ducta10 PA", "For controller Ducta, Ducta10 PA"}.pick());
  lines.push_back(notes.secondLine.pick());
  lines.emplace_back();
  lines.push_back(Text{"Für Gerätetypen Karvo 1, Karvo 2 und QLM.", "For device typ Karvo 1, Karvo 2 and QLM."}.pick());
  lines.emplace_back();
  // The version's index picks which of each feature's four flags applies.
  appendFeatures(lines, kFeatures, indexOf(version));
  lines.emplace_back();
  appendSignature(lines, notes.date);
  Memo_Info.setLines(lines);
}

// Installation

bool TForm_DedezivoDivido10::warningDue(OlderVersion version) {
  // V01.00 is for controllers without a stamping-bar reader, the others for those with one.
  return version == OlderVersion::V0100 ? hasReader() : !hasReader();
}

// Eleven lines: the chosen line, two empty ones, the heading, an empty one, the shared line and
// the version's suiting line, two empty ones, the question and a last empty one. A false answer
// stops the installation.
bool TForm_DedezivoDivido10::versionWarning(OlderVersion version) {
  const Warning& warning = kWarnings[indexOf(version)];
  const Text empty{"", ""};
  return warningBox({warning.chosen, empty, empty, {"W I C H T I G", "I M P O R T A N T"}, empty,
                     {"Verwenden Sie diese Firmware nur,", "Only use this firmware"}, warning.suits, empty, empty,
                     warning.question, empty});
}

// The lambda returns 0 when the user stops at the warning or at the confirmation; otherwise it
// returns the procedure's result.
void TForm_DedezivoDivido10::SpeedButton_OKClick(ui::Component*) {
  runLocked({&SpeedButton_OK, &SpeedButton_Abbrechen}, [this] {
    const OlderVersion version = selectedVersion();
    // With a reader present and V01.00 chosen, for example, warningDue is true, and a refusal in
    // the box ends here with 0.
    if (warningDue(version) && !versionWarning(version)) return 0;
    if (!confirmInstall()) return 0;
    // Both archives come from the HEX folder: the shared one named by kOlderFlArchive and the
    // chosen version's application archive.
    const std::string fl = hexFolder() + kOlderFlArchive;
    const std::string application = hexFolder() + olderArchiveName(version);
    // A controller without capabilities cannot read a flash byte back.
    return device::DeviceInfo.capabilities != 0 ? installFirmware(fl, application)
                                                : installFirmwareReadBack(fl, application);
  });
}

int TForm_DedezivoDivido10::installFirmware(const std::string& flPath, const std::string& applicationPath) {
  return procedures.installFirmware(flPath, applicationPath);
}

int TForm_DedezivoDivido10::installFirmwareReadBack(const std::string& flPath, const std::string& applicationPath) {
  return procedures.installFirmwareReadBack(flPath, applicationPath);
}

}  // namespace firmware
