#pragma once
// A small FTP client on libcurl with the few operations the update threads use: log in on
// connect, the size of a remote file, a download into a local file (overwrite, no resume, at
// most a given number of bytes), disconnect and abort. Passive mode and binary transfers
// always. One session at a time; abort() and stop() may be called from any thread and take
// effect at once, whatever the server does.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

namespace update {

struct FtpSettings {
  std::string host;
  uint16_t port = 21;
  std::string user;
  std::string password;
  // Replies of the server, and the connect of every connection a request opens (the login's and
  // the passive data connection), counted from the request's start.
  uint32_t readTimeoutMs = 1000;
  // Waiting for the server's data connection in active mode (unused in passive mode).
  uint32_t listenTimeoutMs = 1000;
  // A data connection that carries nothing for this long is given up (measured from its
  // opening and from each byte that arrives).
  uint32_t transferTimeoutMs = 1000;
};

// "host" or "host:port" ("[v6]:port" for IPv6) into the settings; false for a bad port.
bool parseHostSetting(const std::string& text, FtpSettings& settings);

class FtpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FtpClient {
 public:
  explicit FtpClient(FtpSettings settings);
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Connects and logs in. Throws FtpError.
  void connect();
  bool connected() const { return session_ != nullptr; }
  // The size of a remote file (absolute path), or -1 when the server gives none (a missing
  // file among others). Throws FtpError when the session fails.
  int64_t size(const std::string& remotePath);
  // Fetches a remote file into localPath, created or emptied first, until the server ends the
  // data connection: the size the server announces plays no part. More than maxBytes ends the
  // transfer as a failure. Returns the bytes stored. Throws FtpError.
  int64_t get(const std::string& remotePath, const std::string& localPath, int64_t maxBytes);
  // Ends the session; never throws.
  void disconnect();
  // Ends a transfer under way (from any thread); the next connect starts afresh.
  void abort();
  // Ends a transfer under way and fails every later operation (from any thread): the client's
  // owner is going.
  void stop();

 private:
  struct Transfer;
  void prepare(const std::string& remotePath, Transfer& transfer);
  // Runs the prepared request until it ends, is aborted or its data connection falls silent.
  void perform(const char* what, Transfer& transfer);
  int run(Transfer& transfer);  // the CURLcode
  bool interrupted() const;
  void wake();
  std::string url(const std::string& remotePath) const;
  static int progress(void* transfer, int64_t, int64_t, int64_t, int64_t);

  FtpSettings settings_;
  void* session_ = nullptr;  // the curl handle of the session
  void* driver_ = nullptr;   // the curl multi handle that runs it and can be woken; under wakeMutex_
  std::mutex wakeMutex_;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> stopped_{false};
};

}  // namespace update
