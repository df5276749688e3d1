// Screen and report printing to PDF files, read back with poppler.
#include <gtest/gtest.h>
#include <signal.h>

#include <QPrinter>

#include <cmath>
#include <sstream>
#include <vector>

#include "dialogs/form_info.h"
#include "dialogs/form_schnellhilfe.h"
#include "dialogs/form_signalleuchte_einstellungen.h"
#include "dialogs/form_start.h"
#include "dialogs/form_tools.h"
#include "pdf_reader.h"
#include "print_fixture.h"
#include "printing/page_geometry.h"
#include "printing/printing.h"
#include "support/termination_signals.h"
#include "ui/printer.h"

namespace printtest {
namespace {

constexpr int kRenderDpi = 100;
constexpr unsigned kPurple = 0x800080;

// Where a dot of the work bitmap lands in a page rendered at kRenderDpi.
struct Mapping {
  printing::PageArea area;
  printing::WorkSize work;
  int printerDpi;
  double x(int workX) const {
    return (area.left + workX * double(area.right - area.left + 1) / work.width) * kRenderDpi / printerDpi;
  }
  double y(int workY) const {
    return (area.top + workY * double(area.bottom - area.top + 1) / work.height) * kRenderDpi / printerDpi;
  }
};

int firstRowOf(const Raster& raster, int x, int from, int step, unsigned colour, int tolerance = 24) {
  for (int y = from; y >= 0 && y < raster.height; y += step)
    if (raster.near(x, y, colour, tolerance)) return y;
  return -1;
}

int firstColumnOf(const Raster& raster, int y, int from, int step, unsigned colour) {
  for (int x = from; x >= 0 && x < raster.width; x += step)
    if (raster.near(x, y, colour)) return x;
  return -1;
}

// A rule is a third of a pixel thick at the rendering resolution: it shows as a grey row.
int firstDarkRow(const Raster& raster, int x, int from, int to, int step) {
  for (int y = from; y != to; y += step)
    if ((raster.colour(x, y) & 0xFF) < 220) return y;
  return -1;
}

class ScreenGeometry : public Printing, public testing::WithParamInterface<int> {};

// The page of the main window at 300, 600 and 1200 dots per inch: A4 paper, the purple frame
// where the fitting puts it, the window's picture inside, and the header and footer rules.
TEST_P(ScreenGeometry, PageMatchesTheComputedGeometry) {
  const int dpi = GetParam();
  usePdf(dpi);
  main_->printScreen(*main_);
  ASSERT_TRUE(exists(job(1)));
  const PdfInfo info = pdfInfo(job(1));
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.widthPoints, 595.3, 1.0);
  EXPECT_NEAR(info.heightPoints, 841.9, 1.0);
  EXPECT_EQ(info.title, "Tampora10");

  ui::Printer& printer = ui::printer();
  const printing::PageArea area = printing::pageArea(dpi, dpi, printer.pageWidth(), printer.pageHeight());
  const int r = printing::workResolution(dpi);
  const printing::WorkSize work = printing::workSize(area, r, dpi, dpi);
  const ui::Picture picture = ui::formImage(*main_);
  const printing::Fit fit =
      printing::fitPicture(picture.width(), picture.height(), r, dpi, dpi, ui::screenResolution(), work);
  const Mapping map{area, work, dpi};

  const Raster page = renderPage(job(1), 1, kRenderDpi, scratch_.path());
  ASSERT_GT(page.width, 0);
  const int middle_x = static_cast<int>(map.x((fit.frame.left + fit.frame.right) / 2));
  const int middle_y = static_cast<int>(map.y((fit.frame.top + fit.picture.top) / 2));
  EXPECT_NEAR(firstRowOf(page, middle_x, 0, 1, kPurple), map.y(fit.frame.top), 1.5);
  EXPECT_NEAR(firstRowOf(page, middle_x, page.height - 1, -1, kPurple), map.y(fit.frame.bottom) - 1, 1.5);
  EXPECT_NEAR(firstColumnOf(page, middle_y, 0, 1, kPurple), map.x(fit.frame.left), 1.5);
  EXPECT_NEAR(firstColumnOf(page, middle_y, page.width - 1, -1, kPurple), map.x(fit.frame.right) - 1, 1.5);

  // The window's picture inside the frame, pixel for pixel at a few places.
  for (auto [fx, fy] : {std::pair{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.6}, {0.1, 0.9}}) {
    const int wx = static_cast<int>(fx * picture.width()), wy = static_cast<int>(fy * picture.height());
    const double work_x = fit.picture.left + (wx + 0.5) * (fit.picture.right - fit.picture.left) / picture.width();
    const double work_y = fit.picture.top + (wy + 0.5) * (fit.picture.bottom - fit.picture.top) / picture.height();
    const ui::TColor c = picture.pixel(wx, wy);
    const unsigned rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    EXPECT_TRUE(page.near(static_cast<int>(map.x(static_cast<int>(work_x))), static_cast<int>(map.y(static_cast<int>(work_y))),
                          rgb, 60))
        << "window pixel " << wx << "," << wy;
  }

  // The rules run across the page between the header and footer texts.
  ui::Bitmap measure;
  measure.setFont({"Verdana", printing::headerFontSize(r), ui::clBlack, 0});
  const int text_height = measure.textHeight("PC");
  const int rule_x = static_cast<int>(map.x(work.width * 35 / 100));
  EXPECT_NEAR(firstDarkRow(page, rule_x, 0, page.height, 1), map.y(printing::headerRuleTop(text_height)), 1.5);
  const int footer_top = printing::footerRuleTop(work.height, text_height, r);
  EXPECT_NEAR(firstDarkRow(page, rule_x, page.height - 1, -1, -1),
              map.y(footer_top + printing::ruleThickness(r)) - 1, 1.5);
  // Outside the margins nothing is printed.
  EXPECT_TRUE(page.near(static_cast<int>(map.x(0)) - 3, middle_y, 0xFFFFFF, 4));
}

INSTANTIATE_TEST_SUITE_P(Printers, ScreenGeometry, testing::Values(300, 600, 1200));

// Whether a page shows a window's purple frame anywhere: a page printed, not an empty one.
bool framed(const std::string& pdf, int page, const std::string& scratch) {
  const Raster raster = renderPage(pdf, page, 30, scratch);
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (raster.near(x, y, kPurple, 40)) return true;
  return false;
}

// A job writes its file anew: in a file every copy of one print goes into its one job.
TEST_F(Printing, CopiesGoIntoTheOneFileOfTheirPrint) {
  struct CopiesCase {
    int chosen, pages;
  };
  for (CopiesCase c : {CopiesCase{0, 1}, {1, 1}, {2, 2}, {5, 5}}) {
    usePdf(100);
    interaction_->queuePrintAnswer(true, c.chosen);
    main_->printScreen(*main_);
    EXPECT_EQ(jobsSince(), 1) << c.chosen;
    ASSERT_EQ(pdfInfo(job(1)).pages, c.pages) << c.chosen;
    for (int page = 1; page <= c.pages; ++page) EXPECT_TRUE(framed(job(1), page, scratch_.path())) << page;
    EXPECT_FALSE(exists(job(2)));
  }
  // The progress window is gone and the polls run on.
  EXPECT_FALSE(dialogs::FormMessage->visible());
  EXPECT_TRUE(main_->Timer_Jorvex.enabled());
}

// The print dialog's own file, as its "print to file" leaves it on the printer, with copies.
class FileChoosingInteraction : public ui::ScriptedInteraction {
 public:
  FileChoosingInteraction(std::string file, int copies) : file_(std::move(file)), copies_(copies) {}
  bool printDialog(ui::Printer& printer) override {
    auto* native = static_cast<QPrinter*>(printer.nativePrinter());
    native->setOutputFileName(QString::fromStdString(file_));
    native->setResolution(100);  // quick pages
    printer.setCopies(copies_);
    return true;
  }

 private:
  std::string file_;
  int copies_;
};

TEST_F(Printing, CopiesGoIntoTheFileChosenInThePrintDialog) {
  struct ChosenCase {
    const char* name;
    int copies;
    bool report;
    int pages;
  };
  for (ChosenCase c : {ChosenCase{"screen", 3, false, 3}, {"report", 2, true, 10}}) {
    SCOPED_TRACE(c.name);
    ui::printer().setPdfFile("");
    const std::string chosen = scratch_.path() + c.name + ".pdf";
    ui::Application::instance().setInteraction(std::make_unique<FileChoosingInteraction>(chosen, c.copies));
    if (c.report)
      main_->printReport();
    else
      main_->printScreen(*main_);
    ASSERT_EQ(pdfInfo(chosen).pages, c.pages);
    for (int page = 1; page <= c.pages; ++page) EXPECT_TRUE(framed(chosen, page, scratch_.path())) << page;
    EXPECT_FALSE(exists(chosen + ".part"));
  }
}

TEST_F(Printing, CancelledDialogPrintsNothing) {
  interaction_->queuePrintAnswer(false);
  interaction_->queuePrintAnswer(false);
  main_->SpeedButton_OptionenClick(nullptr);
  main_->printReport();
  main_->printScreen(*main_);
  EXPECT_EQ(printDialogs(), 2);
  EXPECT_EQ(jobsSince(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
  EXPECT_EQ(main_->PageControl_Main.activePageIndex(), 2);
  EXPECT_FALSE(dialogs::FormMessage->visible());
}

TEST_F(Printing, ReportHasFiveSixOrSevenPagesByTheTwoButtons) {
  struct PagesCase {
    bool signal, stop;
    int pages;
  };
  for (PagesCase c : {PagesCase{false, false, 5}, {true, false, 6}, {false, true, 6}, {true, true, 7}}) {
    usePdf(100);
    main_->SpeedButton_SignalleuchteEinstellungen.setEnabled(c.signal);
    main_->SpeedButton_EnableAusgangEinstellungen.setEnabled(c.stop);
    main_->SpeedButton_PCClick(nullptr);
    main_->printReport();
    ASSERT_EQ(jobsSince(), 1);
    const PdfInfo info = pdfInfo(job(1));
    EXPECT_EQ(info.pages, c.pages) << c.signal << c.stop;
    EXPECT_EQ(info.title, "Tampora10_Printer");
    // Back on the page shown before.
    EXPECT_EQ(main_->PageControl_Main.activePageIndex(), 3);
  }
}

TEST_F(Printing, FailedPageCancelsTheJobAndKeepsThePagePrintedLast) {
  // Paper so large that no work bitmap can be made at any resolution.
  usePdf(100, 5000, 5000);
  main_->SpeedButton_OptionenClick(nullptr);
  main_->printReport();
  EXPECT_EQ(jobsSince(), 1);
  EXPECT_FALSE(exists(job(1)));
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
  // The report stopped on its first page, the printer page, and stays there.
  EXPECT_EQ(main_->PageControl_Main.activePageIndex(), 0);
  EXPECT_FALSE(dialogs::FormMessage->visible());
}

TEST_F(Printing, UnwritableFileCancelsBeforeAnyPage) {
  ui::printer().setPdfFile(scratch_.path() + "missing/folder/out.pdf", 100);
  main_->SpeedButton_OptionenClick(nullptr);
  main_->printReport();
  main_->printScreen(*main_);
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path()));
  EXPECT_EQ(main_->PageControl_Main.activePageIndex(), 2);
  EXPECT_FALSE(dialogs::FormMessage->visible());
}

TEST_F(Printing, WorkBitmapFallsBackToALowerResolution) {
  // A0 paper: no bitmap of 600 or 300 dots per inch can be made, one of 200 can.
  usePdf(600, 841, 1189);
  main_->printScreen(*main_);
  ASSERT_EQ(pdfInfo(job(1)).pages, 1);
  std::istringstream images(commandOutput("pdfimages -list '" + job(1) + "'"));
  std::string line;
  std::getline(images, line);
  std::getline(images, line);
  ASSERT_TRUE(std::getline(images, line));
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
  std::istringstream fields(line);
  std::string field;
  std::vector<std::string> columns;
  while (fields >> field) columns.push_back(field);
  ASSERT_GE(columns.size(), 14u);
  EXPECT_EQ(columns[8], "image") << "stored without loss";
  EXPECT_NEAR(std::atof(columns[12].c_str()), 200, 1);
  EXPECT_NEAR(std::atof(columns[13].c_str()), 200, 1);
}

TEST_F(Printing, WindowTooLargeShowsErrorSizeAndStillPrints) {
  usePdf(600, 60, 80);
  main_->printScreen(*main_);
  const auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error size.");
  EXPECT_EQ(boxes[0].flags & 0xF0, ui::MB_ICONERROR);
  EXPECT_EQ(pdfInfo(job(1)).pages, 1);
}

TEST_F(Printing, DialogsPrintThemselvesOnCtrlP) {
  usePdf(100);
  // Ctrl+P in a setting dialog prints that dialog; Ctrl+Shift+P does nothing.
  dialogs::FormStart->dispatchKeyDown('P', ui::ssCtrl | ui::ssShift);
  EXPECT_EQ(printDialogs(), 0);
  dialogs::FormStart->dispatchKeyDown('P', ui::ssCtrl);
  EXPECT_EQ(jobsSince(), 1);
  // The frame has the dialog's size, not the main window's: compare its left edge.
  const Raster page = renderPage(job(1), 1, kRenderDpi, scratch_.path());
  ui::Printer& printer = ui::printer();
  const printing::PageArea area = printing::pageArea(100, 100, printer.pageWidth(), printer.pageHeight());
  const printing::WorkSize work = printing::workSize(area, 100, 100, 100);
  const ui::Picture picture = ui::formImage(*dialogs::FormStart);
  const printing::Fit fit = printing::fitPicture(picture.width(), picture.height(), 100, 100, 100, 96, work);
  const Mapping map{area, work, 100};
  const int y = static_cast<int>(map.y((fit.frame.top + fit.picture.top) / 2));
  EXPECT_NEAR(firstColumnOf(page, y, 0, 1, kPurple), map.x(fit.frame.left), 1.5);
  EXPECT_FALSE(dialogs::FormStart->visible());

  // The info window, the tools window and the shortcut help have their own key handlers.
  for (ui::Form* window : std::initializer_list<ui::Form*>{dialogs::Form_Info, dialogs::FormTools,
                                                             dialogs::FormSchnellhilfe}) {
    const int before = jobsSince();
    window->dispatchKeyDown('P', ui::ssCtrl);
    EXPECT_EQ(jobsSince(), before + 1) << window->caption();
  }
}

TEST_F(Printing, CtrlQPrintsTheReportFromTheMainWindowToolsAndShortcutHelp) {
  usePdf(100);
  main_->dispatchKeyDown('Q', ui::ssCtrl);
  ASSERT_EQ(jobsSince(), 1);
  EXPECT_EQ(pdfInfo(job(1)).pages, 5);
  main_->dispatchKeyDown('Q', ui::ssCtrl | ui::ssAlt);
  EXPECT_EQ(jobsSince(), 1);

  // From the tools window and the shortcut help: hidden for the report, closed afterwards.
  for (ui::Form* window : std::initializer_list<ui::Form*>{dialogs::FormTools, dialogs::FormSchnellhilfe}) {
    const int before = jobsSince();
    bool hidden_while_printing = false;
    main_->SpeedButton_PCClick(nullptr);
    ui::Application::instance().setModalHook([&](ui::Form& shown) {
      if (&shown != window) return;
      interaction_->clear();
      window->dispatchKeyDown('Q', ui::ssCtrl);
      hidden_while_printing = !window->visible();
    });
    window->showModal();
    ui::Application::instance().setModalHook(nullptr);
    EXPECT_TRUE(hidden_while_printing);
    EXPECT_FALSE(window->visible());
    EXPECT_EQ(jobsSince(), before + 1) << window->caption();
    EXPECT_EQ(pdfInfo(job(jobsSince())).pages, 5);
  }
}

// A host of the tests' own: seven pages of the info window, each preparation noting the
// progress line the message window shows at that moment.
class RecordingHost : public printing::PrintHost {
 public:
  explicit RecordingHost(ui::Form& main) : main_(main) {}
  ui::Form& mainWindow() override { return main_; }
  int activePage() const override { return 2; }
  std::string pageButtonCaption(int) const override { return "Optionen"; }
  std::vector<printing::ReportPage> reportPages() override {
    std::vector<printing::ReportPage> pages;
    for (int i = 0; i < 7; ++i)
      pages.push_back({dialogs::Form_Info, [this] {
                         progress.push_back(dialogs::FormMessage->PanelMain.caption());
                         if (onPrepare) onPrepare();
                       }});
    return pages;
  }
  std::function<void()> onPrepare;
  void restorePage(int page) override { restored.push_back(page); }

  std::vector<std::string> progress;
  std::vector<int> restored;

 private:
  ui::Form& main_;
};

TEST_F(Printing, ProgressOfTwoCopiesOfASevenPageReport) {
  usePdf(100);
  interaction_->queuePrintAnswer(true, 2);
  RecordingHost host(*main_);
  printing::printReport(host);
  std::vector<std::string> expected;
  for (int percent : {7, 14, 21, 28, 35, 42, 50, 57, 64, 71, 78, 85, 92, 100})
    expected.push_back("Wird ausgeführt... " + std::to_string(percent) + " %");
  EXPECT_EQ(host.progress, expected);
  EXPECT_EQ(host.restored, std::vector<int>{2});
  // Both copies in the one file, one after the other.
  EXPECT_EQ(jobsSince(), 1);
  EXPECT_EQ(pdfInfo(job(1)).pages, 14);
  // The last word of the progress window before it closed.
  EXPECT_EQ(dialogs::FormMessage->PanelMain.caption(), "Wird ausgeführt... 100 %");
  EXPECT_FALSE(dialogs::FormMessage->visible());
}

// A log-out while a report prints: the job stops before its next page, nothing is pictured any
// more from the windows that close, and the file it was writing is gone.
struct EndingCase {
  int copies;
  int signalAtPage;  // counted over all copies, from 1
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.copies << " copies, page " << c.signalAtPage; }

// The end a signal began runs its course while messages are processed: the application is
// terminated (and may start over in the next test).
bool endRunsItsCourse() {
  return testsupport::waitUntil(
      [] {
        ui::Application::instance().processMessages();
        return ui::Application::instance().terminated();
      },
      std::chrono::seconds(30));
}

class PrintingEnding : public Printing, public testing::WithParamInterface<EndingCase> {};

TEST_P(PrintingEnding, ATerminationSignalStopsTheReportBeforeItsNextPageAndLeavesNoFile) {
  const EndingCase& c = GetParam();
  testsupport::HearingTerminationSignals hearing;
  usePdf(100);
  interaction_->queuePrintAnswer(true, c.copies);
  RecordingHost host(*main_);
  int prepared = 0;
  host.onPrepare = [&] {
    if (++prepared == c.signalAtPage) raise(SIGTERM);
  };
  printing::printReport(host);
  EXPECT_EQ(prepared, c.signalAtPage) << "pages were prepared after the signal";
  EXPECT_TRUE(host.restored.empty());
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path())) << "a file was left";
  EXPECT_FALSE(dialogs::FormMessage->visible());
  EXPECT_TRUE(endRunsItsCourse());
  EXPECT_FALSE(main_->visible());
}

INSTANTIATE_TEST_SUITE_P(Reports, PrintingEnding, testing::Values(EndingCase{1, 3}, EndingCase{5, 10}));

// A print into a file that is already there: the earlier file stays as it was until the print
// completes, also when the end of the program stops it, and a completed print replaces it.
struct EarlierFileCase {
  const char* name;
  bool chosenInDialog;  // else the numbered file of the program's PDF output
  int stopAtPage;       // the signal while this page is prepared; 0: none, the print completes
};

void PrintTo(const EarlierFileCase& c, std::ostream* out) { *out << c.name; }

class EarlierFile : public Printing, public testing::WithParamInterface<EarlierFileCase> {};

TEST_P(EarlierFile, IsReplacedOnlyByAPrintThatCompletes) {
  const EarlierFileCase& c = GetParam();
  testsupport::HearingTerminationSignals hearing;
  constexpr int kCopies = 2;
  std::string target;
  if (c.chosenInDialog) {
    ui::printer().setPdfFile("");
    target = scratch_.path() + "chosen.pdf";
    ui::Application::instance().setInteraction(std::make_unique<FileChoosingInteraction>(target, kCopies));
  } else {
    usePdf(100);
    target = job(1);
    interaction_->queuePrintAnswer(true, kCopies);
  }
  // Not a PDF: a completed print cannot leave it by chance.
  std::string earlier = "an earlier file of this name\n";
  for (int i = 0; i < 256; ++i) earlier += static_cast<char>(i);
  testsupport::writeFile(target, earlier);

  RecordingHost host(*main_);
  int prepared = 0;
  host.onPrepare = [&] {
    if (++prepared == c.stopAtPage) raise(SIGTERM);
  };
  printing::printReport(host);

  EXPECT_FALSE(exists(target + ".part"));
  // Nothing else is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1);
  if (c.stopAtPage > 0) {
    EXPECT_EQ(prepared, c.stopAtPage);
    EXPECT_EQ(testsupport::readFile(target), earlier) << "the earlier file was not kept";
    EXPECT_TRUE(endRunsItsCourse());
  } else {
    EXPECT_EQ(pdfInfo(target).pages, 7 * kCopies) << "the earlier file was not replaced";
    EXPECT_TRUE(framed(target, 1, scratch_.path()));
  }
}

INSTANTIATE_TEST_SUITE_P(Prints, EarlierFile,
                         testing::Values(EarlierFileCase{"chosen_stopped_on_first_page", true, 1},
                                         EarlierFileCase{"chosen_stopped_in_second_copy", true, 9},
                                         EarlierFileCase{"chosen_completed", true, 0},
                                         EarlierFileCase{"numbered_stopped", false, 3},
                                         EarlierFileCase{"numbered_completed", false, 0}),
                         [](const testing::TestParamInfo<EarlierFileCase>& info) { return info.param.name; });

TEST_F(Printing, PageAndProgressTextsByLanguage) {
  struct TextCase {
    uint8_t language;
    const char *single, *report, *progress;
  };
  for (TextCase c : {TextCase{0, "Seite 1", "Seite 3 von 7", "Wird ausgeführt..."},
                     {1, "Page 1", "Page 3 of 7", "In progress..."},
                     // Only the value 1 is English for the printed texts.
                     {2, "Seite 1", "Seite 3 von 7", "Wird ausgeführt..."}}) {
    main_->language = c.language;
    EXPECT_EQ(printing::pageText(1, 1), c.single);
    EXPECT_EQ(printing::pageText(1, 0), c.single);
    EXPECT_EQ(printing::pageText(3, 7), c.report);
    EXPECT_EQ(printing::progressText(), c.progress);
    EXPECT_EQ(printing::progressLine(42), std::string(c.progress) + " 42 %");
  }
  main_->language = 0;
}

}  // namespace
}  // namespace printtest
