/*
 * Keeps a map from COM number to a running simulator, each started on a link named COMn inside a
 * temporary folder the bench creates, and turns that map into the COM table text. Both addPort
 * overloads end in plugIn, which checks the number, sets the link path, starts the simulator and
 * only then takes ownership of it. The destructor stops every simulator and destroys them before
 * it removes the folder.
 */
#include "devsim/bench.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace devsim {

const char* portKindText(PortKind kind) {
  switch (kind) {
    case PortKind::Serial: return "Serial";
    case PortKind::Vcp: return "VCP";
    case PortKind::BthModem: return "BthModem";
  }
  // Reached only for a value outside the three enumerators; such a port then shows an empty kind
  // in the COM table.
  return "";
}

Bench::Bench() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string base = tmp && *tmp ? tmp : "/tmp";
  // The COM table text separates entries by ';' and path from kind by the last ':'.
  if (base.find(';') != std::string::npos) base = "/tmp";
  // mkdtemp replaces the six X with a unique suffix and creates the folder; it writes into its
  // argument, so it gets a mutable, NUL-terminated copy of the pattern.
  std::string pattern = base + "/tampora-bench-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // errno is the one mkdtemp set, so the exception carries the reason the folder could not be
  // made.
  if (!::mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  folder_ = name.data();
}

Bench::~Bench() {
  // Each simulator is stopped while the map still owns it; clear then destroys them, before the
  // folder goes.
  for (auto& [number, port] : ports_) port.simulator->stop();
  ports_.clear();
  ::rmdir(folder_.c_str());
}

Simulator& Bench::addPort(unsigned number, PortKind kind, ControllerConfig config) {
  return plugIn(number, kind, std::make_unique<Simulator>(std::move(config)));
}

Simulator& Bench::addPort(unsigned number, PortKind kind, std::shared_ptr<Device> device) {
  auto simulator = std::make_unique<Simulator>();
  simulator->attach(std::move(device));
  return plugIn(number, kind, std::move(simulator));
}

Simulator& Bench::plugIn(unsigned number, PortKind kind, std::unique_ptr<Simulator> simulator) {
  // Both checks come before any link is made or thread started, so a rejected number leaves the
  // bench unchanged.
  if (number < 1 || number > 256) throw std::invalid_argument("COM number outside 1..256");
  if (ports_.count(number)) throw std::invalid_argument("COM" + std::to_string(number) + " is taken");
  simulator->setLinkPath(folder_ + "/COM" + std::to_string(number));
  simulator->start();
  // The reference is taken before the unique_ptr moves into the map; the Simulator keeps its
  // address, so the reference stays valid as long as the port is in the map.
  Simulator& added = *simulator;
  ports_.emplace(number, Port{kind, std::move(simulator)});
  return added;
}

Simulator& Bench::port(unsigned number) { return *ports_.at(number).simulator; }

PortKind Bench::kind(unsigned number) const { return ports_.at(number).kind; }

std::string Bench::comPorts() const {
  std::string text;
  for (const auto& [number, port] : ports_) {
    if (!text.empty()) text += ';';
    // Example: COM3 as a VCP port gives "3=path:VCP"; entries follow the map's ascending COM
    // order, separated by ';'.
    text += std::to_string(number) + "=" + port.simulator->path() + ":" + portKindText(port.kind);
  }
  return text;
}

}  // namespace devsim
