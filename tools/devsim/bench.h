#pragma once
// A work bench of several simulated serial ports at once, as a PC shows them: each has a COM
// number, a kind (RS232, USB virtual COM port, Bluetooth) and whatever is plugged into it, and
// is reached through a link of its own in the bench's folder that survives re-plugging. The
// bench writes the COM table text that points the programs at its ports.

#include <map>
#include <memory>
#include <string>

#include "devsim/simulator.h"

namespace devsim {

// The device-target texts by which the programs tell the kinds of port apart.
enum class PortKind { Serial, Vcp, BthModem };
const char* portKindText(PortKind kind);

class Bench {
 public:
  // Makes the bench's folder under $TMPDIR (else /tmp).
  Bench();
  // Pulls every port and removes the folder.
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Plugs in the port COMn (1..256) with a belt controller of this configuration, or with the
  // device given (nullptr: a port with nothing attached). Throws std::invalid_argument for a
  // bad or taken number.
  Simulator& addPort(unsigned number, PortKind kind, ControllerConfig config = {});
  Simulator& addPort(unsigned number, PortKind kind, std::shared_ptr<Device> device);
  // Throws std::out_of_range for a number the bench does not have.
  Simulator& port(unsigned number);
  PortKind kind(unsigned number) const;

  // "n=path:kind;..." for TAMPORA_COM_PORTS, in port order; pulled ports are listed too, as a
  // port whose adapter is gone cannot be opened.
  std::string comPorts() const;
  const std::string& folder() const { return folder_; }

 private:
  struct Port {
    PortKind kind;
    std::unique_ptr<Simulator> simulator;
  };

  Simulator& plugIn(unsigned number, PortKind kind, std::unique_ptr<Simulator> simulator);

  std::string folder_;
  std::map<unsigned, Port> ports_;
};

}  // namespace devsim
