#pragma once
// Screen and report printing, shared by both programs: a picture of one window (Ctrl+P), or the
// report of the main window's pages and some dialogs (Ctrl+Q), each page composed on one white
// work bitmap with header, title, the framed window picture, date and page text.

#include <string>

#include "printing/print_host.h"

namespace ui {
class Form;
class Printer;
}

namespace printing {

// "Seite %d" / "Page %d" for a count below 2, else "Seite %d von %d" / "Page %d of %d".
std::string pageText(int page, int count);
// "Wird ausgeführt..." / "In progress...".
std::string progressText();
// The progress line: the progress text, a blank, the percentage, a blank and "%".
std::string progressLine(int percent);

// Results of printFormPage.
inline constexpr int kPagePrinted = 1;
inline constexpr int kPageError = 0;
inline constexpr int kPageEmpty = -1;
inline constexpr int kPageConversionFailed = -2;
inline constexpr int kPagePrintFailed = -3;

// Composes the page of one window and prints it on the printer's open job, which stays open.
int printFormPage(const std::string& pageText, ui::Form& window, PrintHost& host, ui::Printer& printer);

// The print dialog, then one job per copy with the window's page (on a file one job with a page
// per copy). The end of the program stops it before its next page; the job is then cancelled.
void printScreen(ui::Form& window, PrintHost& host);
// The print dialog, then one job per copy with every page of the report (on a file one job with
// the copies one after the other); the main window's page is selected again afterwards unless a
// page failed. The end of the program stops it before its next page, as a failed page does.
void printReport(PrintHost& host);

}  // namespace printing
