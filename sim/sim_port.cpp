/*
 * Simulates a serial port by passing each byte the program writes to the plugged-in device and
 * queuing that device's answers for read. Every cost lands on the rig's shared clock instead of
 * sleeping. The per-port faults act character by character as the counters run down. The
 * constructor sets the shared open flag and the destructor clears it, so the rig refuses a second
 * open while this port exists.
 */
#include "sim/sim_port.h"

#include <algorithm>

namespace warden::sim {

SimPort::SimPort(SimClock& clock, SimDevice* device, PortFaults& faults, PortStats& stats,
                 bool& open_flag)
    : clock_(clock), device_(device), faults_(faults), stats_(stats), open_flag_(open_flag) {
    open_flag_ = true;
}

SimPort::~SimPort() {
    open_flag_ = false;
}

bool SimPort::set_format(const LineFormat& format) {
    format_ = format;
    return true;
}

void SimPort::set_rts(bool on) {
    rts_ = on;
    if (device_) device_->lines(dtr_, rts_);
}

void SimPort::set_dtr(bool on) {
    dtr_ = on;
    if (device_) device_->lines(dtr_, rts_);
}

bool SimPort::write(std::span<const std::uint8_t> chars) {
    // Line time is the character count times the current frame's character time.
    const double line_us = static_cast<double>(chars.size()) * format_.char_us();
    ++stats_.writes;
    stats_.chars += static_cast<long>(chars.size());
    stats_.line_us += line_us;
    // The clock moves before any character reaches the device.
    clock_.now_us += faults_.turnaround_us + line_us;
    for (const std::uint8_t c : chars) {
        answers_.clear();
        if (device_) device_->receive(c, format_, answers_);
        // The fault counters count characters sent, so the answer to exactly the n-th character is
        // corrupted or dropped.
        if (faults_.corrupt_answer_in > 0 && --faults_.corrupt_answer_in == 0)
            for (RxChar& a : answers_)
                a.value ^= faults_.corrupt_mask;
        if (faults_.lose_answer_in > 0 && --faults_.lose_answer_in == 0) answers_.clear();
        // When mute, the device still receives every character, but nothing is queued.
        if (!faults_.mute) answer(answers_);
    }
    return true;
}

void SimPort::answer(const std::vector<RxChar>& chars) {
    if (device_ && device_->answers_take_line_time())
        clock_.now_us += static_cast<double>(chars.size()) * format_.char_us();
    stats_.answers += static_cast<long>(chars.size());
    pending_.insert(pending_.end(), chars.begin(), chars.end());
}

std::size_t SimPort::read(std::span<RxChar> out, std::uint64_t timeout_us) {
    // The device is asked for unasked output only when the queue cannot fill the read.
    if (pending_.size() < out.size() && device_ && !faults_.mute) {
        answers_.clear();
        device_->idle(answers_);
        answer(answers_);
    }
    const std::size_t n = std::min(out.size(), pending_.size());
    std::copy_n(pending_.begin(), n, out.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    // A read that comes back short costs its whole time-out.
    if (n < out.size()) clock_.now_us += static_cast<double>(timeout_us);
    return n;
}

void SimPort::sleep_until_us(std::uint64_t when) {
    // The modeled clock never moves backward.
    clock_.now_us = std::max(clock_.now_us, static_cast<double>(when));
}

}  // namespace warden::sim
