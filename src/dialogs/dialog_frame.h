#pragma once
// The frame every setting dialog stands on: the window, the building blocks of its look
// (value rows, choice panels, information labels, the bottom panel with OK and cancel), the
// stepping and clamping of value rows with their auto-repeat, the help boxes, the keys, and
// centring and re-captioning on every show.
//
// A dialog declares its components under their own names and describes its look in one layout
// function with the place... helpers; its handlers hand the work to the shared routines here.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/handler.h"
#include "dialogs/variant.h"
#include "ui/bevel.h"
#include "ui/components.h"
#include "ui/edits.h"
#include "ui/form.h"

namespace dialogs {

// A text in the program's two languages; the main window's language picks one.
struct Text {
  const char* german;
  const char* english;
  std::string pick() const;
};

// What a help box explains about a row. The box text is assembled in paragraphs, each closed by
// an empty line: the description, "Auswahl:"/"Selection:" with the possible values, the default
// line, any further lines as given, and, only while the row is locked, "Hinweis:"/"Note:" with
// the lock note.
struct Help {
  std::vector<Text> description = {};
  std::vector<Text> selection = {};  // lines beginning "- "; none leaves the paragraph out
  std::optional<Text> defaultLine = {};
  std::vector<Text> more = {};       // taken line by line, empty lines included
  std::vector<Text> lockNote = {};
};
std::string helpText(const Help& help, bool locked);

// How a minus (direction -1) or plus (+1) click moves a row's Tag; the refresher clamps after.
using StepRule = long (*)(long tag, int direction);
namespace steps {
long plain1(long tag, int direction);
long plain5(long tag, int direction);
// Onto the grid of 5 (or 50) and one grid step on: 43 goes to 35 or 45.
long snap5(long tag, int direction);
long snap50(long tag, int direction);
// Tens below a minute, whole minutes from a minute on (seconds).
long twoZone(long tag, int direction);
}  // namespace steps

// One value row: the minus panel and button, the value panel whose Tag is the value, and the
// plus panel and button, all named by the dialog. The row steps, clamps, enables, captions and
// repeats while a button is held.
class ValueRow {
 public:
  struct Parts {
    ui::Panel& down;
    ui::SpeedButton& downButton;
    ui::Panel& value;
    ui::Panel& up;
    ui::SpeedButton& upButton;
  };
  struct Rule {
    StepRule step;
    long min;
    long max;
    std::function<std::string(long)> caption;  // the value panel's text for a clamped Tag
  };
  ValueRow(Parts parts, Rule rule);

  // Look: the three panels side by side at this height of their row, live colours, and the
  // button captions "-" and "+" (or "<" and ">" when the values are names).
  void place(int top, bool names = false);

  // One click step, then the row's refresher.
  void step(int direction);
  // Clamps the Tag to the limits, enables the buttons that lead back into the range, captions.
  void refresh();
  // The row's own refresher, run after every step and repeat; refresh() when unset.
  std::function<void()> refresher;

  // Auto-repeat with the row's timer: the first repeat comes after the timer's slow interval,
  // the following ones at the fast interval, one unit each whatever the click step.
  void setRepeat(ui::Timer& timer, unsigned slow_ms, unsigned fast_ms);
  void pressed(int direction);
  void repeat();
  void released();

  long value() const { return parts_.value.tag(); }
  const Parts& parts() const { return parts_; }

  // Remembers the value the dialog opens with (after its rounding and clamping) ...
  void markShown() { shown_ = value(); }
  // ... so that a value the person left as shown can be told apart. One that went away and came
  // back is unchanged; a row never shown counts as changed.
  bool changed() const { return !shown_ || value() != *shown_; }
  // The device byte of a row that shows a byte 0..255 in percent: the byte as read while the
  // person left the percent as shown and it is exactly the byte's percent, because percent and
  // byte do not convert back (128 shows 50 %, and 50 % is 127); else the percent shown,
  // converted (50 opens clamped at 40 % and goes back as 102).
  uint8_t percentByte(uint8_t asRead) const;

 private:
  void runRefresher();
  Parts parts_;
  Rule rule_;
  std::optional<long> shown_;
  ui::Timer* timer_ = nullptr;
  unsigned slow_ms_ = 500;
  unsigned fast_ms_ = 10;
};

class DialogFrame : public ui::Form {
 public:
  explicit DialogFrame(Variant variant = Variant::Tampora10);

  Variant variant() const { return variant_; }
  const Scheme& scheme() const { return Scheme::of(variant_); }

  // Centres on the main window and re-captions by the program language. Dialogs with more to
  // prepare run their own FormShow, which starts with this one.
  void FormShow(ui::Component* sender);
  // Enter, Esc and F1, each only without any modifier; Ctrl+P (Ctrl alone) prints the dialog.
  // The window system's close acts as Esc in the dialog's key handler.
  void FormKeyDown(ui::Component* sender, uint16_t& key, ui::ShiftState shift);
  // Modal result 1.
  virtual void SpeedButton_OKClick(ui::Component* sender);
  // Modal result 3 (abort, not the cancel value 2).
  virtual void SpeedButton_AbbrechenClick(ui::Component* sender);

  ui::Panel BottomPanel{this};
  ui::BevelFrame BottomBevel{&BottomPanel};
  ui::Panel Panel_OK{&BottomPanel};
  ui::SpeedButton SpeedButton_OK{&Panel_OK};
  ui::Panel Panel_Abbrechen{&BottomPanel};
  ui::SpeedButton SpeedButton_Abbrechen{&Panel_Abbrechen};

  // Choices in the program's selection colours: the chosen panel marked chosen, the others of
  // its group not chosen.
  void choose(ui::Panel& chosen, std::initializer_list<ui::Panel*> group);
  // A panel that is chosen on its own: a chosen one becomes not chosen, any other chosen.
  void toggle(ui::Panel& panel);
  // The panel is in the chosen colour.
  bool chosen(const ui::Panel& panel) const { return panel.color() == scheme().chosen.colour; }

 protected:
  // Sets the German text now and re-captions it by the language on every show.
  void bilingualCaption(ui::Control& control, Text text);
  // A middle panel, stacked below those placed before it.
  void placeMiddle(ui::Panel& panel, int width, int height);
  // The 4-pixel line at the top of a row that separates it from the row above.
  void placeRowLine(ui::BevelFrame& line);
  void placeRowCaption(ui::Label& label, Text text);
  // The "i" at the right end of a row's caption line.
  void placeInfo(ui::Label& info, int left);
  // A value row with caption and help, stacked below the panels placed before it: the row panel
  // 282 wide, the separating line at its top when given, the caption at (8, 8), the "i" at its
  // right end, and the minus, value and plus panels below the caption. A click on the row or
  // on its "i" runs the help handler.
  void placeHelpRow(ui::Panel& row, ui::BevelFrame* line, ui::Label& caption, Text text, ui::Label& info,
                    ValueRow& values, const ui::NotifyEvent& help, bool names = false, int height = 80);
  // The minus, value and plus panels of a row without caption at this height, the value panel
  // in the program's look.
  void placeValues(ValueRow& values, int top, bool names = false);
  // Choice number index of a middle panel, filled by its flat button.
  void placeChoice(ui::Panel& panel, ui::SpeedButton& button, int index, Text text);
  // An edit lying on a coloured panel of its own, without a border and in the panel's colour.
  static void placeEditPanel(ui::Panel& panel, ui::Edit& edit, int top, int width, int height, ui::TColor colour);
  // The count of the counter dialogs on its disabled silver panel: neither editable nor
  // selectable, without pop-up menu.
  static void placeCount(ui::Panel& panel, ui::Edit& edit, int height);
  // A panel filled by a flat button (the bottom buttons and the choices).
  static void placeButtonPanel(ui::Panel& panel, ui::SpeedButton& button, int left, int top, int width, int height);
  // The bottom panel across the given width with OK and cancel at their places; the cancel
  // button reads "Abbrechen"/"Cancel", OK the given text.
  void placeBottom(int width, int ok_left, int cancel_left, Text ok = {"OK", "OK"});

  // Behaviour.
  // Shows a help box (information, system modal) under the caption; the lock note belongs only
  // to a row whose value panel is not in the live colour.
  void showHelp(const std::string& box_caption, const Help& help, const ui::Panel* value_panel);

 private:
  Variant variant_;
  struct Captioned {
    ui::Control* control;
    Text text;
  };
  std::vector<Captioned> captions_;
};

}  // namespace dialogs
