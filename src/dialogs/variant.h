#pragma once
// Which program a shared dialog serves. Both programs link the same dialogs; each program says,
// when it creates a window, which variant that window is, and the window takes its look and its
// variant data (texts, rows, defaults) from tables by that value.

#include "ui/components.h"

namespace dialogs {

enum class Variant { Tampora10, Tampora10stp };

// How a panel looks: its colour and the colour and style of its text.
struct PanelLook {
  ui::TColor colour;
  ui::TColor fontColour;
  unsigned fontStyle;
};

// The program's selection colours and what its value panels do.
struct Scheme {
  PanelLook chosen;     // a chosen option
  PanelLook notChosen;  // the other options of its group
  PanelLook value;      // the value panel of a live number row (its minus and plus stay sky blue)
  // A click on a value panel sets the row's default value.
  bool defaultsOnClick;

  static const Scheme& of(Variant variant);
};

// Paints the panel and the buttons lying on it: they show the panel's text.
void paint(ui::Panel& panel, const PanelLook& look);

}  // namespace dialogs
