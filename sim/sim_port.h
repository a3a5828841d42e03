// A simulated serial port: what the program sets (rate, frame, lines) reaches the device plugged
// into it, every character sent is answered at once by that device, and time is modeled: a write
// costs the port's turnaround latency plus the line time of its characters, a read that runs
// short costs its whole time-out. Nothing sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "keylink/serial_port.h"

namespace warden::sim {

// Modeled time shared by the ports of one rig, in microseconds.
struct SimClock {
    double now_us = 0;
};

// What is plugged into a port: the passive reader or the interface box.
class SimDevice {
public:
    virtual ~SimDevice() = default;
    // A character sent by the program at the given rate and frame; its answers go to `out`.
    virtual void receive(std::uint8_t c, const LineFormat& format, std::vector<RxChar>& out) = 0;
    // The modem lines after the program changed one of them.
    virtual void lines(bool /*dtr*/, bool /*rts*/) {}
    // What the device says unasked, once the program listens and nothing else is pending.
    virtual void idle(std::vector<RxChar>& /*out*/) {}
    // True when each answer is a character of its own on the line, sent after the character
    // received (the box); false when it is that character's echo (the reader).
    virtual bool answers_take_line_time() const { return false; }
};

struct PortFaults {
    std::uint32_t turnaround_us = 0;  // latency of every write (a USB adapter's round trip)
    bool mute = false;                // nothing ever comes back
    // The answer to the n-th character sent from now on comes back with bits flipped; 0 never.
    long corrupt_answer_in = 0;
    std::uint8_t corrupt_mask = 0x01;
    // The answer to the n-th character sent from now on is lost; 0 never.
    long lose_answer_in = 0;
};

struct PortStats {
    long writes = 0;     // write calls, that is round trips to the device
    long chars = 0;      // characters sent
    double line_us = 0;  // time those characters take on the line at their rate and frame
    long answers = 0;    // characters the devices sent back
};

class SimPort final : public SerialPort {
public:
    SimPort(SimClock& clock, SimDevice* device, PortFaults& faults, PortStats& stats,
            bool& open_flag);
    ~SimPort() override;

    bool set_format(const LineFormat& format) override;
    void set_rts(bool on) override;
    void set_dtr(bool on) override;
    bool write(std::span<const std::uint8_t> chars) override;
    std::size_t read(std::span<RxChar> out, std::uint64_t timeout_us) override;
    void drain() override {}
    void flush_input() override { pending_.clear(); }
    std::uint64_t now_us() override { return static_cast<std::uint64_t>(clock_.now_us); }
    void sleep_until_us(std::uint64_t when) override;

    bool rts() const { return rts_; }
    bool dtr() const { return dtr_; }

private:
    // Characters from the device: queued for reading, after their line time when they have one.
    void answer(const std::vector<RxChar>& chars);

    SimClock& clock_;
    SimDevice* device_;  // nullptr: nothing plugged in
    PortFaults& faults_;
    PortStats& stats_;
    bool& open_flag_;
    bool rts_ = false;
    bool dtr_ = false;
    std::deque<RxChar> pending_;
    std::vector<RxChar> answers_;
};

}  // namespace warden::sim
