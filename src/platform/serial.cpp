// Serial ports on POSIX terminals. A handle is the file descriptor; what the platform keeps per
// open port besides (its time-outs, the line settings that termios cannot hold and the bytes read
// ahead) lives in a small table guarded by a mutex, so that ports can be used from any thread.
//
// The protocols above read an answer one byte per call. So that a call does not cost a wake-up
// and two system calls per byte, a port opened here reads what the line holds into a small
// buffer that later calls take from first, and a read that the line keeps waiting in the middle
// of an answer (its last byte came less than a few byte times ago) lets the next bytes gather for
// those few byte times instead of waking for each. Neither changes a time-out: buffered bytes
// count as arrived, and the gathering never runs past the read's own deadline.

#include "platform/serial.h"

#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// What one read takes off the line at most beyond what its caller wants.
constexpr std::size_t kAheadChunk = 256;
// How many byte times a read in the middle of an answer lets the next bytes gather.
constexpr int kGatherBytes = 8;

struct HandleState {
  SerialTimeouts timeouts;
  bool terminal = false;
  // Opened by serialOpen, so closed only by serialClose: the table knows it is open.
  bool openedHere = false;
  // The settings last written, for the fields that termios has no place for.
  std::optional<LineSettings> settings;
  // Handles opened here: bytes taken from the line that no read has wanted yet (from
  // aheadBegin on), and when the last bytes came off the line during a read (none after a
  // purge or a write: the next bytes are a new answer).
  std::vector<unsigned char> ahead;
  std::size_t aheadBegin = 0;
  std::optional<Clock::time_point> lastTake;
};

std::mutex handlesMutex;
std::unordered_map<int, HandleState> handles;

// A handle opened here is valid until serialClose takes it out of the table; only other
// descriptors cost a system call to check. Each byte of an exchange passes here several times.
bool validDescriptor(int fd) {
  if (fd < 0) return false;
  {
    std::lock_guard lock(handlesMutex);
    auto it = handles.find(fd);
    if (it != handles.end() && it->second.openedHere) return true;
  }
  return ::fcntl(fd, F_GETFD) != -1;
}

bool isTerminal(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0;
}

// What the calls need of a handle's state; a descriptor that was not opened here gets the defaults.
struct Snapshot {
  SerialTimeouts timeouts;
  bool terminal = false;
  bool openedHere = false;
  std::optional<LineSettings> settings;
  std::optional<Clock::time_point> lastTake;
};

Snapshot snapshotOf(const HandleState& state) {
  return {state.timeouts, state.terminal, state.openedHere, state.settings, state.lastTake};
}

Snapshot snapshot(int fd) {
  {
    std::lock_guard lock(handlesMutex);
    auto it = handles.find(fd);
    if (it != handles.end()) return snapshotOf(it->second);
  }
  Snapshot state;
  state.terminal = isTerminal(fd);
  return state;
}

// Moves up to count bytes read ahead into destination; how many.
std::size_t takeAhead(HandleState& state, unsigned char* destination, std::size_t count) {
  const std::size_t n = std::min(count, state.ahead.size() - state.aheadBegin);
  std::copy_n(state.ahead.begin() + static_cast<std::ptrdiff_t>(state.aheadBegin), n, destination);
  state.aheadBegin += n;
  if (state.aheadBegin == state.ahead.size()) {
    state.ahead.clear();
    state.aheadBegin = 0;
  }
  return n;
}

// Forgets the bytes read ahead: they were waiting, and a purge discards what waits.
void dropAhead(int fd) {
  std::lock_guard lock(handlesMutex);
  auto it = handles.find(fd);
  if (it == handles.end()) return;
  it->second.ahead.clear();
  it->second.aheadBegin = 0;
  it->second.lastTake.reset();
}

template <typename Change>
void updateState(int fd, Change change) {
  {
    std::lock_guard lock(handlesMutex);
    auto it = handles.find(fd);
    if (it != handles.end()) {
      change(it->second);
      return;
    }
  }
  // A descriptor not opened here: what it is is asked once, when it first gets a state.
  const bool terminal = isTerminal(fd);
  std::lock_guard lock(handlesMutex);
  auto [it, inserted] = handles.try_emplace(fd);
  if (inserted) it->second.terminal = terminal;
  change(it->second);
}

// ---- names ----

// "COMn" or "\\.\COMn" (the letters in any case): true and the number n.
bool parseComName(const std::string& name, unsigned& number) {
  std::string_view rest(name);
  if (rest.substr(0, 4) == "\\\\.\\") rest.remove_prefix(4);
  if (rest.size() < 4 || rest.size() > 12) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if ((rest[i] & ~0x20) != "COM"[i]) return false;
  number = 0;
  for (char c : rest.substr(3)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// ---- baud rates ----

struct BaudRate {
  uint32_t rate;
  speed_t speed;
};

constexpr BaudRate kBaudRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B500000
    {500000, B500000},
#endif
#ifdef B576000
    {576000, B576000},
#endif
#ifdef B921600
    {921600, B921600},
#endif
#ifdef B1000000
    {1000000, B1000000},
#endif
#ifdef B1152000
    {1152000, B1152000},
#endif
#ifdef B1500000
    {1500000, B1500000},
#endif
#ifdef B2000000
    {2000000, B2000000},
#endif
#ifdef B2500000
    {2500000, B2500000},
#endif
#ifdef B3000000
    {3000000, B3000000},
#endif
#ifdef B3500000
    {3500000, B3500000},
#endif
#ifdef B4000000
    {4000000, B4000000},
#endif
};

bool speedOfRate(uint32_t rate, speed_t& speed) {
  for (const BaudRate& b : kBaudRates)
    if (b.rate == rate) {
      speed = b.speed;
      return true;
    }
  return false;
}

uint32_t rateOfSpeed(speed_t speed) {
  for (const BaudRate& b : kBaudRates)
    if (b.speed == speed) return b.rate;
  return 0;
}

// ---- waiting ----

constexpr int kEndPending = -2;

// Waits for the events until the deadline (none: for ever). The returned events, 0 on time-out,
// -1 when poll fails. With watchEnd a pending end of the program breaks the wait off: kEndPending.
int waitFor(int fd, short events, const std::optional<Clock::time_point>& deadline, bool watchEnd = false) {
  const int end = watchEnd && waitsGiveWayToTheEnd() ? pendingTerminationDescriptor() : -1;
  for (;;) {
    int timeoutMs = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      timeoutMs = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
    }
    pollfd p[2] = {{fd, events, 0}, {end, POLLIN, 0}};
    const int r = ::poll(p, end >= 0 ? 2 : 1, timeoutMs);
    if (r > 0 && p[1].revents != 0) return kEndPending;
    if (r > 0) return p[0].revents;
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

// How long a byte takes on the line: start bit, data, parity and stop bits.
Clock::duration byteTime(const LineSettings& s) {
  const uint64_t bits = 1u + s.byteSize + (s.parity == Parity::None ? 0u : 1u) + (s.stopBits == StopBits::Two ? 2u : 1u);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(bits * 1'000'000'000ull / s.baudRate));
}

std::optional<Clock::time_point> deadlineAfter(Clock::time_point start, uint64_t totalMs) {
  if (totalMs == 0) return std::nullopt;
  return start + std::chrono::milliseconds(totalMs);
}

bool passed(const std::optional<Clock::time_point>& deadline) {
  return deadline && Clock::now() >= *deadline;
}

// Sets or clears modem lines; a port without modem lines (a pseudo-terminal) is fine.
bool setModemLine(int fd, int line, bool on) {
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

SerialHandle serialOpen(const std::string& name) {
  std::string path = name;
  unsigned number = 0;
  if (parseComName(name, number)) {
    path.clear();
    for (const ComPortEntry& entry : comPortTable())
      if (entry.number == number) path = entry.path;
    if (path.empty()) {
      errno = ENOENT;
      return kInvalidSerialHandle;
    }
  }

  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kInvalidSerialHandle;
  // The lock keeps out every other opener through us, root included; TIOCEXCL also keeps out
  // programs that do not lock, where the process has no right to override it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return kInvalidSerialHandle;
  }
  const bool terminal = isTerminal(fd);
  if (terminal) ::ioctl(fd, TIOCEXCL);

  std::lock_guard lock(handlesMutex);
  HandleState& state = handles[fd];
  state = HandleState{};
  state.terminal = terminal;
  state.openedHere = true;
  return fd;
}

bool serialClose(SerialHandle handle) {
  if (!validDescriptor(handle)) {
    errno = EBADF;
    return false;
  }
  bool terminal;
  {
    std::lock_guard lock(handlesMutex);
    auto it = handles.find(handle);
    terminal = it != handles.end() && it->second.terminal;
    if (it != handles.end()) handles.erase(it);
  }
  if (terminal) ::ioctl(handle, TIOCNXCL);
  // Linux releases the descriptor even when close is interrupted.
  return ::close(handle) == 0 || errno == EINTR;
}

bool serialPurge(SerialHandle handle) {
  dropAhead(handle);
  return ::tcflush(handle, TCIOFLUSH) == 0;
}

bool serialSetQueues(SerialHandle handle, uint32_t, uint32_t) {
  // The kernel sizes its own queues; all there is to check is the handle.
  if (validDescriptor(handle)) return true;
  errno = EBADF;
  return false;
}

bool serialSetTimeouts(SerialHandle handle, const SerialTimeouts& timeouts) {
  if (!validDescriptor(handle)) {
    errno = EBADF;
    return false;
  }
  updateState(handle, [&](HandleState& state) { state.timeouts = timeouts; });
  return true;
}

bool serialGetTimeouts(SerialHandle handle, SerialTimeouts& timeouts) {
  if (!validDescriptor(handle)) {
    errno = EBADF;
    return false;
  }
  timeouts = snapshot(handle).timeouts;
  return true;
}

bool serialGetLineSettings(SerialHandle handle, LineSettings& settings) {
  termios t{};
  if (::tcgetattr(handle, &t) != 0) return false;
  LineSettings s = snapshot(handle).settings.value_or(LineSettings{});

  s.baudRate = rateOfSpeed(::cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: s.byteSize = 5; break;
    case CS6: s.byteSize = 6; break;
    case CS7: s.byteSize = 7; break;
    default: s.byteSize = 8; break;
  }
  if (!(t.c_cflag & PARENB))
    s.parity = Parity::None;
  else if (t.c_cflag & CMSPAR)
    s.parity = (t.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
  else
    s.parity = (t.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
  s.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
  s.parityCheck = (t.c_iflag & INPCK) != 0;
  s.outxCtsFlow = (t.c_cflag & CRTSCTS) != 0;
  if (s.outxCtsFlow)
    s.rtsControl = LineControl::Handshake;
  else if (s.rtsControl == LineControl::Handshake)
    s.rtsControl = LineControl::Enable;
  s.outX = (t.c_iflag & IXON) != 0;
  s.inX = (t.c_iflag & IXOFF) != 0;
  s.xonChar = static_cast<char>(t.c_cc[VSTART]);
  s.xoffChar = static_cast<char>(t.c_cc[VSTOP]);
  settings = s;
  return true;
}

bool serialSetLineSettings(SerialHandle handle, const LineSettings& s) {
  speed_t speed;
  tcflag_t size;
  switch (s.byteSize) {
    case 5: size = CS5; break;
    case 6: size = CS6; break;
    case 7: size = CS7; break;
    case 8: size = CS8; break;
    default: size = 0; break;
  }
  // What termios cannot do: odd rates, 1.5 stop bits, DSR/DTR flow control, RTS toggling.
  if (!speedOfRate(s.baudRate, speed) || size == 0 || s.stopBits == StopBits::OneAndHalf || s.outxDsrFlow ||
      s.dsrSensitivity || s.dtrControl == LineControl::Handshake || s.rtsControl == LineControl::Toggle) {
    errno = EINVAL;
    return false;
  }

  termios t{};
  if (::tcgetattr(handle, &t) != 0) return false;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | IMAXBEL);
  if (s.parityCheck && s.parity != Parity::None) t.c_iflag |= INPCK;
  if (s.outX) t.c_iflag |= IXON;
  if (s.inX) t.c_iflag |= IXOFF;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
  t.c_cflag |= CREAD | CLOCAL | size;
  switch (s.parity) {
    case Parity::None: break;
    case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: t.c_cflag |= PARENB; break;
    case Parity::Mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  if (s.stopBits == StopBits::Two) t.c_cflag |= CSTOPB;
  if (s.outxCtsFlow || s.rtsControl == LineControl::Handshake) t.c_cflag |= CRTSCTS;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  t.c_cc[VSTART] = static_cast<cc_t>(s.xonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(s.xoffChar);
  if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
  if (::tcsetattr(handle, TCSANOW, &t) != 0) return false;

  // tcsetattr succeeds when any part was taken; a driver may have refused the rest.
  termios now{};
  if (::tcgetattr(handle, &now) != 0) return false;
  constexpr tcflag_t kChecked = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
  if (::cfgetospeed(&now) != speed || (now.c_cflag & kChecked) != (t.c_cflag & kChecked)) {
    errno = EINVAL;
    return false;
  }

  if (s.dtrControl != LineControl::Handshake && !setModemLine(handle, TIOCM_DTR, s.dtrControl == LineControl::Enable))
    return false;
  if (s.rtsControl != LineControl::Handshake && !setModemLine(handle, TIOCM_RTS, s.rtsControl != LineControl::Disable))
    return false;

  updateState(handle, [&](HandleState& state) { state.settings = s; });
  return true;
}

bool serialClearErrors(SerialHandle handle) {
  if (!validDescriptor(handle)) {
    errno = EBADF;
    return false;
  }
  // Line errors are not kept by the kernel, and nobody reads the status back: there is nothing
  // to ask the driver (this runs before every byte of an exchange).
  return true;
}

bool serialRead(SerialHandle handle, void* buffer, std::size_t count, std::size_t& received) {
  received = 0;
  if (!validDescriptor(handle)) {
    errno = EBADF;
    return false;
  }
  if (count == 0) return true;

  auto* bytes = static_cast<unsigned char*>(buffer);
  const Clock::time_point start = Clock::now();
  Snapshot state;
  bool known = false;
  {
    std::lock_guard lock(handlesMutex);
    auto it = handles.find(handle);
    if (it != handles.end()) {
      known = true;
      state = snapshotOf(it->second);
      received = takeAhead(it->second, bytes, count);
    }
  }
  if (!known) state.terminal = isTerminal(handle);
  if (received == count) return true;

  const SerialTimeouts& t = state.timeouts;
  const bool immediate = t.readIntervalMs == kMaxTimeout && t.readTotalMultiplierMs == 0 && t.readTotalConstantMs == 0;
  const bool firstByteOnly = t.readIntervalMs == kMaxTimeout && t.readTotalMultiplierMs == kMaxTimeout &&
                             t.readTotalConstantMs > 0 && t.readTotalConstantMs < kMaxTimeout;
  std::optional<Clock::time_point> deadline;
  if (immediate)
    deadline = start;
  else if (firstByteOnly)
    deadline = start + std::chrono::milliseconds(t.readTotalConstantMs);
  else
    deadline = deadlineAfter(start, uint64_t{t.readTotalMultiplierMs} * count + t.readTotalConstantMs);
  const bool useInterval = !immediate && !firstByteOnly && t.readIntervalMs != 0 && t.readIntervalMs != kMaxTimeout;
  // Gathering would move the interval's start, so only reads without one gather.
  const std::optional<Clock::duration> gather =
      state.openedHere && state.terminal && state.settings && !immediate && !firstByteOnly && !useInterval
          ? std::optional(kGatherBytes * byteTime(*state.settings))
          : std::nullopt;

  std::optional<Clock::time_point> lastTake = state.lastTake;
  Clock::time_point lastByte = start;
  while (received < count) {
    if (firstByteOnly && received > 0) break;
    // The program is to end: whatever waits for this answer gives up now, as on a failed read.
    if (terminationPending() && waitsGiveWayToTheEnd()) {
      errno = EINTR;
      return false;
    }
    std::optional<Clock::time_point> wake = deadline;
    if (useInterval && received > 0) {
      const auto intervalEnd = lastByte + std::chrono::milliseconds(t.readIntervalMs);
      wake = wake ? std::min(*wake, intervalEnd) : intervalEnd;
    }
    // After gathering the bytes are most likely there: read first, wait only if they are not.
    bool gathered = false;
    if (gather && lastTake) {
      const Clock::time_point until = wake ? std::min(*wake, *lastTake + *gather) : *lastTake + *gather;
      if (Clock::now() < until) {
        std::this_thread::sleep_until(until);
        gathered = true;
      }
    }
    const int events = gathered ? POLLIN : waitFor(handle, POLLIN, wake, true);
    if (events == kEndPending) {
      errno = EINTR;
      return false;
    }
    if (events < 0) return false;
    if (events == 0) break;  // time-out: success with what has arrived
    if (events & POLLNVAL) {
      errno = EBADF;
      return false;
    }
    const std::size_t wanted = count - received;
    unsigned char chunk[kAheadChunk];
    const bool ahead = state.openedHere && wanted < sizeof chunk;
    const ssize_t n = ahead ? ::read(handle, chunk, sizeof chunk) : ::read(handle, bytes + received, wanted);
    if (n > 0) {
      const auto got = static_cast<std::size_t>(n);
      lastByte = Clock::now();
      if (ahead) {
        const std::size_t used = std::min(got, wanted);
        std::copy_n(chunk, used, bytes + received);
        received += used;
      } else {
        received += got;
      }
      if (state.openedHere) {
        lastTake = lastByte;
        std::lock_guard lock(handlesMutex);
        auto it = handles.find(handle);
        if (it != handles.end()) {
          it->second.lastTake = lastTake;
          if (ahead && got > wanted) it->second.ahead.insert(it->second.ahead.end(), chunk + wanted, chunk + got);
        }
      }
      continue;
    }
    if (n == 0) {
      if (!state.terminal) break;  // the end of a pipe's data ends the read like a time-out
      if (events & POLLHUP) {      // a hung-up terminal: cable pulled, master closed
        errno = EIO;
        return false;
      }
    } else if (errno != EAGAIN && errno != EINTR) {
      return false;
    }
    // Nothing to read after all (another reader, a purge in between).
    if (events & POLLERR) {
      errno = EIO;
      return false;
    }
    if (passed(wake)) break;
  }
  return true;
}

bool serialWrite(SerialHandle handle, const void* data, std::size_t count, std::size_t& written) {
  written = 0;
  if (!validDescriptor(handle)) {
    errno = EBADF;
    return false;
  }
  if (count == 0) return true;

  const SerialTimeouts t = snapshot(handle).timeouts;
  {
    // What comes in after this is an answer to it: its first byte is not gathered for.
    std::lock_guard lock(handlesMutex);
    auto it = handles.find(handle);
    if (it != handles.end()) it->second.lastTake.reset();
  }
  const auto deadline =
      deadlineAfter(Clock::now(), uint64_t{t.writeTotalMultiplierMs} * count + t.writeTotalConstantMs);
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (written < count) {
    // While the program is to end nothing more goes out: no answer to it would be read.
    const int events = waitFor(handle, POLLOUT, deadline, true);
    if (events == kEndPending) {
      errno = EINTR;
      return false;
    }
    if (events < 0) return false;
    if (events == 0) break;  // time-out: success with what has left
    if (events & POLLNVAL) {
      errno = EBADF;
      return false;
    }
    const ssize_t n = ::write(handle, bytes + written, count - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      noteBytesSent();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (events & POLLERR) {
      errno = EIO;
      return false;
    }
    if (passed(deadline)) break;
  }
  return true;
}

bool serialFlush(SerialHandle handle) {
  for (;;) {
    if (::tcdrain(handle) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace platform
