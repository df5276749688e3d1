// The archive window against archives that 7-Zip makes: AES-256 entries, stored and deflated,
// in both forms of the AES entry, and every way an archive can fail to give its image.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "firmware/form_zip_unzip.h"
#include "firmware/zip_entry_reader.h"
#include "platform/system.h"
#include "settings/configuration.h"
#include "support/child_process.h"
#include "support/pty_pair.h"
#include "zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using firmware::TForm_ZipUnzip;
using ziptest::Bytes;
using ziptest::Method;

constexpr uint8_t kSentinel = 0xA5;
constexpr std::size_t kGuard = 16;

unsigned permissionsOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0xFFFF;
  return info.st_mode & 07777;
}

class ArchiveWindow : public testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm_ZipUnzip>();
    password_ = settings::setting(settings::Setting::ArchivePassword);
  }

  std::string hexPath(const std::string& name) const { return hex_.path() + name; }

  // An archive in the HEX folder, as the makers' tools write it.
  std::string makeArchive(const std::string& name, const std::string& entry, const Bytes& content,
                          Method method = Method::Deflate, const std::string& password = {}) {
    ziptest::make7zArchive(hexPath(name), entry, content, password.empty() ? password_ : password, method);
    return hexPath(name);
  }
  Bytes readBytes(const std::string& path) const { return ziptest::toBytes(testsupport::readFile(path)); }
  void writeBytes(const std::string& path, const Bytes& bytes) const {
    testsupport::writeFile(path, ziptest::toText(bytes));
  }

  // Runs the extraction into a buffer with guard bytes behind it; the bytes the window wrote
  // come back in `image`, and the guard must stay untouched.
  int extract(const std::string& path, int32_t count, Bytes& image, const std::string* password = nullptr) {
    Bytes buffer(static_cast<std::size_t>(count < 0 ? 0 : count) + kGuard, kSentinel);
    const int result = form_->extractToMemory(path, buffer.data(), password ? *password : password_, count);
    for (std::size_t i = buffer.size() - kGuard; i < buffer.size(); ++i)
      EXPECT_EQ(buffer[i], kSentinel) << "written past the count at " << i;
    buffer.resize(buffer.size() - kGuard);
    image = buffer;
    return result;
  }

  testsupport::TempFolder hex_;
  std::unique_ptr<TForm_ZipUnzip> form_;
  std::string password_;
};

// ---- the image comes out as it went in ----

TEST_F(ArchiveWindow, ReadsTheImageOfEveryEntryFormItsMakersWrite) {
  struct Case {
    const char* archive;
    std::size_t size;
    bool compressible;
    Method method;
    bool ae1;
    uint16_t innerMethod;
  };
  const Case cases[] = {
      {"AP0100.B10", 8192, true, Method::Deflate, false, 8},
      {"FL.B10", 65536, true, Method::Store, false, 0},
      {"AP20500.B10", 32768, false, Method::Deflate, false, 0},  // noise: 7-Zip stores it
      {"AP20503cs.B10", 32768, true, Method::Deflate, true, 8},
      {"AP20500cx.B10", 32768, false, Method::Store, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string entry = TForm_ZipUnzip::entryNameFor(c.archive);
    const Bytes content = c.compressible ? ziptest::compressibleImage(c.size) : ziptest::noisyImage(c.size, 7);
    std::string path = makeArchive(c.archive, entry, content, c.method);
    if (c.ae1) writeBytes(path, ziptest::asAe1(readBytes(path), content));

    // The fixture is what it claims to be.
    const ziptest::EntryLayout layout = ziptest::layoutOf(readBytes(path));
    EXPECT_EQ(layout.method, 99);
    EXPECT_EQ(layout.aesStrength, 3);
    EXPECT_EQ(layout.aesVersion, c.ae1 ? 1 : 2);
    EXPECT_EQ(layout.innerMethod, c.innerMethod);

    Bytes image;
    ASSERT_EQ(extract(path, static_cast<int32_t>(c.size), image), 0);
    EXPECT_TRUE(image == content);
    // Of a longer entry only the first bytes asked for.
    ASSERT_EQ(extract(path, 100, image), 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin()));
  }
}

TEST_F(ArchiveWindow, FindsTheEntryWhateverTheCaseOfItsName) {
  const Bytes content = ziptest::compressibleImage(4096);
  const std::string path = makeArchive("ap20500c.b10", "AP20500C.BIN", content);
  Bytes image;
  ASSERT_EQ(extract(path, 4096, image), 0);
  EXPECT_TRUE(image == content);
}

TEST_F(ArchiveWindow, ReadsOnlyTheEntryNamedAfterTheArchive) {
  // Two entries: the one named after the archive is the image, the other is never read.
  const Bytes content = ziptest::compressibleImage(8192);
  const std::string path = makeArchive("AP0200.B10", "README.BIN", ziptest::noisyImage(8192, 3));
  ziptest::make7zArchive(path, "AP0200.BIN", content, password_, Method::Deflate);
  Bytes image;
  ASSERT_EQ(extract(path, 8192, image), 0);
  EXPECT_TRUE(image == content);
}

// ---- failures: each its own code, and the caller's buffer untouched ----

TEST_F(ArchiveWindow, KeepsOpenFailuresApartFromExtractionFailures) {
  const Bytes content = ziptest::compressibleImage(32768);
  const Bytes noise = ziptest::noisyImage(32768, 5);
  const std::string good = makeArchive("GOOD.B10", "GOOD.BIN", content);
  const std::string stored = makeArchive("STORED.B10", "STORED.BIN", noise, Method::Store);
  const Bytes goodBytes = readBytes(good);
  const Bytes storedBytes = readBytes(stored);
  const ziptest::EntryLayout goodLayout = ziptest::layoutOf(goodBytes);
  const ziptest::EntryLayout storedLayout = ziptest::layoutOf(storedBytes);

  // Each case makes its file (or not) and names the code it must give. Copies go into folders
  // of their own under the name of the archive they copy, so that the entry is still found.
  // Where only the password or the count is at fault, the same file with the right ones must
  // give its image, so that the case fails for its own reason.
  struct Case {
    const char* what;
    std::function<std::string()> make;
    int32_t count;
    std::string password;
    int expected;
    bool fineOtherwise = false;
  };
  auto copyAs = [&](const char* folder, const char* name, const Bytes& bytes) {
    fs::create_directory(hexPath(folder));
    const std::string path = hexPath(folder) + "/" + name;
    writeBytes(path, bytes);
    return path;
  };
  auto flipped = [](Bytes bytes, std::size_t at) {
    bytes.at(at) ^= 0x40;
    return bytes;
  };
  const std::vector<Case> cases = {
      {"empty path", [] { return std::string(); }, 32768, password_, firmware::kExtractPathEmpty},
      {"missing archive", [&] { return hexPath("MISSING.B10"); }, 32768, password_, firmware::kExtractNoSuchFile},
      {"a folder", [&] { fs::create_directory(hexPath("FOLDER.B10")); return hexPath("FOLDER.B10"); }, 32768,
       password_, firmware::kExtractNoSuchFile},
      {"not an archive", [&] { return copyAs("text", "GOOD.B10", ziptest::toBytes(std::string(2000, 'x'))); }, 32768,
       password_, firmware::kExtractOpenFailed},
      {"empty file", [&] { return copyAs("empty", "GOOD.B10", {}); }, 32768, password_, firmware::kExtractOpenFailed},
      {"cut in half",
       [&] { return copyAs("half", "GOOD.B10", Bytes(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2)); },
       32768, password_, firmware::kExtractOpenFailed},
      {"directory cut short",
       [&] { return copyAs("cut", "GOOD.B10", Bytes(goodBytes.begin(), goodBytes.end() - 10)); }, 32768, password_,
       firmware::kExtractOpenFailed},
      {"wrong password", [&] { return copyAs("wrongpw", "GOOD.B10", goodBytes); }, 32768, password_ + "x",
       firmware::kExtractFailed, true},
      {"no password", [&] { return copyAs("nopw", "GOOD.B10", goodBytes); }, 32768, "", firmware::kExtractFailed,
       true},
      {"entry shorter than asked", [&] { return copyAs("short", "GOOD.B10", goodBytes); }, 32769, password_,
       firmware::kExtractFailed, true},
      {"negative count", [&] { return copyAs("negative", "GOOD.B10", goodBytes); }, -1, password_,
       firmware::kExtractFailed, true},
      {"entry not named after the archive", [&] { return copyAs("other", "OTHER.B10", goodBytes); }, 32768,
       password_, firmware::kExtractFailed},
      {"deflated, ciphertext damaged",
       [&] { return copyAs("damaged", "GOOD.B10", flipped(goodBytes, goodLayout.dataOffset + 200)); }, 32768,
       password_, firmware::kExtractFailed},
      // Stored: the reader hands out every byte before it reaches the authentication code at
      // the end; the window must still give nothing.
      {"stored, ciphertext damaged",
       [&] { return copyAs("sdamaged", "STORED.B10", flipped(storedBytes, storedLayout.dataOffset + 18 + 1000)); },
       32768, password_, firmware::kExtractFailed},
      {"stored, authentication code damaged",
       [&] {
         return copyAs("smac", "STORED.B10", flipped(storedBytes, storedLayout.dataOffset + storedLayout.dataSize - 1));
       },
       100, password_, firmware::kExtractFailed},
      {"AE-1 with a wrong CRC", [&] { return copyAs("crc", "STORED.B10", ziptest::asAe1(storedBytes, noise, 1)); },
       32768, password_, firmware::kExtractFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    Bytes image;
    EXPECT_EQ(extract(path, c.count, image, &c.password), c.expected);
    EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == kSentinel; }))
        << "the buffer was written on failure";
    if (c.fineOtherwise) {
      EXPECT_EQ(extract(path, 32768, image), 0);
      EXPECT_TRUE(image == content);
    }
  }
  // The AE-1 form of the stored entry with its right CRC reads: the CRC case failed for its CRC.
  Bytes image;
  EXPECT_EQ(extract(copyAs("crcok", "STORED.B10", ziptest::asAe1(storedBytes, noise)), 32768, image), 0);
  EXPECT_TRUE(image == noise);
}

TEST_F(ArchiveWindow, RefusesEntriesThatAreNotAesEncrypted) {
  // Without AES anyone could place an image: a plain entry needs no password at all, and the
  // classic ZIP encryption is no proof of it either. Each is refused with and without the password.
  struct Case {
    const char* archive;
    ziptest::Encryption encryption;
    Method method;
  };
  const Case cases[] = {
      {"PLAIN.B10", ziptest::Encryption::None, Method::Deflate},
      {"PLAINS.B10", ziptest::Encryption::None, Method::Store},
      {"ZIPCRYPTO.B10", ziptest::Encryption::ZipCrypto, Method::Deflate},
      {"ZIPCRYPTOS.B10", ziptest::Encryption::ZipCrypto, Method::Store},
  };
  const Bytes content = ziptest::compressibleImage(8192);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const std::string path = hexPath(c.archive);
    ziptest::make7zArchive(path, TForm_ZipUnzip::entryNameFor(c.archive), content, password_, c.method, c.encryption);
    EXPECT_NE(ziptest::layoutOf(readBytes(path)).method, 99);
    for (const std::string& password : {password_, std::string()}) {
      Bytes image;
      EXPECT_EQ(extract(path, 8192, image, &password), firmware::kExtractFailed);
      EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == kSentinel; }));
    }
  }
}

TEST_F(ArchiveWindow, WorksAgainAfterAFailedExtraction) {
  const Bytes content = ziptest::compressibleImage(8192);
  const std::string path = makeArchive("AP0300.B10", "AP0300.BIN", content);
  const std::string wrong = password_ + "!";
  Bytes image;
  ASSERT_EQ(extract(path, 8192, image, &wrong), firmware::kExtractFailed);
  ASSERT_EQ(extract(path, 8193, image), firmware::kExtractFailed);
  ASSERT_EQ(extract(path, 8192, image), 0);
  EXPECT_TRUE(image == content);
}

TEST_F(ArchiveWindow, RefusesAnEntryThatInflatesWithoutBound) {
  // A few kilobytes of archive that would inflate to more than any image: damaged, not read on.
  const std::string path = makeArchive("BOMB.B10", "BOMB.BIN", Bytes(firmware::kMaxEntrySize + 4096, 0));
  ASSERT_LT(fs::file_size(path), 1024u * 1024u);
  Bytes image;
  EXPECT_EQ(extract(path, 8192, image), firmware::kExtractFailed);
}

TEST_F(ArchiveWindow, DecryptsIntoMemoryOnly) {
  ASSERT_EQ(form_->setTempDir(hex_.path() + "TMP/FL10/"), 0);
  const Bytes content = ziptest::compressibleImage(32768);
  const std::string path = makeArchive("AP20500c.B10", "AP20500c.BIN", content);
  const auto before = fs::last_write_time(hex_.path());
  Bytes image;
  ASSERT_EQ(extract(path, 32768, image), 0);
  EXPECT_TRUE(image == content);
  EXPECT_TRUE(fs::is_empty(form_->tempDir));
  // Nothing new beside the archive either.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(hex_.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AP20500c.B10", "TMP"}));
  EXPECT_EQ(fs::last_write_time(hex_.path()), before);
}

// ---- the entry name ----

TEST(ArchiveEntryName, IsTheArchiveFileNameWithTheExtensionBin) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/HEX/AP0100.B10", "AP0100.BIN"},
      {"FL.B10", "FL.BIN"},
      {"/data/HEX/AP20503cs.B10", "AP20503cs.BIN"},
      {"/data/HEX/AP20500cx.B10/", "AP20500cx.BIN"},  // one trailing delimiter is dropped
      {"/data/HEX/v1.2.B10", "v1.2.BIN"},              // only the last extension goes
      {"/data/HEX/NOEXT", "NOEXT.BIN"},                // a name without one gets it added
      {"/data/my.folder/IMAGE", "IMAGE.BIN"},          // a dot in a folder is no extension
      {"/", ""},
  };
  for (const auto& [path, entry] : cases) EXPECT_EQ(TForm_ZipUnzip::entryNameFor(path), entry) << path;
}

// ---- the temporary folder ----

TEST_F(ArchiveWindow, StartsWithThePrivateFolderTmpOnTheSystemDrive) {
  const std::string expected = platform::systemDrive() + "TMP/";
  EXPECT_EQ(form_->tempDir, expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(permissionsOf(expected), 0700u);
}

TEST_F(ArchiveWindow, SetTempDirMakesAPrivateFolderAndKeepsOneTrailingSeparator) {
  const std::string base = hex_.path();
  // An existing folder that others could read becomes private.
  fs::create_directory(base + "open");
  fs::permissions(base + "open", fs::perms::all);
  struct Case {
    std::string argument;
    std::string folder;
  };
  const Case cases[] = {
      {base + "TMP/FL10/", base + "TMP/FL10"},  // missing parents are made
      {base + "plain", base + "plain"},
      {base + "windows\\", base + "windows"},  // the other platform's delimiter counts too
      {base + "open/", base + "open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ASSERT_EQ(form_->setTempDir(c.argument), 0);
    EXPECT_EQ(form_->tempDir, c.folder + "/");
    EXPECT_TRUE(fs::is_directory(c.folder));
    EXPECT_EQ(permissionsOf(c.folder), 0700u);
  }
}

TEST_F(ArchiveWindow, SetTempDirFailuresLeaveTheFolderAsItWas) {
  const std::string base = hex_.path();
  testsupport::writeFile(base + "afile", "x");
  fs::create_directory(base + "elsewhere");
  const unsigned elsewhere = permissionsOf(base + "elsewhere");
  fs::create_directory_symlink(base + "elsewhere", base + "link");
  fs::create_directory(base + "locked");
  fs::permissions(base + "locked", fs::perms::owner_read | fs::perms::owner_exec);
  std::vector<std::pair<std::string, int>> cases = {
      {"", firmware::kTempDirEmpty},
      {"/", firmware::kTempDirEmptyWithoutDelimiter},
      {base + "afile/", firmware::kTempDirCreateFailed},
      {base + "afile/below", firmware::kTempDirCreateFailed},
      // A link in place of the folder leads somewhere the program does not own.
      {base + "link/", firmware::kTempDirAttributesFailed},
  };
  // The super-user may write anywhere; for others a folder they may not write to stops the making.
  if (::geteuid() != 0) cases.emplace_back(base + "locked/below", firmware::kTempDirCreateFailed);
  ASSERT_EQ(form_->setTempDir(base + "kept"), 0);
  for (const auto& [argument, code] : cases) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(form_->setTempDir(argument), code);
    EXPECT_EQ(form_->tempDir, base + "kept/");
  }
  EXPECT_EQ(permissionsOf(base + "elsewhere"), elsewhere) << "the link's target was changed";
  fs::permissions(base + "locked", fs::perms::owner_all);
}

// ---- the password ----

uint64_t fingerprint(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

TEST(ArchivePassword, HasItsBuiltInValueUnlessTheEnvironmentReplacesIt) {
  {
    testsupport::ScopedEnv unset(settings::settingVariable(settings::Setting::ArchivePassword), "");
    // Compared by fingerprint, so that the text itself stands nowhere in the sources.
    EXPECT_EQ(fingerprint(settings::setting(settings::Setting::ArchivePassword)), 0x8A0798368C16D0A5ull);
  }
  testsupport::ScopedEnv replaced(settings::settingVariable(settings::Setting::ArchivePassword), "another one");
  EXPECT_EQ(settings::setting(settings::Setting::ArchivePassword), "another one");
}

}  // namespace
