#include "update/ftp_client.h"

#include <curl/curl.h>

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

int FtpClient::progress(void* client, int64_t, int64_t, int64_t, int64_t) {
  return static_cast<FtpClient*>(client)->aborted_.load(std::memory_order_acquire) ? 1 : 0;
}

void FtpClient::prepare(const std::string& remotePath) {
  CURL* curl = handle(session_);
  curl_easy_reset(curl);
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
  // A data connection that stalls: less than a byte a second for the transfer time-out.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>((settings_.transferTimeoutMs + 999) / 1000));
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
}

void FtpClient::perform(const char* what) {
  const CURLcode result = curl_easy_perform(handle(session_));
  if (result != CURLE_OK) throw FtpError(std::string(what) + ": " + curl_easy_strerror(result));
}

void FtpClient::connect() {
  disconnect();
  aborted_.store(false, std::memory_order_release);
  session_ = curl_easy_init();
  if (!session_) throw FtpError("the FTP library cannot start a session");
  try {
    // Logging in to the root without a transfer opens the session that the next calls use.
    // The connect time-out belongs to the login alone: under it libcurl 7.88 fails the data
    // connection of a later transfer in the same session at once. Stalled data connections
    // are the transfer time-out's.
    prepare("");
    curl_easy_setopt(handle(session_), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(handle(session_), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.readTimeoutMs));
    perform("connect");
  } catch (...) {
    disconnect();
    throw;
  }
}

int64_t FtpClient::size(const std::string& remotePath) {
  if (!session_) throw FtpError("not connected");
  prepare(remotePath);
  CURL* curl = handle(session_);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode result = curl_easy_perform(curl);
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
  prepare(remotePath);
  CURL* curl = handle(session_);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  const CURLcode result = curl_easy_perform(curl);
  const bool closed = std::fclose(download.file) == 0;
  if (download.overLimit) throw FtpError("get: more data than announced");
  if (download.writeFailed || !closed) throw FtpError("get: the local file cannot be written");
  if (result != CURLE_OK) throw FtpError(std::string("get: ") + curl_easy_strerror(result));
  return download.written;
}

void FtpClient::disconnect() {
  if (!session_) return;
  // Cleaning up the handle says goodbye to the server and closes its connection.
  curl_easy_cleanup(handle(session_));
  session_ = nullptr;
}

}  // namespace update
