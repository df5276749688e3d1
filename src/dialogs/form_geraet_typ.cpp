/*
 * Runs the device-type dialog. The sky-blue colour of one of three choice panels is the only
 * record of the chosen model: preset or a button click sets it, and model() reads it back. A click
 * looks up the model's Choice, which holds its photo member and description texts; show() then
 * marks the panel, shows that photo and writes the description into the memo. The device's
 * capabilities byte, read on each show and click, decides what is offered. With a drive, the
 * photos and the description are left out and the second model's button is disabled, and when the
 * byte equals kOnlyKarvo1 only the first model is enabled.
 */
#include "dialogs/form_geraet_typ.h"

#include "device/device_info.h"
#include "ui/resources.h"

namespace dialogs {

TFormGeraetTyp* FormGeraetTyp = nullptr;

namespace {

// The small controller can only serve the first Karvo model.
constexpr uint8_t kOnlyKarvo1 = 0xC4;

}  // namespace

// What each choice shows: its photo and the two parts of its description.
struct TFormGeraetTyp::Choice {
  DeviceModel model;
  // Pointer to the Image member to show; show() applies it to this dialog with ->*.
  ui::Image TFormGeraetTyp::*image;
  Text kind;
  Text activation;
};

namespace {

const Text kLid{"Nach dem Einschalten muss das Gerät mit der Verschlussklappe aktiviert werden.",
                "After switching on, the device must be activated with the safety lid."};

}  // namespace

// Marks the model's panel among the three and shows only the Choice's image, or no image at all
// when there is a drive. It also colours the frames and writes the kind, two empty lines and the
// activation text into the memo.
void TFormGeraetTyp::show(const Choice& choice) {
  ui::Panel& chosen = panelOf(choice.model);
  DialogFrame::choose(chosen, {&Panel_Karvo, &Panel_Zentil, &Panel_QLM});
  const bool drive = device::DeviceInfo.capabilities & device::kCapDrive;
  for (ui::Image* image : {&ImageKarvo, &ImageZentil, &ImageQLM})
    image->setVisible(!drive && image == &(this->*choice.image));
  // With a drive only the first model still marks the picture frame.
  if (!drive || choice.model == DeviceModel::Karvo1) ShapeBild.setPenColor(ui::clSkyBlue);
  ShapeText.setPenColor(ui::clSkyBlue);
  // The memo is cleared before the drive check, so with a drive it stays empty.
  MemoText.clear();
  if (drive) return;
  MemoText.setLines({choice.kind.pick(), "", "", choice.activation.pick()});
}

// Lays out the dialog, then wires the show handler and the three choice buttons.
TFormGeraetTyp::TFormGeraetTyp() {
  layout();
  on(onShow, this, &TFormGeraetTyp::FormShow);
  on(SpeedButton_Karvo.onClick, this, &TFormGeraetTyp::SpeedButton_KarvoClick);
  on(SpeedButton_Zentil.onClick, this, &TFormGeraetTyp::SpeedButton_ZentilClick);
  on(SpeedButton_QLM.onClick, this, &TFormGeraetTyp::SpeedButton_QLMClick);
}

// The three photos share one set of bounds, one pixel inside ShapeBild, and all start hidden so
// that show() reveals one at a time; the memo starts with a placeholder line.
void TFormGeraetTyp::layout() {
  bilingualCaption(*this, {"Gerät - Typ", "Device - Type"});
  placeMiddle(Panel_Mitte, 700, 176);
  // The model names read the same in both languages.
  placeChoice(Panel_Karvo, SpeedButton_Karvo, 0, {"Karvo 1", "Karvo 1"});
  placeChoice(Panel_Zentil, SpeedButton_Zentil, 1, {"Karvo 2", "Karvo 2"});
  placeChoice(Panel_QLM, SpeedButton_QLM, 2, {"QLM", "QLM"});
  ShapeBild.setBounds(200, 8, 292, 160);
  ShapeText.setBounds(500, 8, 192, 160);
  for (ui::Shape* frame : {&ShapeBild, &ShapeText}) frame->setPenColor(ui::clSilver);
  const struct {
    ui::Image& image;
    const char* picture;
  } photos[] = {{ImageKarvo, "Karvo"}, {ImageZentil, "Zentil"}, {ImageQLM, "QLM"}};
  for (const auto& photo : photos) {
    photo.image.setBounds(201, 9, 290, 158);
    photo.image.setPicture(ui::resourcePicture(photo.picture));
    photo.image.setCenter(true);
    photo.image.setProportional(true);
    photo.image.setStretch(true);
    photo.image.setTransparent(true);
    photo.image.setVisible(false);
  }
  MemoText.setBounds(508, 16, 176, 144);
  MemoText.setReadOnly(true);
  MemoText.setEnabled(false);
  MemoText.setBorder(false);
  MemoText.setColor(ui::clWhite);
  MemoText.setLines({"Beschreibung"});
  placeBottom(700, 257, 353);
}

// DeviceModel::Karvo1, and any value outside the three cases, returns the first panel.
ui::Panel& TFormGeraetTyp::panelOf(DeviceModel model) {
  switch (model) {
    case DeviceModel::Qlm: return Panel_QLM;
    case DeviceModel::Karvo2: return Panel_Zentil;
    case DeviceModel::Karvo1: break;
  }
  return Panel_Karvo;
}

// The first model's button is always enabled. The second model's button needs the byte to differ
// from kOnlyKarvo1 and no drive bit, and the QLM button needs only the byte to differ from
// kOnlyKarvo1. When no model is chosen, the frames turn silver, the photos are hidden and the memo
// is emptied.
void TFormGeraetTyp::FormShow(ui::Component* sender) {
  DialogFrame::FormShow(sender);
  const uint8_t caps = device::DeviceInfo.capabilities;
  const bool onlyKarvo1 = caps == kOnlyKarvo1;
  const bool drive = caps & device::kCapDrive;
  SpeedButton_Karvo.setEnabled(true);
  SpeedButton_Zentil.setEnabled(!onlyKarvo1 && !drive);
  SpeedButton_QLM.setEnabled(!onlyKarvo1);
  // A preset that its button cannot choose stays chosen all the same.
  if (const std::optional<DeviceModel> chosen = model()) return show(choiceOf(*chosen));
  for (ui::Shape* frame : {&ShapeBild, &ShapeText}) frame->setPenColor(ui::clSilver);
  for (ui::Image* image : {&ImageKarvo, &ImageZentil, &ImageQLM}) image->setVisible(false);
  MemoText.clear();
}

void TFormGeraetTyp::SpeedButton_KarvoClick(ui::Component*) { show(choiceOf(DeviceModel::Karvo1)); }
void TFormGeraetTyp::SpeedButton_ZentilClick(ui::Component*) { show(choiceOf(DeviceModel::Karvo2)); }
void TFormGeraetTyp::SpeedButton_QLMClick(ui::Component*) { show(choiceOf(DeviceModel::Qlm)); }

void TFormGeraetTyp::preset(std::optional<DeviceModel> model) {
  for (ui::Panel* panel : {&Panel_Karvo, &Panel_QLM, &Panel_Zentil}) panel->setColor(ui::clSilver);
  if (model) panelOf(*model).setColor(ui::clSkyBlue);
}

std::optional<DeviceModel> TFormGeraetTyp::model() const {
  if (Panel_Karvo.color() == ui::clSkyBlue) return DeviceModel::Karvo1;
  if (Panel_QLM.color() == ui::clSkyBlue) return DeviceModel::Qlm;
  if (Panel_Zentil.color() == ui::clSkyBlue) return DeviceModel::Karvo2;
  return std::nullopt;
}

// A linear search over the table; a model missing from it gets the first entry.
const TFormGeraetTyp::Choice& TFormGeraetTyp::choiceOf(DeviceModel model) {
  // The descriptions as the device maker words them.
  static const TFormGeraetTyp::Choice choices[] = {
      {DeviceModel::Karvo1, &TFormGeraetTyp::ImageKarvo, {"Geräet mit Verschlussklappe.", "Device with safety lid."}, kLid},
      {DeviceModel::Karvo2, &TFormGeraetTyp::ImageZentil,
       {"Geräet ohne Verschlussklappe.", "Device without safety lid."},
       {"Nach dem Einschalten muss das Gerät mit dem roten Knopf aktiviert werden.",
        "After switching on, the device must be activated with the red button."}},
      {DeviceModel::Qlm, &TFormGeraetTyp::ImageQLM,
       {"Eigenstädiges Geräte mit Band.", "Stand-alone device with conveyor belt."}, kLid},
  };
  for (const auto& choice : choices)
    if (choice.model == model) return choice;
  return choices[0];
}

}  // namespace dialogs
