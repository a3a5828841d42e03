#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "db/files.h"
#include "failing_save.h"
#include "workdir.h"

namespace warden::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> old_bytes = {1, 2, 3};
const std::vector<std::uint8_t> new_bytes = {7, 8, 9, 10};

bool write(const std::string& name) {
    return write_file_atomically(name, {new_bytes});
}

struct stat status_of(const std::string& name) {
    struct stat status {};
    EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
    return status;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class SharedWrite : public ::testing::Test {
protected:
    TempWorkdir dir;
};

// A file kept for a group of operators keeps its rights, its group and, where the process may
// give it, its owner.
TEST_F(SharedWrite, TheNewFileKeepsTheRightsOfTheOldOne) {
    for (const mode_t mode : {0640, 0600, 0664, 0444}) {
        SCOPED_TRACE(mode);
        write_bytes("warden2.gst", old_bytes);
        ASSERT_EQ(::chmod("warden2.gst", mode), 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown("warden2.gst", 4242, 4343), 0);
        }
        ASSERT_TRUE(write("warden2.gst"));
        EXPECT_EQ(read_bytes("warden2.gst"), new_bytes);
        const struct stat after = status_of("warden2.gst");
        EXPECT_EQ(after.st_mode & 07777, mode);
        if (root) {
            EXPECT_EQ(after.st_uid, 4242u);
            EXPECT_EQ(after.st_gid, 4343u);
        }
    }
}

TEST_F(SharedWrite, ANewFileTakesTheUsualRights) {
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(write("warden2.bad"));
    ::umask(mask);
    EXPECT_EQ(status_of("warden2.bad").st_mode & 07777, 0640u);
}

// A name that is a symbolic link is written through: the link stays, its target changes.
TEST_F(SharedWrite, ALinkIsWrittenThroughToItsTarget) {
    fs::create_directories("shared/data");
    write_bytes("shared/data/real.gst", old_bytes);
    ASSERT_EQ(::chmod("shared/data/real.gst", 0660), 0);
    fs::create_symlink("data/real.gst", "shared/hop");  // a chain, with relative targets
    fs::create_symlink("shared/hop", "warden2.gst");

    ASSERT_TRUE(write("warden2.gst"));

    EXPECT_TRUE(fs::is_symlink("warden2.gst"));
    EXPECT_TRUE(fs::is_symlink("shared/hop"));
    EXPECT_EQ(read_bytes("shared/data/real.gst"), new_bytes);
    EXPECT_EQ(status_of("shared/data/real.gst").st_mode & 07777, 0660u);
    EXPECT_EQ(names_in("shared/data"), std::vector<std::string>{"real.gst"});
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"shared", "warden2.gst"}));
}

TEST_F(SharedWrite, ALinkThatLeadsNowhereIsRefused) {
    fs::create_symlink("loop", "warden2.gst");
    fs::create_symlink("warden2.gst", "loop");
    EXPECT_FALSE(write("warden2.gst"));
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"loop", "warden2.gst"}));
}

// Whatever waits at the names a save could use, a link or a file, is neither followed nor
// reused: the new file is made under a fresh name of its own.
TEST_F(SharedWrite, NothingPlantedBesideTheFileIsFollowed) {
    fs::create_directory("outside");
    write_bytes("outside/victim", old_bytes);
    write_bytes("warden2.gst", old_bytes);
    fs::create_symlink("outside/victim", "warden2.gst.new");
    write_bytes("warden2.gst.tmp", old_bytes);

    ASSERT_TRUE(write("warden2.gst"));

    EXPECT_EQ(read_bytes("outside/victim"), old_bytes);
    EXPECT_FALSE(fs::is_symlink("warden2.gst"));
    EXPECT_EQ(read_bytes("warden2.gst"), new_bytes);
    EXPECT_TRUE(fs::is_symlink("warden2.gst.new"));
    EXPECT_EQ(read_bytes("warden2.gst.tmp"), old_bytes);
}

// A break at any call before the rename leaves the old file and nothing else; a failed flush
// of the directory after the rename is reported, not taken for a save.
TEST_F(SharedWrite, EveryFailingCallIsReported) {
    const SaveCall calls[] = {SaveCall::create, SaveCall::chown,          SaveCall::chmod,
                              SaveCall::write,  SaveCall::sync,           SaveCall::close,
                              SaveCall::rename, SaveCall::open_directory, SaveCall::sync_directory};
    for (const SaveCall call : calls) {
        SCOPED_TRACE(static_cast<int>(call));
        write_bytes("warden2.gst", old_bytes);
        bool written;
        {
            FailingSave failing(call);
            written = write("warden2.gst");
        }
        if (call == SaveCall::chown) {
            // A group that cannot be given is no reason to refuse the save.
            EXPECT_TRUE(written);
            continue;
        }
        EXPECT_FALSE(written);
        const bool renamed = call == SaveCall::open_directory || call == SaveCall::sync_directory;
        EXPECT_EQ(read_bytes("warden2.gst"), renamed ? new_bytes : old_bytes);
        EXPECT_EQ(names_in("."), std::vector<std::string>{"warden2.gst"});
    }
}

// Copies never replace one another, whatever the case of the names already there.
TEST_F(SharedWrite, CopiesTakeANameOfTheirOwn) {
    write_bytes("warden2.bad", old_bytes);
    write_bytes("WARDEN2-2.BAD", old_bytes);
    EXPECT_EQ(write_new_copy("warden2", ".bad", {new_bytes}), "warden2-3.bad");
    EXPECT_EQ(write_new_copy("warden2", ".bad", {new_bytes}), "warden2-4.bad");
    EXPECT_EQ(read_bytes("warden2.bad"), old_bytes);
    EXPECT_EQ(read_bytes("WARDEN2-2.BAD"), old_bytes);
    EXPECT_EQ(read_bytes("warden2-3.bad"), new_bytes);
    EXPECT_EQ(names_in(".").size(), 4u);
}

TEST_F(SharedWrite, ACopyThatCannotBeMadeLeavesNothing) {
    for (const SaveCall call :
         {SaveCall::create, SaveCall::write, SaveCall::link, SaveCall::sync_directory}) {
        SCOPED_TRACE(static_cast<int>(call));
        FailingSave failing(call);
        EXPECT_EQ(write_new_copy("warden2", ".bad", {new_bytes}), "");
        if (call != SaveCall::sync_directory) {
            EXPECT_TRUE(fs::is_empty("."));
        }
    }
}

TEST_F(SharedWrite, SpellingsPutTheExactNameFirst) {
    write_bytes("WARDEN2B.MPS", old_bytes);
    write_bytes("warden2b.mps", old_bytes);
    EXPECT_EQ(spellings("Warden2b.mps"),
              (std::vector<std::string>{"WARDEN2B.MPS", "warden2b.mps"}));
    write_bytes("Warden2b.mps", old_bytes);
    EXPECT_EQ(spellings("Warden2b.mps"),
              (std::vector<std::string>{"Warden2b.mps", "WARDEN2B.MPS", "warden2b.mps"}));
    EXPECT_EQ(existing_spelling("warden2B.mps"), "WARDEN2B.MPS");
    EXPECT_TRUE(spellings("warden2.gst").empty());
    EXPECT_EQ(existing_spelling("warden2.gst"), "warden2.gst");
}

}  // namespace
}  // namespace warden::test
