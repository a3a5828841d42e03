#include "keylink/termios_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "keylink/termios_rate.h"

namespace warden {

namespace {

constexpr std::uint8_t mark = 0xFF;  // PARMRK: 0xFF 0xFF is a 0xFF, 0xFF 0x00 c a faulty c

// A write that the port cannot take within this time (beyond the characters' own time) fails.
constexpr std::uint64_t write_timeout_us = 100'000;

bool wait_for(int fd, short events, std::uint64_t timeout_us) {
    pollfd p{fd, events, 0};
    const timespec ts{static_cast<time_t>(timeout_us / 1'000'000),
                      static_cast<long>(timeout_us % 1'000'000) * 1000};
    return ppoll(&p, 1, &ts, nullptr) > 0 && (p.revents & events) != 0;
}

}  // namespace

std::string com_device(int n) {
    const std::string name = "WARDEN_COM" + std::to_string(n);
    if (const char* device = std::getenv(name.c_str()); device && *device) return device;
    return "/dev/ttyS" + std::to_string(n - 1);
}

std::unique_ptr<TermiosPort> TermiosPort::open(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    termios tio{};
    // Not a terminal, or already held by another program (a second copy of Warden among them).
    // The error stays the caller's to read.
    if (tcgetattr(fd, &tio) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return nullptr;
    }
    ioctl(fd, TIOCEXCL);
    // Raw bytes both ways; a framing error or a break is marked in the input instead of being
    // dropped or read as a plain character.
    tio.c_iflag = INPCK | PARMRK;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    // The rate bits stay as found: a rate of 0 would hang the line up, dropping DTR and RTS
    // under the adapter before the probe.
    tio.c_cflag = (tio.c_cflag & CBAUD) | CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<TermiosPort> port(new TermiosPort(fd));
    port->set_format(LineFormat{});
    tcflush(fd, TCIOFLUSH);
    return port;
}

TermiosPort::~TermiosPort() {
    ::close(fd_);
}

bool TermiosPort::set_format(const LineFormat& format) {
    format_ = format;
    return set_termios2_format(fd_, format);
}

void TermiosPort::set_line(int line, bool on) {
    // A pseudo-terminal has no modem lines: the request fails and is of no consequence.
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line);
}

void TermiosPort::set_rts(bool on) {
    set_line(TIOCM_RTS, on);
}

void TermiosPort::set_dtr(bool on) {
    set_line(TIOCM_DTR, on);
}

bool TermiosPort::write(std::span<const std::uint8_t> chars) {
    const auto budget =
        write_timeout_us + static_cast<std::uint64_t>(chars.size() * format_.char_us());
    const std::uint64_t deadline = now_us() + budget;
    while (!chars.empty()) {
        const ssize_t n = ::write(fd_, chars.data(), chars.size());
        if (n > 0) {
            chars = chars.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        const std::uint64_t now = now_us();
        if (now >= deadline || !wait_for(fd_, POLLOUT, deadline - now)) return false;
    }
    return true;
}

bool TermiosPort::take_char(RxChar& out) {
    if (marked_.empty()) return false;
    if (marked_[0] != mark) {
        out = {marked_[0], false};
        marked_.pop_front();
        return true;
    }
    if (marked_.size() < 2) return false;
    if (marked_[1] == mark) {
        out = {mark, false};
        marked_.erase(marked_.begin(), marked_.begin() + 2);
        return true;
    }
    if (marked_.size() < 3) return false;
    out = {marked_[2], true};
    marked_.erase(marked_.begin(), marked_.begin() + 3);
    return true;
}

std::size_t TermiosPort::read(std::span<RxChar> out, std::uint64_t timeout_us) {
    const std::uint64_t deadline = now_us() + timeout_us;
    std::size_t got = 0;
    std::uint8_t chunk[512];
    for (;;) {
        while (got < out.size() && take_char(out[got]))
            ++got;
        if (got == out.size()) return got;
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            marked_.insert(marked_.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return got;
        const std::uint64_t now = now_us();
        if (now >= deadline || !wait_for(fd_, POLLIN, deadline - now)) return got;
    }
}

void TermiosPort::drain() {
    tcdrain(fd_);
}

void TermiosPort::flush_input() {
    tcflush(fd_, TCIFLUSH);
    marked_.clear();
}

std::uint64_t TermiosPort::now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void TermiosPort::sleep_until_us(std::uint64_t when) {
    const std::uint64_t now = now_us();
    if (when > now) std::this_thread::sleep_for(std::chrono::microseconds(when - now));
}

}  // namespace warden
