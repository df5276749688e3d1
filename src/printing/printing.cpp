#include "printing/printing.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "dialogs/form_message.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_tools.h"
#include "platform/process.h"
#include "printing/page_geometry.h"
#include "shell/program_window.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/printer.h"

namespace printing {
namespace {

constexpr const char* kScreenJobTitle = "Tampora10";
constexpr const char* kReportJobTitle = "Tampora10_Printer";
constexpr const char* kSizeError = "Error size.";
constexpr ui::TColor kFramePurple = 0x800080;
constexpr int kPcPage = 3;

// The printing texts are English only for the language value 1.
bool english() { return shell::programLanguage() == 1; }

std::string format(const char* pattern, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

std::string pageCaption(PrintHost& host, int page) {
  return page >= 0 && page <= kPcPage ? host.pageButtonCaption(page) : "?";
}

// The tools window and the shortcut help belong to the PC page, every other window to the page
// in view.
std::string sectionText(ui::Form& window, PrintHost& host) {
  const bool pc_window = (dialogs::FormTools && &window == dialogs::FormTools) ||
                         (dialogs::FormSchnellhilfe && &window == dialogs::FormSchnellhilfe);
  return pageCaption(host, pc_window ? kPcPage : host.activePage());
}

std::string titleText(ui::Form& window, PrintHost& host) {
  return &window == &host.mainWindow() ? pageCaption(host, host.activePage()) : window.caption();
}

// A window that is not shown is shown for the moment of its picture. Closing the main window
// would end the program: it is only hidden again.
ui::Picture pictureOf(ui::Form& window, PrintHost& host) {
  if (window.visible()) return ui::formImage(window);
  window.show();
  ui::Picture picture = ui::formImage(window);
  if (&window == &host.mainWindow())
    window.hide();
  else
    window.close();
  return picture;
}

void showStart() {
  if (dialogs::FormMessage) dialogs::FormMessage->showStatus("", progressText(), false, ui::clYellow);
}

void showProgress(int percent) {
  if (dialogs::FormMessage) dialogs::FormMessage->showStatus("", progressLine(percent), false, ui::clYellow);
}

// A program that is being ended prints no further page: its windows are closing.
bool programEnding() { return ui::Application::exists() && ui::Application::instance().ending(); }

// The progress window stays a moment so the last percentage can be read, unless nobody is
// left to read it.
void closeProgress() {
  if (!programEnding()) platform::pauseUnlessEnding(500);
  if (dialogs::FormMessage) dialogs::FormMessage->close();
}

// The jobs of one print: a job of its own for each copy on a printer. A job writes its file
// anew, so in a file all copies go into one job, each copy starting on a new page.
class CopyJobs {
 public:
  CopyJobs(ui::Printer& printer, const char* title, int copies)
      : printer_(printer), title_(title), copies_(copies), oneJob_(printer.printsToFile()) {}

  // Begins the copy's job, or its first page in the one job. On failure no job is left open.
  bool begin(int copy) {
    if (oneJob_ && copy > 0) {
      if (printer_.newPage()) return true;
      printer_.abort();
      return false;
    }
    printer_.setPortrait();
    printer_.setTitle(title_);
    return printer_.beginDoc();
  }
  // Ends the copy's job; the one job ends with the last copy.
  bool end(int copy) {
    if (oneJob_ && copy + 1 < copies_) return true;
    return printer_.endDoc();
  }

 private:
  ui::Printer& printer_;
  const char* title_;
  int copies_;
  bool oneJob_;
};

const ui::Font& verdana(int size) {
  static ui::Font font;
  font = {"Verdana", size, ui::clBlack, 0};
  return font;
}

void compose(ui::Bitmap& bitmap, int r, const Fit& fit, const ui::Picture& picture, const std::string& section,
             const std::string& title, const std::string& page_text) {
  const int work_width = bitmap.width();
  const int work_height = bitmap.height();
  const int thickness = ruleThickness(r);

  bitmap.setFont(verdana(headerFontSize(r)));
  bitmap.textOut(0, 0, "Veltrax AG");
  bitmap.textOut((work_width - bitmap.textWidth("Tampora10")) / 2, 0, "Tampora10");
  bitmap.textOut(work_width - bitmap.textWidth(section), 0, section);
  const int header_rule = headerRuleTop(bitmap.textHeight(section));
  bitmap.rectangle(0, header_rule, work_width - 1, header_rule + thickness, ui::clBlack);

  bitmap.setFont(verdana(titleFontSize(r)));
  bitmap.textOut((work_width - bitmap.textWidth(title)) / 2, titleTop(r), title);

  bitmap.rectangle(fit.frame.left, fit.frame.top, fit.frame.right, fit.frame.bottom, kFramePurple);
  bitmap.stretchDraw(fit.picture.left, fit.picture.top, fit.picture.right, fit.picture.bottom, picture);

  bitmap.setFont(verdana(headerFontSize(r)));
  const std::string date = today();
  bitmap.textOut(0, work_height - bitmap.textHeight(date), date);
  bitmap.textOut(work_width - bitmap.textWidth(page_text), work_height - bitmap.textHeight(page_text), page_text);
  const int footer_rule = footerRuleTop(work_height, bitmap.textHeight(page_text), r);
  bitmap.rectangle(0, footer_rule, work_width - 1, footer_rule + thickness, ui::clBlack);
}

}  // namespace

std::string pageText(int page, int count) {
  if (count < 2) return format(english() ? "Page %d" : "Seite %d", page);
  return format(english() ? "Page %d of %d" : "Seite %d von %d", page, count);
}

std::string progressText() { return english() ? "In progress..." : "Wird ausgeführt..."; }

std::string progressLine(int percent) { return progressText() + " " + std::to_string(percent) + " %"; }

int printFormPage(const std::string& page_text, ui::Form& window, PrintHost& host, ui::Printer& printer) {
  try {
    const int px = printer.resolutionX();
    const int py = printer.resolutionY();
    const PageArea area = pageArea(px, py, printer.pageWidth(), printer.pageHeight());
    const int sx = ui::screenResolution();

    // The work bitmap at the first resolution that can be made; the page is dropped without one.
    ui::Bitmap bitmap;
    std::vector<int> resolutions{workResolution(px)};
    resolutions.insert(resolutions.end(), std::begin(kFallbackResolutions), std::end(kFallbackResolutions));
    int r = 0;
    WorkSize work;
    for (int candidate : resolutions) {
      work = workSize(area, candidate, px, py);
      if (bitmap.setSize(work.width, work.height)) {
        r = candidate;
        break;
      }
    }
    if (r == 0 || programEnding()) return kPageError;

    const ui::Picture picture = pictureOf(window, host);
    // Nothing pictured from a window that may have been closing meanwhile.
    if (programEnding()) return kPageError;
    const Fit fit = fitPicture(picture.width(), picture.height(), r, px, py, sx, work);
    if (fit.sizeError)
      ui::Application::instance().messageBox(kSizeError, "Error", ui::MB_ICONERROR | ui::MB_OK);

    compose(bitmap, r, fit, picture, sectionText(window, host), titleText(window, host), page_text);

    if (bitmap.empty()) return kPageEmpty;
    if (programEnding()) return kPageError;
    switch (printer.drawBitmap(area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, bitmap)) {
      case ui::Printer::DrawResult::Printed: return kPagePrinted;
      case ui::Printer::DrawResult::ConversionFailed: return kPageConversionFailed;
      case ui::Printer::DrawResult::PrintFailed: return kPagePrintFailed;
    }
    return kPagePrintFailed;
  } catch (...) {
    return kPageError;
  }
}

void printScreen(ui::Form& window, PrintHost& host) {
  ui::Printer& printer = ui::printer();
  try {
    if (ui::Application::instance().printDialog(printer)) {
      showStart();
      const int copies = printer.copies() < 1 ? 1 : printer.copies();
      CopyJobs jobs(printer, kScreenJobTitle, copies);
      // A job that cannot begin or end is a failure of the platform, and the end of the
      // program stops the print: either ends everything at once.
      bool stopped = false;
      for (int copy = 0; copy < copies && !stopped; ++copy) {
        showProgress(copy * 100 / copies);
        if (programEnding() || !jobs.begin(copy)) {
          printer.abort();
          stopped = true;
        } else if (printFormPage(pageText(1, 1), window, host, printer) != kPagePrinted) {
          printer.abort();
          stopped = programEnding();
          break;
        } else if (!jobs.end(copy)) {
          stopped = true;
        }
      }
      if (!stopped) showProgress(100);
    }
  } catch (...) {
    printer.abort();
  }
  closeProgress();
}

void printReport(PrintHost& host) {
  ui::Printer& printer = ui::printer();
  try {
    if (ui::Application::instance().printDialog(printer)) {
      showStart();
      const int remembered = host.activePage();
      const int copies = printer.copies() < 1 ? 1 : printer.copies();
      CopyJobs jobs(printer, kReportJobTitle, copies);
      const std::vector<ReportPage> pages = host.reportPages();
      const int count = static_cast<int>(pages.size());
      bool failed = false;
      for (int copy = 0; copy < copies && !failed; ++copy) {
        if (programEnding() || !jobs.begin(copy)) {
          printer.abort();
          failed = true;
          break;
        }
        try {
          for (int page = 1; page <= count && !failed; ++page) {
            // The end of the program stops the job before its next page.
            if (programEnding()) {
              failed = true;
              break;
            }
            showProgress((count * copy + page) * 100 / (count * copies));
            const ReportPage& entry = pages[static_cast<size_t>(page - 1)];
            if (entry.prepare) entry.prepare();
            if (printFormPage(pageText(page, count), *entry.window, host, printer) != kPagePrinted)
              failed = true;
            else if (page < count && !printer.newPage())
              failed = true;
          }
        } catch (...) {
          failed = true;
        }
        if (failed)
          printer.abort();
        else if (!jobs.end(copy))
          failed = true;
      }
      if (!failed) {
        showProgress(100);
        host.restorePage(remembered);
      }
    }
  } catch (...) {
    printer.abort();
  }
  closeProgress();
}

}  // namespace printing
