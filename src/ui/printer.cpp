/*
 * Implements the page canvas and the printer on Qt: a Bitmap wraps a QImage that a page is
 * composed on with setSize, setFont, textOut, rectangle and stretchDraw, and a Printer wraps a
 * QPrinter with a QPainter that draws such bitmaps. A job runs beginDoc, then drawBitmap and
 * newPage, then endDoc or abort. When a job goes to a file, it writes to a ".part" file beside the
 * target, and endDoc renames that file over the target. printing_, partFile_, jobFile_ and
 * chosenFile_ carry a job's state between these calls. printer() builds one Printer per process
 * and points it at PDF files when the environment asks.
 */
#include "ui/printer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "ui/detail/widgets.h"
#include "ui/form.h"

namespace ui {
namespace {

// What the platform's fonts take as the screen's resolution when converting points.
constexpr int kDefaultScreenResolution = 96;

// The page picture goes to the printer in bands of this many rows: a band is copied and encoded
// at a time, so printing adds little to the memory of the page's bitmap.
constexpr int kBandRows = 256;

// Compares the last four characters without regard to case, so "a.PDF" counts; a path shorter than
// four characters never does.
bool endsInPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".pdf";
}

// "x.pdf" and n give "x-n.pdf".
std::string jobFileName(const std::string& path, int job) {
  // "out.PDF" with job 2 gives "out-2.pdf"; "out" with job 3 gives "out-3.pdf".
  const std::string base = endsInPdf(path) ? path.substr(0, path.size() - 4) : path;
  return base + "-" + std::to_string(job) + ".pdf";
}

// Rounds half away from zero rather than truncating: mulDiv(11, 96, 72) is (1056 + 36) / 72 = 15,
// where 14.67 would truncate to 14.
int mulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  return static_cast<int>((product + (product >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
}

}  // namespace

// Falls back to 96 when there is no primary screen or it reports a non-positive resolution.
int screenResolution() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const int dpi = qRound(screen->logicalDotsPerInchX());
    if (dpi > 0) return dpi;
  }
  return kDefaultScreenResolution;
}

Picture formImage(const Form& form) {
  QWidget* widget = form.widget();
  if (!widget) return {};
  // Pictured as the window shows, laid out, and shown on the screen meanwhile.
  detail::awaitShown(widget);
  // Only a visible window is repainted; a hidden one is grabbed as it was left.
  if (widget->isVisible()) widget->repaint();
  // Converting to RGB32 makes each scanline an array of 32-bit QRgb values, which the cast below
  // relies on; each pixel is then repacked as 0x00BBGGRR.
  const QImage grabbed = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Picture picture(grabbed.width(), grabbed.height());
  for (int y = 0; y < grabbed.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(grabbed.constScanLine(y));
    for (int x = 0; x < grabbed.width(); ++x)
      picture.setPixel(x, y, TColor(qRed(row[x])) | TColor(qGreen(row[x])) << 8 | TColor(qBlue(row[x])) << 16);
  }
  return picture;
}

// Bitmap

struct Bitmap::Impl {
  QImage image;
  QFont font;
  QColor fontColour = Qt::black;
};

Bitmap::Bitmap() : impl_(std::make_unique<Impl>()) {}
Bitmap::~Bitmap() = default;

bool Bitmap::setSize(int width, int height) {
  // The old image is dropped first, so every failure below leaves the bitmap empty.
  impl_->image = QImage();
  if (width <= 0 || height <= 0) return false;
  // The byte count is computed in 64 bits, so large sizes cannot overflow int before the
  // comparison.
  if (int64_t{width} * height * 4 > kMaxBitmapBytes) return false;
  QImage image(width, height, QImage::Format_RGB32);
  // A null image here means Qt could not allocate the pixels.
  if (image.isNull()) return false;
  image.fill(Qt::white);
  impl_->image = std::move(image);
  return true;
}

int Bitmap::width() const { return impl_->image.width(); }
int Bitmap::height() const { return impl_->image.height(); }
bool Bitmap::empty() const { return impl_->image.isNull() || impl_->image.width() == 0 || impl_->image.height() == 0; }
void Bitmap::release() { impl_->image = QImage(); }

void Bitmap::setFont(const Font& font) {
  QFont qfont = detail::toQFont(font);
  // Points at the screen's resolution, as the platform's canvas converts them.
  qfont.setPixelSize(std::max(1, mulDiv(font.size, screenResolution(), 72)));
  impl_->font = qfont;
  impl_->fontColour = detail::toQColor(font.color);
}

int Bitmap::textWidth(const std::string& text) const {
  return QFontMetrics(impl_->font).horizontalAdvance(detail::toQString(text));
}

// The text is ignored: every string gets the font's line height.
int Bitmap::textHeight(const std::string&) const { return QFontMetrics(impl_->font).height(); }

void Bitmap::textOut(int x, int y, const std::string& text) {
  if (empty()) return;
  QPainter painter(&impl_->image);
  painter.setFont(impl_->font);
  const QFontMetrics metrics(impl_->font);
  const QString qtext = detail::toQString(text);
  // Whites out the text's box first, so the text replaces what was under it instead of blending
  // with it.
  painter.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), Qt::white);
  painter.setPen(impl_->fontColour);
  // drawText takes a baseline, so adding the ascent puts the top of the text at y.
  painter.drawText(QPoint(x, y + metrics.ascent()), qtext);
}

void Bitmap::rectangle(int left, int top, int right, int bottom, TColor colour) {
  if (empty() || right <= left || bottom <= top) return;
  QPainter painter(&impl_->image);
  painter.fillRect(QRect(left, top, right - left, bottom - top), detail::toQColor(colour));
}

void Bitmap::stretchDraw(int left, int top, int right, int bottom, const Picture& picture) {
  if (empty() || picture.empty() || right <= left || bottom <= top) return;
  QImage source(picture.width(), picture.height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const TColor c = picture.pixel(x, y);
      row[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
  }
  QPainter painter(&impl_->image);
  // Without smoothing, each source pixel becomes a solid block of the stretched size.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QRect(left, top, right - left, bottom - top), source);
}

TColor Bitmap::pixel(int x, int y) const {
  if (empty() || x < 0 || y < 0 || x >= width() || y >= height()) return clBlack;
  const QRgb c = impl_->image.pixel(x, y);
  return TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16;
}

// Printer

struct Printer::Impl {
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
};

Printer::Printer() : impl_(std::make_unique<Impl>()) {
  impl_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
}

// Aborting here removes the part file of a job still running.
Printer::~Printer() { abort(); }

void Printer::setPdfFile(const std::string& path, int dotsPerInch) {
  setPdfFile(path, dotsPerInch, 210.0, 297.0);
}

void Printer::setPdfFile(const std::string& path, int dotsPerInch, double widthMm, double heightMm) {
  // A running job is aborted before its QPrinter is replaced; the fresh QPrinter also drops any
  // settings made in the dialog.
  abort();
  pdfFile_ = path;
  impl_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (path.empty()) return;
  QPrinter& printer = *impl_->printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // A non-positive resolution becomes 600.
  printer.setResolution(dotsPerInch > 0 ? dotsPerInch : 600);
  // ExactMatch keeps the given millimetres instead of snapping to a nearby standard size.
  printer.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // A PDF page has no unprintable border: the canvas starts at the paper's corner.
  printer.setFullPage(true);
}

int Printer::resolutionX() const { return impl_->printer->resolution(); }
int Printer::resolutionY() const { return impl_->printer->resolution(); }
int Printer::pageWidth() const { return impl_->printer->paperRect(QPrinter::DevicePixel).toRect().width(); }
int Printer::pageHeight() const { return impl_->printer->paperRect(QPrinter::DevicePixel).toRect().height(); }

void Printer::setPortrait() { impl_->printer->setPageOrientation(QPageLayout::Portrait); }

void Printer::setTitle(const std::string& title) {
  title_ = title;
  impl_->printer->setDocName(detail::toQString(title));
}

bool Printer::printsToFile() const { return !pdfFile_.empty() || !impl_->printer->outputFileName().isEmpty(); }

bool Printer::beginDoc() {
  if (printing_) return false;
  QPrinter& printer = *impl_->printer;
  // The printer makes no copies itself: the program prints each one.
  printer.setCopyCount(1);
  std::string target;
  if (!pdfFile_.empty()) {
    // Counted before the painter opens, so a job that fails to begin still uses up its number:
    // with "run.pdf", the third job writes "run-3.pdf".
    ++jobsBegun_;
    lastJobFile_ = jobFileName(pdfFile_, jobsBegun_);
    target = lastJobFile_;
  } else {
    // A file chosen in the print dialog.
    target = detail::fromQString(printer.outputFileName());
    // Kept so that restoreChosenFile can hand the dialog's name back after the printer has been
    // pointed at the part file.
    chosenFile_ = target;
  }
  if (!target.empty()) {
    // Written beside its name and renamed over it when the job ends: a job that fails or is
    // stopped leaves nothing of its own, and an earlier file of that name as it was.
    jobFile_ = target;
    partFile_ = target + ".part";
    printer.setOutputFileName(detail::toQString(partFile_));
  }
  // When the painter cannot open, the part file is removed and the dialog's file name restored;
  // jobsBegun_ stays incremented.
  if (!impl_->painter.begin(&printer)) {
    if (!partFile_.empty()) std::remove(partFile_.c_str());
    partFile_.clear();
    restoreChosenFile();
    return false;
  }
  // Lossless rendering and no smoothing keep the page bitmap sharp in the output.
  impl_->painter.setRenderHint(QPainter::LosslessImageRendering, true);
  impl_->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  printing_ = true;
  return true;
}

bool Printer::newPage() { return printing_ && impl_->printer->newPage(); }

bool Printer::endDoc() {
  if (!printing_) return false;
  // Cleared first, so a later abort or endDoc does nothing for this job.
  printing_ = false;
  const bool ended = impl_->painter.end();
  restoreChosenFile();
  if (partFile_.empty()) return ended;
  const std::string part = partFile_;
  partFile_.clear();
  // Over an earlier file of the name, on every platform (std::rename fails there on some).
  std::error_code failed;
  // Renames only when the painter ended cleanly; the error_code overload reports failure instead
  // of throwing.
  if (ended) std::filesystem::rename(part, jobFile_, failed);
  // On failure the part file is removed and any earlier file of the target name is left untouched.
  if (!ended || failed) {
    std::remove(part.c_str());
    return false;
  }
  return true;
}

void Printer::abort() {
  if (!printing_) return;
  printing_ = false;
  impl_->printer->abort();
  if (impl_->painter.isActive()) impl_->painter.end();
  restoreChosenFile();
  if (!partFile_.empty()) std::remove(partFile_.c_str());
  partFile_.clear();
}

void Printer::restoreChosenFile() {
  if (chosenFile_.empty()) return;
  impl_->printer->setOutputFileName(detail::toQString(chosenFile_));
  chosenFile_.clear();
}

Printer::DrawResult Printer::drawBitmap(int left, int top, int width, int height, const Bitmap& bitmap) {
  // An empty bitmap is reported as a conversion failure before the job state is checked.
  if (bitmap.empty()) return DrawResult::ConversionFailed;
  if (!printing_ || width <= 0 || height <= 0) return DrawResult::PrintFailed;
  const QImage& image = bitmap.impl_->image;
  // An image of 1000 rows drawn at height 2000 gives 2.0, so the band starting at row 256 lands at
  // top + 512 and is 512 dots high.
  const double scale_y = static_cast<double>(height) / image.height();
  for (int row = 0; row < image.height(); row += kBandRows) {
    // The last band is shorter: 1000 rows give bands of 256, 256, 256 and 232 rows.
    const int rows = std::min(kBandRows, image.height() - row);
    impl_->painter.drawImage(QRectF(left, top + row * scale_y, width, rows * scale_y), image,
                             QRectF(0, row, image.width(), rows));
  }
  // A painter that became inactive while drawing counts as a failed print.
  return impl_->painter.isActive() ? DrawResult::Printed : DrawResult::PrintFailed;
}

void* Printer::nativePrinter() { return impl_->printer.get(); }

Printer& printer() {
  // The lambda runs once, on first use; the Printer is never deleted, so its destructor does not
  // run at exit.
  static Printer* the_printer = [] {
    auto* created = new Printer();
    // Only a path ending in ".pdf" switches to PDF output; otherwise the real printer is used.
    if (const char* path = std::getenv("TAMPORA_PRINT_FILE"); path && endsInPdf(path)) {
      int dpi = 600;
      if (const char* wanted = std::getenv("TAMPORA_PRINT_DPI"); wanted && *wanted) {
        // atoi gives 0 for text that is not a number, and 0 or a negative value keeps 600.
        const int value = std::atoi(wanted);
        if (value > 0) dpi = value;
      }
      created->setPdfFile(path, dpi);
    }
    return created;
  }();
  return *the_printer;
}

}  // namespace ui
