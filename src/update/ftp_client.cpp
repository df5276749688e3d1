#include "update/ftp_client.h"

#include <curl/curl.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>

namespace update {
namespace {

CURL* handle(void* session) { return static_cast<CURL*>(session); }

// The library's global set-up is not thread-safe: it runs once, before the first client.
void initialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw FtpError("the FTP library cannot start");
  });
}

using Clock = std::chrono::steady_clock;

// How long the client waits for the network at a time before it looks at the clock again.
constexpr int kSliceMs = 50;

struct Download {
  std::FILE* file = nullptr;
  int64_t written = 0;
  int64_t limit = -1;
  bool overLimit = false;
  bool writeFailed = false;
};

size_t writeToFile(char* data, size_t size, size_t count, void* target) {
  auto& download = *static_cast<Download*>(target);
  const size_t bytes = size * count;
  if (download.limit >= 0 && download.written + static_cast<int64_t>(bytes) > download.limit) {
    download.overLimit = true;
    return 0;  // ends the transfer
  }
  if (std::fwrite(data, 1, bytes, download.file) != bytes) {
    download.writeFailed = true;
    return 0;
  }
  download.written += static_cast<int64_t>(bytes);
  return bytes;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

bool parseHostSetting(const std::string& text, FtpSettings& settings) {
  std::string host = text;
  std::string port;
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return false;
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return false;
      port = host.substr(close + 2);
    }
    host = host.substr(0, close + 1);
  } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
    if (host.find(':', colon + 1) != std::string::npos) return false;
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty()) return false;
  uint16_t number = 21;
  if (!port.empty()) {
    auto [last, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (error != std::errc() || last != port.data() + port.size() || number == 0) return false;
  }
  settings.host = host;
  settings.port = number;
  return true;
}

// What one request needs while it runs: whose it is and, for a download, the watch on its data
// connection.
struct FtpClient::Transfer {
  FtpClient* client = nullptr;
  bool watchData = false;
  int64_t received = -1;
  Clock::time_point lastActivity{};
  bool dataOpen = false;
  bool stalled = false;

  // A data connection silent for the transfer time-out ends the transfer.
  bool silentTooLong() {
    if (!watchData) return false;
    CURL* curl = handle(client->session_);
    const Clock::time_point now = Clock::now();
    if (!dataOpen) {
      curl_off_t pretransfer = 0;
      // libcurl notes this time once the commands are done and the data connection is open.
      if (curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) != CURLE_OK || pretransfer <= 0)
        return false;
      dataOpen = true;
      lastActivity = now;
    }
    curl_off_t bytes = 0;
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    if (bytes != received) {
      received = bytes;
      lastActivity = now;
    }
    stalled = now - lastActivity >= std::chrono::milliseconds(client->settings_.transferTimeoutMs);
    return stalled;
  }
};

FtpClient::FtpClient(FtpSettings settings) : settings_(std::move(settings)) { initialiseCurlOnce(); }

FtpClient::~FtpClient() { disconnect(); }

std::string FtpClient::url(const std::string& remotePath) const {
  // The path goes to the server as it stands (no change of folder first), each part escaped.
  std::string escaped;
  size_t start = 0;
  while (start <= remotePath.size()) {
    size_t slash = remotePath.find('/', start);
    if (slash == std::string::npos) slash = remotePath.size();
    const std::string part = remotePath.substr(start, slash - start);
    if (char* text = curl_easy_escape(nullptr, part.c_str(), static_cast<int>(part.size()))) {
      escaped += text;
      curl_free(text);
    } else {
      throw FtpError("out of memory");
    }
    if (slash < remotePath.size()) escaped += '/';
    start = slash + 1;
  }
  return "ftp://" + settings_.host + ":" + std::to_string(settings_.port) + "/" + escaped;
}

bool FtpClient::interrupted() const {
  return aborted_.load(std::memory_order_acquire) || stopped_.load(std::memory_order_acquire);
}

void FtpClient::wake() {
  std::lock_guard lock(wakeMutex_);
  if (driver_) curl_multi_wakeup(static_cast<CURLM*>(driver_));
}

void FtpClient::abort() {
  aborted_.store(true, std::memory_order_release);
  wake();
}

void FtpClient::stop() {
  stopped_.store(true, std::memory_order_release);
  wake();
}

// Also asked while libcurl blocks on its own (waiting for the server's last reply of a transfer).
int FtpClient::progress(void* transfer, int64_t, int64_t, int64_t, int64_t) {
  auto& running = *static_cast<Transfer*>(transfer);
  return running.client->interrupted() || running.silentTooLong() ? 1 : 0;
}

void FtpClient::prepare(const std::string& remotePath, Transfer& transfer) {
  CURL* curl = handle(session_);
  curl_easy_reset(curl);
  transfer.client = this;
  const std::string target = url(remotePath);
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);  // passive
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // binary
  const long reply_seconds = static_cast<long>((settings_.readTimeoutMs + 999) / 1000);
  curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, reply_seconds);
  curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(settings_.listenTimeoutMs));
  // libcurl gives the connect time-out to every connection a request opens, counted from the
  // request's start: the login's, and in passive mode the data connection after the EPSV reply.
  // Without it a data port that never answers holds the transfer for libcurl's five minutes.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.readTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
}

int FtpClient::run(Transfer& transfer) {
  CURL* curl = handle(session_);
  auto* driver = static_cast<CURLM*>(driver_);
  if (curl_multi_add_handle(driver, curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  for (;;) {
    if (interrupted()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    int running = 0;
    if (curl_multi_perform(driver, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    int left = 0;
    if (CURLMsg* message = curl_multi_info_read(driver, &left); message && message->msg == CURLMSG_DONE) {
      result = message->data.result;
      break;
    }
    if (transfer.silentTooLong()) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // Woken at once by abort() and stop().
    curl_multi_poll(driver, nullptr, 0, kSliceMs, nullptr);
  }
  // Taken out in the middle, the transfer's connection is closed, never reused.
  curl_multi_remove_handle(driver, curl);
  // The transfer's state lives no longer than this request.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
  return result;
}

void FtpClient::perform(const char* what, Transfer& transfer) {
  const auto result = static_cast<CURLcode>(run(transfer));
  if (transfer.stalled) throw FtpError(std::string(what) + ": the data connection fell silent");
  if (result != CURLE_OK) throw FtpError(std::string(what) + ": " + curl_easy_strerror(result));
}

void FtpClient::connect() {
  disconnect();
  aborted_.store(false, std::memory_order_release);
  if (stopped_.load(std::memory_order_acquire)) throw FtpError("connect: stopped");
  session_ = curl_easy_init();
  CURLM* driver = curl_multi_init();
  {
    std::lock_guard lock(wakeMutex_);
    driver_ = driver;
  }
  if (!session_ || !driver) {
    disconnect();
    throw FtpError("the FTP library cannot start a session");
  }
  try {
    // Logging in to the root without a transfer opens the session that the next calls use.
    Transfer transfer;
    prepare("", transfer);
    curl_easy_setopt(handle(session_), CURLOPT_NOBODY, 1L);
    perform("connect", transfer);
  } catch (...) {
    disconnect();
    throw;
  }
}

int64_t FtpClient::size(const std::string& remotePath) {
  if (!session_) throw FtpError("not connected");
  Transfer transfer;
  prepare(remotePath, transfer);
  CURL* curl = handle(session_);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const auto result = static_cast<CURLcode>(run(transfer));
  // The server's "no such file" is an answer, not a failure of the session.
  if (result == CURLE_REMOTE_FILE_NOT_FOUND) return -1;
  if (result != CURLE_OK) throw FtpError(std::string("size: ") + curl_easy_strerror(result));
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
  return length < 0 ? -1 : static_cast<int64_t>(length);
}

int64_t FtpClient::get(const std::string& remotePath, const std::string& localPath, int64_t maxBytes) {
  if (!session_) throw FtpError("not connected");
  Download download;
  download.limit = maxBytes;
  download.file = std::fopen(localPath.c_str(), "wb");
  if (!download.file) throw FtpError("get: the local file cannot be written");
  Transfer transfer;
  transfer.watchData = true;
  prepare(remotePath, transfer);
  CURL* curl = handle(session_);
  // libcurl would ask the size itself and end the transfer after that many bytes, reporting
  // success for a file that is longer: the transfer runs until the server ends it.
  curl_easy_setopt(curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  const auto result = static_cast<CURLcode>(run(transfer));
  const bool closed = std::fclose(download.file) == 0;
  if (download.overLimit) throw FtpError("get: more data than announced");
  if (download.writeFailed || !closed) throw FtpError("get: the local file cannot be written");
  if (transfer.stalled) throw FtpError("get: the data connection fell silent");
  if (result != CURLE_OK) throw FtpError(std::string("get: ") + curl_easy_strerror(result));
  return download.written;
}

void FtpClient::disconnect() {
  CURLM* driver = nullptr;
  {
    std::lock_guard lock(wakeMutex_);
    driver = static_cast<CURLM*>(driver_);
    driver_ = nullptr;
  }
  if (session_) {
    curl_easy_cleanup(handle(session_));
    session_ = nullptr;
  }
  // The session's connection lives in its driver: cleaning that up says goodbye to the server.
  if (driver) curl_multi_cleanup(driver);
}

}  // namespace update
