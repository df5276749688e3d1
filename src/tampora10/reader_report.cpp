/*
 * Turns the stamping-bar reader's last reported record into message-box text, in German or English
 * by the flag, together with the box's flags. Missing or defective reader firmware returns early
 * with stop flags. Otherwise a firmware line is followed by a section chosen by readerState, and
 * the result carries information flags, even where the text says stamping is not possible. The
 * local format helper wraps snprintf for the lines that carry numbers, and pick chooses between
 * each German and English literal.
 */
#include "tampora10/reader_report.h"

#include <cstdio>

#include "ui/types.h"

namespace tampora10 {
namespace {

// Information flags go with every report that gets past the firmware check; stop flags only with
// the missing or defective case.
constexpr unsigned kInformation = ui::MB_SYSTEMMODAL | ui::MB_ICONINFORMATION;
constexpr unsigned kStop = ui::MB_SYSTEMMODAL | ui::MB_ICONERROR;

const char* const kSeparator = "************************************\n";

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // snprintf cuts anything longer than 127 characters and always terminates, so the returned
  // string is at most that long.
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

}  // namespace

Report readerReport(const ReaderInfoRecord& r, bool german) {
  auto pick = [german](const char* de, const char* en) { return std::string(german ? de : en); };
  const std::string header = std::string(kSeparator) + "Rodscan10:\n" + kSeparator;
  const std::string warning = "\n\n" + pick("W I C H T I G\n", "I M P O R T A N T\n") + "\n";
  const std::string notPossible = pick("- Stempeln NICHT möglich.\n", "- Stamping NOT possible.\n") + "\n";

  // A major byte of 0 reads as not available, and a zero minor byte with a nonzero major reads as
  // defective; both return at once with stop flags.
  if (r.readerFwMajor == 0 || r.readerFwMinor == 0) {
    const std::string what = r.readerFwMajor == 0
                                 ? pick("- Nicht vorhanden\n", "- Not available\n")
                                 : pick("- Defekt und muss ausgetauscht werden\n", "- Defective and must be replaced\n");
    return {header + what + warning +
                pick("- Stempelstange kann NICHT erkannt werden.\n", "- Stamping bar can NOT be detected.\n") + "\n" +
                notPossible,
            kStop};
  }

  // The major byte prints in decimal and the minor as two hex digits: major 1 with minor 0x05
  // gives "V1.05".
  const std::string firmware = format("- Firmware V%u.%02X\n", unsigned{r.readerFwMajor}, unsigned{r.readerFwMinor});
  const std::string bar = std::string(kSeparator) + pick("Stempelstange:\n", "Stamping bar:\n") + kSeparator;
  // Four id bytes, then state, error and type, all as hex: a readerState of 50 prints as 32 in
  // this line.
  const std::string id = format("- ID %02X%02X-%02X%02X-%02X%02X-%02X\n", unsigned{r.readerId[0]}, unsigned{r.readerId[1]},
                                unsigned{r.readerId[2]}, unsigned{r.readerId[3]}, unsigned{r.readerState},
                                unsigned{r.readerError}, unsigned{r.readerType});
  std::string text = header + firmware;
  // 0 means no bar, 50 a bar with its type, 100 service mode and 200 an error with a named code;
  // every other state falls to the default error line.
  switch (r.readerState) {
    case 0:
      text += "\n" + bar + pick("- Nicht vorhanden\n", "- Not available\n") + warning + notPossible;
      break;
    case 50:
      text += "\n" + bar + id + format(german ? "- Typ %u\n" : "- Type %u\n", unsigned{r.readerType}) + "\n";
      break;
    case 100:
      text += pick("- Service Modus\n", "- Service Mode\n") + "\n\n\n\n";
      break;
    case 200: {
      static const char* const errors[] = {"ERROR_READERCHIP", "ERROR_READER", "ERROR_DATA", "ERROR_CMD", "ERROR_PAM"};
      // Only error indices 0..4 have names; any larger value prints ERROR_?.
      const char* name = r.readerError < std::size(errors) ? errors[r.readerError] : "ERROR_?";
      text += "\n" + bar + id + pick("- Fehler ID (", "- Error ID (") + name + ")\n" + warning + notPossible;
      break;
    }
    default:
      text += "\n" + bar + id + pick("- Fehler ID (CMD_?)\n", "- Error ID (CMD_?)\n") + warning + notPossible;
      break;
  }
  return {text, kInformation};
}

}  // namespace tampora10
