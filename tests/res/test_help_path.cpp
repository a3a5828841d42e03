#include <gtest/gtest.h>

#include <string>

#include "res/help_path.h"
#include "res/string_table.h"

namespace warden::test {
namespace {

// The help file takes the program's directory when the path fits in 128 bytes.
TEST(HelpPath, FollowsTheProgramDirectoryWhileItFits) {
    struct Case {
        std::size_t directory;  // length up to and including the last '/'
        std::string ending;
    };
    for (const Case& c : {Case{1, "aide.hlp"}, Case{114, "aide.hlp"}, Case{115, "?"},
                          Case{116, "?"}, Case{200, "?"}}) {
        const std::string dir =
            c.directory == 1 ? "/" : "/" + std::string(c.directory - 2, 'd') + "/";
        EXPECT_EQ(MakeHelpPathName(dir + "warden"), dir + c.ending) << c.directory;
    }
}

TEST(StringTable, HoldsTheProgramName) {
    EXPECT_EQ(load_string(ids_setup_data), "WARDEN");
    EXPECT_EQ(load_string(9999), "");
}

}  // namespace
}  // namespace warden::test
