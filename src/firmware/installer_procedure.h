#pragma once
// What the firmware installers' procedures share: the small view they report to instead of a
// window, the millisecond clock with the end of the current waiting period, the retry of a
// device exchange, the progress steps, the bilingual texts, and where their images come from.
// Everything runs on the GUI thread; the window stays alive because the procedures process its
// messages between exchanges.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace firmware {

class TForm_ZipUnzip;

// What a procedure needs of its window.
class InstallerView {
 public:
  virtual ~InstallerView() = default;
  virtual uint8_t language() const = 0;  // 0 German, else English
  virtual void setStatus(const std::string& text) = 0;
  virtual void setProgressMax(int maximum) = 0;
  virtual void setProgress(int position) = 0;
  virtual int progress() const = 0;
  // Processes the window's pending messages. Throws ProgramEnding once the program is being
  // ended: the procedure leaves whatever it waits for, without its end step and without a box.
  virtual void processMessages() = 0;
  // System-modal boxes with the window's caption (information and error icon).
  virtual void infoBox(const std::string& text) = 0;
  virtual void errorBox(const std::string& text) = 0;
};

// Thrown out of a procedure when the program ends under it.
class ProgramEnding : public std::exception {
 public:
  const char* what() const noexcept override { return "the program is ending"; }
};

struct Bilingual {
  const char* german;
  const char* english;
};

// Texts both installers show.
namespace texts {
inline constexpr Bilingual kLoadFirmware{"Firmware laden...", "Load firmware..."};
inline constexpr Bilingual kInstallationDone{"Installation wurde erfolgreich beendet!",
                                             "Installation has been completed successfully!"};
inline constexpr Bilingual kCannotOpen{"Firmware kann nicht geöffnet werden!", "Firmware can not be opened!"};
inline constexpr Bilingual kSwitchOffAndOn{"Gerät aus- und wieder einschalten und nochmals versuchen!",
                                           "Switch the device off and on again and try again!"};
inline constexpr Bilingual kReplaceController{"Die Steuerung muss ersetzt werden!", "The controller must be replaced!"};
inline constexpr Bilingual kReady{"Bereit für die Installation...", "Ready for installation..."};
}  // namespace texts

// The end of the current waiting period, on a clock of milliseconds since the program started.
class WaitingPeriod {
 public:
  static int32_t milliseconds();
  // deadline = clock + ms.
  void setTimeout(uint32_t ms);
  // Whether the clock is at or past the deadline; right across the clock's wrap.
  bool timeoutExpired() const;

  int32_t deadline = 0;
};

class InstallerProcedure : public WaitingPeriod {
 public:
  // Reads the first `count` bytes of an archive's image into buffer; 0 on success.
  using ImageSource = std::function<int(const std::string& archivePath, uint8_t* buffer, int32_t count)>;

 protected:
  InstallerProcedure(InstallerView& view, ImageSource imageSource);

  std::string text(Bilingual pair) const;
  void setStatus(Bilingual pair);
  void errorBox(Bilingual pair);
  // Progress maximum, position 0, messages processed.
  void startProgress(int maximum);
  // Progress + amount, then the window's messages.
  void advance(int amount = 1);
  // Tries the exchange (a device result, 0 for success) until it succeeds or `periodMs` have
  // passed since the first try. Between tries the window's messages are processed, then
  // `pauseMs` slept (0: none), and what arrives until the line has been quiet for one byte
  // time-out (within the period) is dropped: an answer that comes late, after the failed try gave
  // up on it, would otherwise be taken for the answer to the next try, or to the next exchange.
  bool retry(uint32_t periodMs, uint32_t pauseMs, const std::function<int()>& exchange);
  // How every procedure ends: "ready" status, progress 0, messages; returns result.
  int end(int result);

  InstallerView& view_;
  ImageSource imageSource_;
};

// The programs' image source: the archive window with its temporary folder "FL10" below
// tmpFolder, and the archive password setting.
InstallerProcedure::ImageSource archiveWindowImageSource(TForm_ZipUnzip& archiveWindow, std::string tmpFolder);

}  // namespace firmware
