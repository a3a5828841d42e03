// The termios port on a pseudo-terminal pair: what a pseudo-terminal can show of a serial port.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keylink/termios_port.h"
#include "keylink/termios_rate.h"

namespace warden::test {
namespace {

class PtyPort : public ::testing::Test {
protected:
    // The slave side of a fresh pseudo-terminal is named through WARDEN_COM2 and opened by
    // com_device(2), so the environment lookup is part of the test. TearDown closes the port
    // before the master.
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        device_ = ptsname(master_);
        setenv("WARDEN_COM2", device_.c_str(), 1);
        port_ = TermiosPort::open(com_device(2));
        ASSERT_NE(port_, nullptr);
    }
    void TearDown() override {
        port_.reset();
        unsetenv("WARDEN_COM2");
        close(master_);
    }

    void send_from_far_end(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Each wait is limited to 200 ms, so a byte that never comes gives a short result instead of a
    // hang.
    std::vector<std::uint8_t> receive_at_far_end(std::size_t count) {
        std::vector<std::uint8_t> got;
        while (got.size() < count) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) break;
            std::uint8_t buf[64];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

    int master_ = -1;
    std::string device_;
    std::unique_ptr<TermiosPort> port_;
};

TEST_F(PtyPort, CarriesEveryByteValueBothWays) {
    // 0xFF, 0x00, CR, LF and DC1 are all included; raw mode must pass each of them through
    // unchanged in both directions.
    const std::vector<std::uint8_t> bytes{0x41, 0xFF, 0x00, 0xFF, 0xFF, 0x0D, 0x0A, 0x11};
    send_from_far_end(bytes);
    std::vector<RxChar> in(bytes.size());
    // The timeout is in microseconds; no byte may carry the fault flag.
    ASSERT_EQ(port_->read(in, 200'000), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(in[i].value, bytes[i]) << i;
        EXPECT_FALSE(in[i].fault) << i;
    }
    ASSERT_TRUE(port_->write(bytes));
    EXPECT_EQ(receive_at_far_end(bytes.size()), bytes);
}

TEST_F(PtyPort, AShortReadReturnsWhatArrivedAfterItsTimeOut) {
    send_from_far_end({0x5A});
    std::vector<RxChar> in(3);
    const std::uint64_t start = port_->now_us();
    // read waits out its full timeout and then returns only what arrived, 1 of 3. A second read
    // finds nothing and returns 0.
    EXPECT_EQ(port_->read(in, 30'000), 1u);
    EXPECT_EQ(in[0].value, 0x5A);
    EXPECT_GE(port_->now_us() - start, 30'000u);
    EXPECT_EQ(port_->read(in, 10'000), 0u);
}

TEST_F(PtyPort, FlushDropsWhatWasReceived) {
    send_from_far_end({1, 2, 3});
    std::vector<RxChar> one(1);
    // Reading one byte first makes sure all three have arrived, so the flush has something to
    // drop.
    ASSERT_EQ(port_->read(one, 200'000), 1u);  // the bytes have arrived
    port_->flush_input();
    EXPECT_EQ(port_->read(one, 10'000), 0u);
}

TEST_F(PtyPort, RatesAndLinesAreAcceptedAndTheRateIsSeenFromTheOtherSide) {
    for (const std::uint32_t baud : {115200u, 10473u, 9600u}) {
        // Each rate, standard or not, must be visible from the master side through read_rate.
        port_->set_format({baud, 8, false, 1});
        EXPECT_EQ(read_rate(master_), baud);
    }
    termios far{};
    port_->set_format({9600, 8, false, 2});
    ASSERT_EQ(tcgetattr(master_, &far), 0);
    // Eight data bits, two stop bits and no parity reach the far side's settings.
    EXPECT_EQ(far.c_cflag & (CSIZE | CSTOPB | PARENB), static_cast<tcflag_t>(CS8 | CSTOPB));
    // A pseudo-terminal has no modem lines: the requests change nothing and the port still works.
    port_->set_rts(true);
    port_->set_dtr(false);
    port_->drain();
    ASSERT_TRUE(port_->write(std::vector<std::uint8_t>{0xA5}));
    EXPECT_EQ(receive_at_far_end(1), std::vector<std::uint8_t>{0xA5});
}

TEST_F(PtyPort, APortHeldByAnotherProgramDoesNotOpen) {
    // The fixture already holds the device, so this second open is refused.
    EXPECT_EQ(TermiosPort::open(device_), nullptr);
}

TEST(ComDevice, NamesTheStandardPortsUnlessTheEnvironmentNamesAnother) {
    unsetenv("WARDEN_COM3");
    // With no override, COM3 maps to /dev/ttyS2; the environment variable takes precedence.
    EXPECT_EQ(com_device(3), "/dev/ttyS2");
    setenv("WARDEN_COM3", "/dev/ttyUSB0", 1);
    EXPECT_EQ(com_device(3), "/dev/ttyUSB0");
    unsetenv("WARDEN_COM3");
}

TEST(TermiosPortOpen, RefusesWhatIsNotASerialPort) {
    // /dev/null opens but is not a serial port, and a missing path does not open; both give
    // nullptr.
    EXPECT_EQ(TermiosPort::open("/dev/null"), nullptr);
    EXPECT_EQ(TermiosPort::open("/nonexistent/ttyS9"), nullptr);
}

}  // namespace
}  // namespace warden::test
