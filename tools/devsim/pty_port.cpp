#include "devsim/pty_port.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {
namespace {

constexpr int kLineThreadNice = -10;

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

void setFlags(int fd) {
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) fail("fcntl");
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) fail("fcntl");
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

PtyPort::~PtyPort() { stop(); }

std::string PtyPort::start(Receiver receiver) {
  if (running()) throw std::logic_error("port already running");
  try {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) fail("posix_openpt");
    setFlags(master_);
    if (grantpt(master_) != 0) fail("grantpt");
    if (unlockpt(master_) != 0) fail("unlockpt");
    std::array<char, 128> name{};
    if (ptsname_r(master_, name.data(), name.size()) != 0) fail("ptsname_r");
    path_ = name.data();

    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail("open pty slave");
    // A fresh terminal is cooked (echo, CR/LF mapping, ^C, XON/XOFF); a serial line is not.
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0) fail("tcgetattr");
    cfmakeraw(&settings);
    cfsetspeed(&settings, B19200);
    if (tcsetattr(slave_, TCSANOW, &settings) != 0) fail("tcsetattr");

    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) fail("pipe2");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];

    receiver_ = std::move(receiver);
    stopping_ = false;
    serving_ = false;
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    closeAll();
    throw;
  }
  // A client may talk at once and expect its answer within its time-out: the line is up only
  // once its thread runs, however long a busy machine takes to schedule it.
  std::unique_lock lock(mutex_);
  servingChanged_.wait(lock, [this] { return serving_; });
  return path_;
}

void PtyPort::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  wake();
  thread_.join();
  closeAll();
}

void PtyPort::closeAll() {
  closeFd(slave_);
  closeFd(master_);
  closeFd(wakeRead_);
  closeFd(wakeWrite_);
  path_.clear();
  incoming_.clear();
  incomingFreeAt_ = {};
  midMessage_ = false;
  std::lock_guard lock(mutex_);
  queue_.clear();
  lineFreeAt_ = {};
}

namespace {

PtyPort::Clock::duration byteTimeAt(uint32_t baud) {
  return baud ? std::chrono::duration_cast<PtyPort::Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / baud))
              : PtyPort::Clock::duration::zero();
}

}  // namespace

bool PtyPort::takeInWaiting(std::vector<uint8_t>& buffer) {
  const ssize_t count = ::read(master_, buffer.data(), buffer.size());
  if (count <= 0) return false;
  takeIn(std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(count)), Clock::now());
  return true;
}

bool PtyPort::wroteIntoMessage(Clock::time_point now) const {
  // What the client wrote before the last byte went out was read before it went (run() reads
  // first): this was written after it, by now. No longer than the pace leaves after that byte, the
  // silence gave the client no cause to take the message as ended.
  return midMessage_ && now - lastHandedAt_ <= paceSilence_;
}

void PtyPort::takeIn(std::span<const uint8_t> bytes, Clock::time_point now) {
  const Clock::duration byteTime = byteTimeAt(baud_);
  const bool intoMessage = wroteIntoMessage(now);
  for (uint8_t value : bytes) {
    incomingFreeAt_ = std::max(now, incomingFreeAt_) + byteTime;
    incoming_.push_back({value, incomingFreeAt_, intoMessage});
  }
}

void PtyPort::deliverDue(Clock::time_point now) {
  // Each byte carries the time it finished crossing the line, not the time this thread got
  // round to it: a late wake-up must not look like a gap between the bytes of one request.
  std::vector<uint8_t> arrived;
  while (!incoming_.empty() && incoming_.front().due <= now) {
    const IncomingByte first = incoming_.front();
    arrived.clear();
    while (!incoming_.empty() && incoming_.front().due == first.due &&
           incoming_.front().intoMessage == first.intoMessage) {
      arrived.push_back(incoming_.front().value);
      incoming_.pop_front();
    }
    if (receiver_) receiver_(arrived, first.due, first.intoMessage);
  }
}

void PtyPort::send(std::span<const uint8_t> bytes, Clock::duration delay, Clock::duration gap) {
  if (bytes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    const Clock::duration byteTime = byteTimeAt(baud_);
    // Due times never go backwards, so a change of speed keeps the byte order.
    Clock::time_point earliest = now + delay;
    for (uint8_t value : bytes) {
      lineFreeAt_ = std::max(earliest, lineFreeAt_) + byteTime;
      queue_.push_back({value, lineFreeAt_});
      earliest += gap;
    }
    queue_.back().endsMessage = true;
  }
  wake();
}

std::size_t PtyPort::pendingBytes() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

PtyPort::Clock::time_point PtyPort::sendingUntil() const {
  std::lock_guard lock(mutex_);
  return lineFreeAt_;
}

void PtyPort::wake() {
  const uint8_t token = 1;
  if (wakeWrite_ >= 0) (void)!::write(wakeWrite_, &token, 1);
}

void PtyPort::writeDue(Clock::time_point now, bool& needWritable, Clock::time_point& nextDue, bool& haveNextDue) {
  needWritable = false;
  haveNextDue = false;
  std::lock_guard lock(mutex_);
  std::vector<uint8_t> due;
  for (const QueuedByte& byte : queue_) {
    if (byte.due > now) break;
    due.push_back(byte.value);
  }
  if (!due.empty()) {
    const ssize_t written = ::write(master_, due.data(), due.size());
    const std::size_t taken = written > 0 ? static_cast<std::size_t>(written) : 0;
    if (taken > 0) {
      // What the client can have seen from now on: a message's last byte has no pace after it.
      midMessage_ = !queue_[taken - 1].endsMessage;
      lastHandedAt_ = now;
      paceSilence_ = midMessage_ ? queue_[taken].due - queue_[taken - 1].due : Clock::duration::zero();
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken < due.size()) {
      needWritable = true;
      return;
    }
  }
  if (!queue_.empty()) {
    nextDue = queue_.front().due;
    haveNextDue = true;
  }
}

void PtyPort::run() {
  // The device at the far end is hardware of its own: its answers must not wait for a busy
  // PC to get round to this thread. Where the system lets us, the thread goes before the
  // ordinary ones; elsewhere it runs as it is.
  (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLineThreadNice);
  std::vector<uint8_t> buffer(4096);
  {
    std::lock_guard lock(mutex_);
    serving_ = true;
  }
  servingChanged_.notify_all();
  while (!stopping_) {
    bool needWritable = false;
    bool haveNextDue = false;
    Clock::time_point nextDue{};
    takeInWaiting(buffer);
    deliverDue(Clock::now());
    // What the client wrote while the device made its answer is judged by what it had seen before
    // more goes out.
    takeInWaiting(buffer);
    writeDue(Clock::now(), needWritable, nextDue, haveNextDue);
    if (!incoming_.empty() && (!haveNextDue || incoming_.front().due < nextDue)) {
      nextDue = incoming_.front().due;
      haveNextDue = true;
    }

    pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (needWritable ? POLLOUT : 0)), 0}, {wakeRead_, POLLIN, 0}};
    timespec timeout{};
    timespec* wait = nullptr;
    if (haveNextDue) {
      const auto left = std::max(Clock::duration::zero(), nextDue - Clock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      wait = &timeout;
    }
    if (ppoll(fds, 2, wait, nullptr) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      uint8_t drain[64];
      while (::read(wakeRead_, drain, sizeof drain) > 0) {
      }
    }
    // What the client wrote is read at the top of the loop, before anything more goes out.
    if (!(fds[0].revents & POLLIN) && (fds[0].revents & (POLLHUP | POLLERR))) {
      // Not expected while the slave is held open; keep from spinning if it happens.
      timespec pause{0, 5'000'000};
      nanosleep(&pause, nullptr);
    }
  }
}

}  // namespace devsim
