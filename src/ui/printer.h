#pragma once
// Printing in the form layer's terms: a bitmap with a canvas to compose a page on, the picture of
// a window, and the printer with its resolution, paper, copies and jobs. The print dialog is asked
// through the interaction object (ui/interaction.h).

#include <cstdint>
#include <memory>
#include <string>

#include "ui/picture.h"
#include "ui/types.h"

namespace ui {

class Form;

// The screen's horizontal logical resolution in dots per inch (the canvas of every window).
int screenResolution();

// The picture of a window's client area as the screen shows it (also of a hidden window, in the
// state it was left in). Empty when the window cannot be pictured.
Picture formImage(const Form& form);

// A white raster picture with a canvas, of the screen's colour depth (32 bits a pixel).
class Bitmap {
 public:
  Bitmap();
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // Makes the bitmap width x height and white; false when it cannot be made (not enough memory,
  // or beyond kMaxBitmapBytes). The old content is gone either way.
  bool setSize(int width, int height);
  int width() const;
  int height() const;
  bool empty() const;
  // Frees the pixels.
  void release();

  // The canvas font: size in points at the screen's resolution, as the windows' fonts.
  void setFont(const Font& font);
  // Width and height of a text in the canvas font.
  int textWidth(const std::string& text) const;
  int textHeight(const std::string& text) const;
  // The text with its top left corner at (x, y), in the font's colour on a white background.
  void textOut(int x, int y, const std::string& text);
  // The rectangle from (left, top) to (right, bottom), the right column and the bottom row left
  // out, filled and outlined in one colour.
  void rectangle(int left, int top, int right, int bottom, TColor colour);
  // The picture stretched into the rectangle (right and bottom left out), pixel by pixel.
  void stretchDraw(int left, int top, int right, int bottom, const Picture& picture);

  TColor pixel(int x, int y) const;

 private:
  friend class Printer;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The largest bitmap the layer makes: a page of A3 paper fits at 600 dots per inch, one of A0
// only at 200.
inline constexpr int64_t kMaxBitmapBytes = int64_t{256} << 20;

// The printer the program prints on: the one chosen in the print dialog, or PDF files.
class Printer {
 public:
  // Result of drawing a bitmap on the page.
  enum class DrawResult { Printed, ConversionFailed, PrintFailed };

  Printer();
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Print jobs go to PDF files instead of a printer: the job n of the run (counted from 1) to
  // "<path without .pdf>-<n>.pdf", on A4 paper at the resolution given. An empty path returns to
  // the printer. The print dialog then counts as confirmed with one copy.
  void setPdfFile(const std::string& path, int dotsPerInch = 600);
  // The same for A1 paper and other sizes: width and height in millimetres.
  void setPdfFile(const std::string& path, int dotsPerInch, double widthMm, double heightMm);
  const std::string& pdfFile() const { return pdfFile_; }
  // The path the last job began was written to (PDF output only).
  const std::string& lastJobFile() const { return lastJobFile_; }
  int jobsBegun() const { return jobsBegun_; }

  // Dots per inch across and down; the paper's whole width and height in dots.
  int resolutionX() const;
  int resolutionY() const;
  int pageWidth() const;
  int pageHeight() const;

  int copies() const { return copies_; }
  void setCopies(int copies) { copies_ = copies; }
  void setPortrait();
  void setTitle(const std::string& title);
  const std::string& title() const { return title_; }

  // Whether jobs go to a file: PDF output (setPdfFile), or a file chosen in the print dialog.
  // Each job writes its file anew, so copies that are to stay go into one job there.
  bool printsToFile() const;

  // A job: begun, pages drawn and separated by newPage, then ended or aborted. A file is replaced
  // only when its job ends: an aborted job leaves nothing of its own behind, and an earlier file
  // of its name as it was. beginDoc fails when the printer or file cannot be opened.
  bool beginDoc();
  bool newPage();
  bool endDoc();
  void abort();
  bool printing() const { return printing_; }

  // The bitmap stretched to width x height dots with its top left corner at (left, top).
  DrawResult drawBitmap(int left, int top, int width, int height, const Bitmap& bitmap);

  // The Qt printer behind it (for the print dialog of the real interaction).
  void* nativePrinter();

 private:
  void restoreChosenFile();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string pdfFile_;
  std::string lastJobFile_;
  std::string jobFile_;     // the file the open job writes, once it ends
  std::string partFile_;    // where it writes meanwhile
  std::string chosenFile_;  // the print dialog's file, given back to the printer after the job
  std::string title_;
  int copies_ = 1;
  int jobsBegun_ = 0;
  bool printing_ = false;
};

// The program's printer; its output follows TAMPORA_PRINT_FILE and TAMPORA_PRINT_DPI when set.
Printer& printer();

}  // namespace ui
