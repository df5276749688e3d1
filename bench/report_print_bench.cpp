// Time and memory of printing the 7-page report to PDF at 600 dots per inch.
//
//   build/<flavour>/bench/report_print_bench [runs]
//
// The program's windows run in this process; the printer writes PDF files into a scratch folder.
// Reported: the time per page (the progress window's half-second pause at the end left out) and
// the peak resident memory during the print above the memory before it, against one work bitmap
// (the page area at 600 dpi, 4 bytes a pixel). Goals: under 1 s a page, under 1.5 bitmaps.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "printing/page_geometry.h"
#include "tampora10/form_main.h"
#include "tampora10/program.h"
#include "ui/application.h"
#include "ui/interaction.h"
#include "ui/printer.h"

namespace {

long statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

// Sets the peak back to the present resident size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char scratch_pattern[] = "/tmp/tampora-print-bench-XXXXXX";
  const std::string scratch = std::string(mkdtemp(scratch_pattern)) + "/";
  std::filesystem::create_directories(scratch + "C");
  std::filesystem::create_directories(scratch + "run/Tampora10");
  std::filesystem::permissions(scratch + "run", std::filesystem::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (scratch + "run").c_str(), 1);
  setenv("TAMPORA_SYSTEM_DRIVE", (scratch + "C").c_str(), 1);
  std::filesystem::current_path(scratch + "run/Tampora10");

  ui::Application application(argc, argv);
  application.setInteraction(std::make_unique<ui::ScriptedInteraction>());
  tampora10::createWindows(application);
  auto& main = *tampora10::Form_Main;
  main.show();
  main.SpeedButton_SignalleuchteEinstellungen.setEnabled(true);
  main.SpeedButton_EnableAusgangEinstellungen.setEnabled(true);
  const int pages = static_cast<int>(main.reportPages().size());

  ui::Printer& printer = ui::printer();
  printer.setPdfFile(scratch + "report.pdf", 600);
  const printing::PageArea area = printing::pageArea(600, 600, printer.pageWidth(), printer.pageHeight());
  const printing::WorkSize work = printing::workSize(area, 600, 600, 600);
  const double bitmap_mb = double(work.width) * work.height * 4 / (1024.0 * 1024.0);

  // A first report warms up fonts and caches that stay for the run.
  main.printReport();
  std::printf("report of %d pages, work bitmap %d x %d (%.1f MB)\n", pages, work.width, work.height, bitmap_mb);
  for (int run = 0; run < runs; ++run) {
    const long before_kb = statusKb("VmRSS");
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    main.printReport();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 0.5;
    const double peak_mb = (statusKb("VmHWM") - before_kb) / 1024.0;
    std::printf("run %d: %.3f s a page, peak %.1f MB above %.1f MB before (%.2f bitmaps), pdf %.1f KB\n", run + 1,
                seconds / pages, peak_mb, before_kb / 1024.0, peak_mb / bitmap_mb,
                std::filesystem::file_size(printer.lastJobFile()) / 1024.0);
  }
  if (const char* keep = std::getenv("TAMPORA_BENCH_KEEP_PDF"); keep && *keep)
    std::filesystem::copy_file(printer.lastJobFile(), keep, std::filesystem::copy_options::overwrite_existing);
  platform::namedMutexClose(main.instanceMutex);
  application.destroyForms();
  std::filesystem::remove_all(scratch);
  return 0;
}
