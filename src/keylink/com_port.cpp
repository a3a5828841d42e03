/*
 * Scans COM1 to COM4 for a passive reader or the interface box. The first port that answers is
 * kept in idComDev, and com_port and stype_lect record which port and which link it is. com_write
 * and com_read then go through that port. Ports come from the installed opener when one is set,
 * and from termios devices otherwise. Each probe sends 0xA5 and waits for one byte: the reader
 * echoes it and the box answers 0x5A. Ports that exist but refuse to open are collected and
 * reported after the not-found message.
 */
#include "keylink/com_port.h"

#include <cerrno>
#include <string>
#include <vector>

#include "keylink/termios_port.h"

namespace warden {

std::unique_ptr<SerialPort> idComDev;
std::int16_t com_port = -1;
std::uint16_t stype_lect = 0;
std::int32_t version = 0;

namespace {

// Empty until set_port_opener installs one; while it is empty, open_port falls back to the termios
// device.
PortOpener opener;

// The driver path's settings: 9600 baud, 8 data bits, no parity, two stop bits.
const LineFormat driver_format{9600, 8, false, 2};
// A driver read returns after 100 ms plus 1 ms a requested byte with whatever arrived.
constexpr std::uint64_t read_constant_us = 100'000;
constexpr std::uint64_t read_per_byte_us = 1'000;
// 101 ms in all: the fixed 100 ms plus 1 ms for the single byte.
constexpr std::uint64_t read_timeout_us = read_constant_us + read_per_byte_us;

std::unique_ptr<SerialPort> open_port(int n) {
    if (opener) return opener(n);
    return TermiosPort::open(com_device(n));
}

bool probe(SerialPort& port, std::uint8_t answer) {
    const std::uint8_t byte = 0xA5;
    RxChar c;
    // False when the write fails, when no byte arrives within 101 ms, or when the byte is not the
    // expected answer.
    return port.write(std::span(&byte, 1)) && port.read(std::span(&c, 1), read_timeout_us) == 1 &&
           c.value == answer;
}

bool reader_probe(SerialPort& port) {
    port.set_rts(false);
    port.set_dtr(false);
    port.set_dtr(true);
    port.set_rts(true);
    return probe(port, 0xA5);  // the reader echoes
}

bool box_probe(SerialPort& port) {
    port.set_rts(false);
    return probe(port, 0x5A);
}

// A port that is there but would not open, and the error that said why.
struct Refusal {
    int port;
    int error;
};

// Only the ports the account may not open, or another program holds, are worth telling: a
// missing port is no news.
bool worth_telling(int error) {
    return error == EACCES || error == EPERM || error == EBUSY || error == EWOULDBLOCK;
}

// Which ports were refused and why, after the message that nothing was found.
void tell_refusals(Owner owner, const std::vector<Refusal>& refused) {
    // With no refusals there is no second message.
    if (refused.empty()) return;
    std::string text = " Ports pr\xE9sents mais refus\xE9s :";
    for (const Refusal& r : refused) {
        text += " \r\n COM" + std::to_string(r.port) + " (" + com_device(r.port) + ") : ";
        // EBUSY and EWOULDBLOCK are both reported as a port that another program holds.
        if (r.error == EACCES || r.error == EPERM)
            text +=
                "acc\xE8s refus\xE9, le compte n'a pas le droit d'ouvrir ce port (groupe dialout)";
        else
            text += "d\xE9j\xE0 ouvert par un autre programme";
    }
    Message(owner, text + " ", tpl_info);
}

}  // namespace

void set_port_opener(PortOpener o) {
    opener = std::move(o);
}

std::uint16_t com_init(Owner owner, int mode) {
    idComDev.reset();
    std::vector<Refusal> refused;
    for (int n = 1; n <= 4; ++n) {
        // Cleared so that errno after a failed open comes from that open alone. A failure that
        // leaves it at 0 is not reported.
        errno = 0;
        std::unique_ptr<SerialPort> port = open_port(n);
        if (!port) {
            if (worth_telling(errno)) refused.push_back({n, errno});
            continue;
        }
        // Set for every port that opens, even one that then fails both probes. After a failed scan
        // it therefore holds the last port that opened.
        com_port = static_cast<std::int16_t>(n);
        port->set_format(driver_format);
        // reader_probe always runs first, but its answer counts only in key mode with version 0.
        // Otherwise the same port is probed again as a box and gets a second 0xA5.
        if (reader_probe(*port) && mode == mode_key && version == 0) {
            idComDev = std::move(port);
            stype_lect = link_reader;
            return link_reader;
        }
        if (box_probe(*port)) {
            // The byte sent after the box is found gives it the mode: 0xAA for key operations,
            // 0x55 for lock transfers.
            const std::uint8_t mode_byte = mode == mode_key ? 0xAA : 0x55;
            port->write(std::span(&mode_byte, 1));
            idComDev = std::move(port);
            stype_lect = link_box;
            return link_box;
        }
    }
    // In key mode with a non-zero version, a reader is never accepted, so only a box could have
    // been found.
    if (mode != mode_key)
        Message(owner, " Pas de boitier Interface detecter ", tpl_info);
    else if (version == 0)
        Message(owner, "PAS de LECTEUR detect\xE9", tpl_info);
    else
        Message(owner,
                " La Communication avec bo\xEEtier lecteur n'est pas disponible sur plateforme "
                "Windows NT ",
                tpl_info);
    tell_refusals(owner, refused);
    return 0;
}

bool com_write(std::uint8_t byte) {
    return idComDev && idComDev->write(std::span(&byte, 1));
}

bool com_read(std::uint8_t& byte) {
    RxChar c;
    // On a missing port or a time-out, this returns false and leaves `byte` unchanged.
    if (!idComDev || idComDev->read(std::span(&c, 1), read_timeout_us) != 1) return false;
    byte = c.value;
    return true;
}

bool com_write(std::span<const std::uint8_t> bytes) {
    return idComDev && idComDev->write(bytes);
}

std::size_t com_read(std::span<std::uint8_t> bytes) {
    if (!idComDev || bytes.empty()) return 0;
    std::vector<RxChar> chars(bytes.size());
    // The time-out grows with the request: 16 bytes wait 100 + 16 = 116 ms. Fewer bytes may
    // arrive, and only those n are copied.
    const std::size_t n = idComDev->read(chars, read_constant_us + read_per_byte_us * bytes.size());
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = chars[i].value;
    return n;
}

void reset_com_port() {
    idComDev.reset();
    com_port = -1;
    stype_lect = 0;
}

}  // namespace warden
