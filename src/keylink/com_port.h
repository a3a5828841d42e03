// Finding the passive reader or the interface box on COM1..COM4 and keeping that port open for
// the key operations and the transfers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/operator.h"
#include "keylink/serial_port.h"

namespace warden {

// Link kinds recorded in stype_lect.
inline constexpr std::uint16_t link_box = 3;
inline constexpr std::uint16_t link_reader = 4;

// com_init modes: key operations, and transfers through the box to or from a lock.
inline constexpr int mode_key = 1;
inline constexpr int mode_lock = 2;

extern std::unique_ptr<SerialPort> idComDev;  // the open port; empty when none is open
extern std::int16_t com_port;                 // 1..4, the port last opened; -1 before any
extern std::uint16_t stype_lect;              // link found by the last successful com_init
extern std::int32_t version;                  // platform flag; 0 here, the direct path exists

// Probes COM1..COM4 and leaves the first port holding a reader (mode 1 only) or the box open;
// returns link_reader, link_box, or 0 after telling the operator that nothing was found.
std::uint16_t com_init(Owner owner, int mode);

// How port n (1..4) is opened: nullptr when the port does not exist or cannot be opened.
using PortOpener = std::function<std::unique_ptr<SerialPort>(int n)>;
// Installs an opener (the simulated hardware's); an empty one restores the termios ports.
void set_port_opener(PortOpener opener);

// The driver path of the box transfers: one byte each way under the time-outs com_init sets
// (a write must go within 100 ms; a read waits 100 ms plus 1 ms a byte).
bool com_write(std::uint8_t byte);
bool com_read(std::uint8_t& byte);
// The same for a run of bytes: one write, and one read of up to bytes.size() bytes under the
// time-out of that many (100 ms plus 1 ms a byte); the count that came.
bool com_write(std::span<const std::uint8_t> bytes);
std::size_t com_read(std::span<std::uint8_t> bytes);

// Closes the port and forgets the link, as at start-up.
void reset_com_port();

}  // namespace warden
