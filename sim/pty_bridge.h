// A simulated device on the far side of a pseudo-terminal, served by a thread of its own: the
// program opens the terminal side as an ordinary serial port (WARDEN_COMn names it) and talks
// to the device through termios, at the rate it sets, which the bridge reads back from the
// terminal. A pseudo-terminal has no modem lines, so the box (which listens to RTS) cannot be
// reached this way; the passive reader can.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "sim/sim_port.h"

namespace warden::sim {

class PtyBridge {
public:
    // Serves `device` until destroyed; path() is empty when no pseudo-terminal could be made.
    explicit PtyBridge(SimDevice& device);
    ~PtyBridge();
    PtyBridge(const PtyBridge&) = delete;
    PtyBridge& operator=(const PtyBridge&) = delete;

    const std::string& path() const { return path_; }

private:
    void serve();

    SimDevice& device_;
    int master_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace warden::sim
