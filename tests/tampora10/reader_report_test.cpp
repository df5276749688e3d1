// The reader report's texts for every reader state and error, in both languages.
#include <gtest/gtest.h>

#include "tampora10/reader_report.h"

namespace {

using tampora10::ReaderInfoRecord;
using tampora10::readerReport;

// Checks the text and flags that readerReport builds from a ReaderInfoRecord for each reader state
// and error, in German (second argument true) and English, and the text deviceBoxText builds. Each
// expected text is put together from shared pieces: the framed reader header, a firmware line, a
// framed stamping bar section and, for an unusable reader, the spaced-out warning and the
// "stamping not possible" line. The second test uses records whose report has no firmware line.
// kStars frames both the reader header and the stamping bar heading.
const std::string kStars = "************************************\n";
const std::string kHeader = kStars + "Rodscan10:\n" + kStars;

// Builds a type-3 reader with ID bytes 12 34 AB 0C and firmware 2 / 0x15, which the expected texts
// show as "V2.15": the minor byte is printed as two hex digits, not as decimal 21.
ReaderInfoRecord working(uint8_t state, uint8_t error = 0) {
  ReaderInfoRecord r;
  r.readerType = 3;
  r.readerState = state;
  r.readerError = error;
  r.readerId = {0x12, 0x34, 0xAB, 0x0C};
  r.readerFwMajor = 2;
  r.readerFwMinor = 0x15;
  return r;
}

TEST(ReaderReport, EveryStateInBothLanguages) {
  const std::string firmware = "- Firmware V2.15\n";
  const std::string barDe = kStars + "Stempelstange:\n" + kStars;
  const std::string barEn = kStars + "Stamping bar:\n" + kStars;
  // The ID line is the four readerId bytes in hex, then state and error as two hex digits each,
  // then the type; state 50, error 0 gives "- ID 1234-AB0C-3200-03" because 50 is 0x32.
  auto id = [](uint8_t state, uint8_t error) {
    char line[64];
    std::snprintf(line, sizeof line, "- ID 1234-AB0C-%02X%02X-03\n", state, error);
    return std::string(line);
  };
  const std::string warnDe = "\n\nW I C H T I G\n\n";
  const std::string warnEn = "\n\nI M P O R T A N T\n\n";
  const std::string noDe = "- Stempeln NICHT möglich.\n\n";
  const std::string noEn = "- Stamping NOT possible.\n\n";
  // State 100 has no stamping bar section, state 50 lists ID and type without a warning, and state
  // 200 names errors 0 to 4; error 7 falls back to "ERROR_?" and the unlisted state 17 to "CMD_?".
  const struct {
    uint8_t state, error;
    std::string german, english;
  } cases[] = {
      {0, 0, kHeader + firmware + "\n" + barDe + "- Nicht vorhanden\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + "- Not available\n" + warnEn + noEn},
      {50, 0, kHeader + firmware + "\n" + barDe + id(50, 0) + "- Typ 3\n\n",
       kHeader + firmware + "\n" + barEn + id(50, 0) + "- Type 3\n\n"},
      {100, 0, kHeader + firmware + "- Service Modus\n\n\n\n\n", kHeader + firmware + "- Service Mode\n\n\n\n\n"},
      {200, 0, kHeader + firmware + "\n" + barDe + id(200, 0) + "- Fehler ID (ERROR_READERCHIP)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(200, 0) + "- Error ID (ERROR_READERCHIP)\n" + warnEn + noEn},
      {200, 1, kHeader + firmware + "\n" + barDe + id(200, 1) + "- Fehler ID (ERROR_READER)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(200, 1) + "- Error ID (ERROR_READER)\n" + warnEn + noEn},
      {200, 2, kHeader + firmware + "\n" + barDe + id(200, 2) + "- Fehler ID (ERROR_DATA)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(200, 2) + "- Error ID (ERROR_DATA)\n" + warnEn + noEn},
      {200, 3, kHeader + firmware + "\n" + barDe + id(200, 3) + "- Fehler ID (ERROR_CMD)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(200, 3) + "- Error ID (ERROR_CMD)\n" + warnEn + noEn},
      {200, 4, kHeader + firmware + "\n" + barDe + id(200, 4) + "- Fehler ID (ERROR_PAM)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(200, 4) + "- Error ID (ERROR_PAM)\n" + warnEn + noEn},
      {200, 7, kHeader + firmware + "\n" + barDe + id(200, 7) + "- Fehler ID (ERROR_?)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(200, 7) + "- Error ID (ERROR_?)\n" + warnEn + noEn},
      {17, 0, kHeader + firmware + "\n" + barDe + id(17, 0) + "- Fehler ID (CMD_?)\n" + warnDe + noDe,
       kHeader + firmware + "\n" + barEn + id(17, 0) + "- Error ID (CMD_?)\n" + warnEn + noEn},
  };
  for (const auto& c : cases) {
    // The trace names a failing row as state/error, for example "200/3".
    SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.error));
    const auto german = readerReport(working(c.state, c.error), true);
    const auto english = readerReport(working(c.state, c.error), false);
    EXPECT_EQ(german.text, c.german);
    EXPECT_EQ(english.text, c.english);
    // Every row expects flags 0x1040, including those whose text says stamping is not possible.
    EXPECT_EQ(german.flags, 0x1040u);
    EXPECT_EQ(english.flags, 0x1040u);
  }
}

TEST(ReaderReport, DefectiveAndMissingReadersStopStamping) {
  // Firmware 3.00 with the otherwise working state 50 gives the "defective" text, with no firmware
  // line and no stamping bar section.
  ReaderInfoRecord defective = working(50);
  defective.readerFwMajor = 3;
  defective.readerFwMinor = 0;
  const struct {
    ReaderInfoRecord reader;
    bool german;
    std::string text;
  } cases[] = {
      {defective, true,
       kHeader + "- Defekt und muss ausgetauscht werden\n\n\nW I C H T I G\n\n"
                 "- Stempelstange kann NICHT erkannt werden.\n\n- Stempeln NICHT möglich.\n\n"},
      {defective, false,
       kHeader + "- Defective and must be replaced\n\n\nI M P O R T A N T\n\n"
                 "- Stamping bar can NOT be detected.\n\n- Stamping NOT possible.\n\n"},
      // Before the first reader poll everything is zero.
      {ReaderInfoRecord{}, true,
       kHeader + "- Nicht vorhanden\n\n\nW I C H T I G\n\n"
                 "- Stempelstange kann NICHT erkannt werden.\n\n- Stempeln NICHT möglich.\n\n"},
      {ReaderInfoRecord{}, false,
       kHeader + "- Not available\n\n\nI M P O R T A N T\n\n"
                 "- Stamping bar can NOT be detected.\n\n- Stamping NOT possible.\n\n"},
  };
  for (const auto& c : cases) {
    const auto report = readerReport(c.reader, c.german);
    EXPECT_EQ(report.text, c.text);
    // These rows expect flags 0x1010, not the 0x1040 of every per-state row.
    EXPECT_EQ(report.flags, 0x1010u);
  }
}

TEST(DeviceBox, NameLineBlankLineAndIdentifier) {
  // The leading space of the name becomes "- ", a line of 68 spaces follows, and the identifier
  // goes after "- ID ".
  EXPECT_EQ(tampora10::deviceBoxText(" Ducta10cs V05.03", "2503-1409-3005"),
            "- Ducta10cs V05.03\n" + std::string(68, ' ') + "\n- ID 2503-1409-3005\n\n");
  // An empty identifier still yields the "- ID " line.
  EXPECT_EQ(tampora10::deviceBoxText(" ?", ""), "- ?\n" + std::string(68, ' ') + "\n- ID \n\n");
}

}  // namespace
