/*
 * Checks that set_evol appends CR LF lines to the change log and that read_evol splits the log
 * into pieces, each test in a temporary directory.
 */
#include <gtest/gtest.h>

#include "db/evol.h"
#include "workdir.h"

namespace warden::test {
namespace {

TEST(ChangeLog, LinesEndWithCrLfOnDisk) {
    TempWorkdir dir;
    ASSERT_TRUE(set_evol("+ first"));
    ASSERT_TRUE(set_evol("- second \xC9"));
    const std::string expected = "+ first\r\n- second \xC9\r\n";
    EXPECT_EQ(read_bytes("warden2.evl"),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST(ChangeLog, ReadingTakesCrLfAndLfAndCutsLongLines) {
    TempWorkdir dir;
    const std::string long_line(130, 'x');
    // CR LF and LF both become "\n". The 130-character line splits into 127 characters without a
    // line end, then "xxx\n", and the unended last line stays as it is.
    const std::string text = "one\r\ntwo\n" + long_line + "\r\nlast";
    write_bytes("warden2.evl", std::vector<std::uint8_t>(text.begin(), text.end()));
    std::vector<std::string> pieces;
    ASSERT_TRUE(read_evol(pieces));
    EXPECT_EQ(pieces,
              (std::vector<std::string>{"one\n", "two\n", std::string(127, 'x'), "xxx\n", "last"}));
}

TEST(ChangeLog, AMissingLogCannotBeRead) {
    TempWorkdir dir;
    std::vector<std::string> pieces{"stale"};
    EXPECT_FALSE(read_evol(pieces));
}

TEST(ChangeLog, FindsTheLogWhateverTheCaseOfItsName) {
    TempWorkdir dir;
    write_bytes("WARDEN2.EVL", {'a', '\r', '\n'});
    // Appends to the upper-case file already there, since both lines read back.
    ASSERT_TRUE(set_evol("b"));
    std::vector<std::string> pieces;
    ASSERT_TRUE(read_evol(pieces));
    EXPECT_EQ(pieces, (std::vector<std::string>{"a\n", "b\n"}));
}

}  // namespace
}  // namespace warden::test
