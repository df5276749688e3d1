/*
 * Holds the two colour schemes and the painting that applies one to a panel. Scheme::of picks the
 * scheme by variant, and paint sets the panel's colour and text look and copies the text look onto
 * its speed buttons.
 */
#include "dialogs/variant.h"

namespace dialogs {
namespace {

// Tampora10 marks a choice by the colour alone; the text stays black and regular.
const Scheme kTampora10{.chosen = {ui::clSkyBlue, ui::clBlack, 0},
                        .notChosen = {ui::clSilver, ui::clBlack, 0},
                        .value = {ui::clSkyBlue, ui::clBlack, 0},
                        .defaultsOnClick = false};

const Scheme kTampora10stp{.chosen = {ui::clNavy, ui::clWhite, ui::fsBold},
                           .notChosen = {ui::clSkyBlue, ui::clBlack, 0},
                           .value = {ui::clNavy, ui::clWhite, ui::fsBold},
                           .defaultsOnClick = true};

}  // namespace

const Scheme& Scheme::of(Variant variant) {
  // Every variant other than Tampora10stp gets Tampora10's scheme.
  return variant == Variant::Tampora10stp ? kTampora10stp : kTampora10;
}

void paint(ui::Panel& panel, const PanelLook& look) {
  panel.setColor(look.colour);
  panel.setFontColor(look.fontColour);
  panel.setFontStyle(look.fontStyle);
  for (ui::Control* child : panel.children()) {
    // Only speed buttons take the text look; any other child keeps its own.
    if (!dynamic_cast<ui::SpeedButton*>(child)) continue;
    child->setFontColor(look.fontColour);
    child->setFontStyle(look.fontStyle);
  }
}

}  // namespace dialogs
