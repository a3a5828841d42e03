/*
 * Opens a pseudo-terminal master at construction and, when that succeeds, serves the device from a
 * thread. The thread reads what the program writes, feeds each byte to the device with the line
 * format read back from the terminal, and writes the device's answers back. The destructor sets
 * stop_ and joins; the short poll timeout lets the thread see the flag promptly.
 */
#include "sim/pty_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "keylink/termios_rate.h"

namespace warden::sim {

PtyBridge::PtyBridge(SimDevice& device) : device_(device) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return;
    // On failure path_ stays empty and no thread is started, which is how path() tells the caller
    // that no terminal exists.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        close(master_);
        master_ = -1;
        return;
    }
    path_ = ptsname(master_);
    thread_ = std::thread([this] { serve(); });
}

PtyBridge::~PtyBridge() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) close(master_);
}

void PtyBridge::serve() {
    std::vector<RxChar> answers;
    std::vector<std::uint8_t> out;
    std::uint8_t in[512];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The 20 ms timeout keeps the loop returning to check stop_; timeouts, poll errors and
        // events other than input are all passed over.
        if (poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) continue;
        const ssize_t n = read(master_, in, sizeof in);
        if (n <= 0) continue;
        // The program waits for the answers before it changes the rate again, so the rate
        // read now is the one these characters were sent at.
        LineFormat format;
        termios tio{};
        if (tcgetattr(master_, &tio) == 0) {
            format.stop_bits = (tio.c_cflag & CSTOPB) ? 2 : 1;
            format.parity = (tio.c_cflag & PARENB) != 0;
        }
        format.baud = read_rate(master_);
        out.clear();
        for (ssize_t i = 0; i < n; ++i) {
            answers.clear();
            device_.receive(in[i], format, answers);
            for (const RxChar& a : answers)
                out.push_back(a.value);  // a framing error cannot cross a pseudo-terminal
        }
        // Writes may be partial, so the loop resumes from where the last one stopped; a failed
        // write drops the rest of this batch.
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t w = write(master_, out.data() + sent, out.size() - sent);
            if (w <= 0) break;
            sent += static_cast<std::size_t>(w);
        }
    }
}

}  // namespace warden::sim
