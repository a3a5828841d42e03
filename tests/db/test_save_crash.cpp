// A save cut short at each of its system calls, by a failure of that call or by the death of the
// program just before it, leaves the database whole: the old one or the new one, never a mix of
// the files of an operation, and the next start loads it. Checked for a plain save, for the
// conversion of the previous format (backup, then the database) and for the import.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/files.h"
#include "db/records.h"
#include "db/startup.h"
#include "db_fixtures.h"
#include "scripted_operator.h"
#include "workdir.h"

namespace warden::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

// The regular files of the working directory.
Files files_here() {
    Files files;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = read_bytes(entry.path());
    return files;
}

Bytes block() {
    return Bytes(ptr, ptr + used_length());
}

struct Operation {
    const char* name;
    Files before;
    // The files the operation writes, in the order it writes them.
    std::vector<std::string> written;
    // Runs in the working directory holding `before`; true when it reports success.
    std::function<bool(ScriptedOperator&)> run;
};

void PrintTo(const Operation& o, std::ostream* os) {
    *os << o.name;
}

Bytes database_with(std::uint32_t magic, std::size_t link_size) {
    Bytes body = person_record("DUPONT", 0x123456789A);
    const Bytes second = person_record("MARTIN", 0xABCDEF, 0x73);
    body.insert(body.end(), second.begin(), second.end());
    const Bytes lock = lock_record(0x20000011, "ENTREE");
    body.insert(body.end(), lock.begin(), lock.end());
    for (const std::uint16_t person : {0, 1}) {
        Bytes link(link_size, 0);
        link[0] = static_cast<std::uint8_t>(person);
        body.insert(body.end(), link.begin(), link.end());
    }
    return file_bytes(magic, 128, 64, static_cast<std::uint32_t>(2 * link_size), 7, body);
}

Bytes import_file() {
    const Bytes current = database_with(magic_current, lien_rec::size);
    Bytes file = {128, 0, 0, 0, 64, 0, 0, 0, 8, 0, 0, 0};
    file.insert(file.end(), current.begin() + header_size, current.end());
    return file;
}

// No message but the import question: nothing went wrong.
bool nothing_told(const ScriptedOperator& op) {
    return std::all_of(op.messages.begin(), op.messages.end(),
                       [](const ShownMessage& m) { return m.templ == tpl_import; });
}

std::vector<Operation> operations() {
    return {
        {"plain save",
         {{database_name, database_with(magic_current, lien_rec::size)}},
         {database_name},
         [](ScriptedOperator&) {
             const Bytes person = person_record("LEROY", 0x01020304);
             return load_file(nullptr) == DatabaseLoad::loaded &&
                    append_affec(nullptr, person.data()) && set_file(database_name);
         }},
        {"conversion",
         {{database_name, database_with(magic_previous, 16)}},
         {backup_name, database_name},
         [](ScriptedOperator& op) {
             return load_file(nullptr) == DatabaseLoad::loaded && nothing_told(op);
         }},
        {"import",
         {{import_name, import_file()}},
         {database_name},
         [](ScriptedOperator& op) {
             return load_file(nullptr) == DatabaseLoad::loaded && nothing_told(op);
         }},
    };
}

class SaveCrash : public ::testing::TestWithParam<Operation> {
protected:
    void SetUp() override { reset_database(); }
    void TearDown() override {
        set_save_fault({});
        reset_database();
    }

    // Runs the operation in a fresh directory under the given fault; what it reported.
    bool run_in_fresh_dir(const std::function<int(SaveCall)>& fault) {
        for (const auto& [name, bytes] : GetParam().before)
            write_bytes(name, bytes);
        reset_database();
        ScriptedOperator op;
        set_save_fault(fault);
        const bool reported = GetParam().run(op);
        set_save_fault({});
        return reported;
    }

    // The database as the next start loads it from the files here.
    Bytes next_start() {
        reset_database();
        ScriptedOperator op;
        EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);
        return block();
    }

    // What the operation leaves when nothing stops it: its system calls, its files, the
    // database the next start loads before and after it.
    void SetUpReference() {
        TempWorkdir dir;
        int calls = 0;
        ASSERT_TRUE(run_in_fresh_dir([&](SaveCall) { return ++calls, 0; }));
        total_calls = calls;
        after = files_here();
        loaded_after = next_start();
        TempWorkdir untouched;
        for (const auto& [name, bytes] : GetParam().before)
            write_bytes(name, bytes);
        loaded_before = next_start();
    }

    // Each file the operation writes is as it was or as the operation leaves it, a later one
    // new only when every earlier one is; all of them new when the operation said so; nothing
    // else in the directory but what a killed save leaves under a fresh name; and the next
    // start loads the old database or the new one.
    void expect_whole(bool reported, bool killed, const std::string& where) {
        SCOPED_TRACE(where);
        const Files here = files_here();
        const Operation& o = GetParam();
        bool earlier_new = true;
        for (const std::string& name : o.written) {
            const auto found = here.find(name);
            const auto old = o.before.find(name);
            const bool now_new = found != here.end() && found->second == after.at(name);
            const bool still_old = old == o.before.end()
                                       ? found == here.end()
                                       : found != here.end() && found->second == old->second;
            EXPECT_TRUE(now_new || still_old) << name << " is neither the old file nor the new";
            EXPECT_TRUE(!now_new || earlier_new || still_old)
                << name << " is new before the files written first";
            if (reported) {
                EXPECT_TRUE(now_new) << name << ": success told, file not written";
            }
            earlier_new = earlier_new && now_new;
        }
        for (const auto& [name, bytes] : here) {
            const bool known = o.before.contains(name) || after.contains(name);
            const bool fresh_name = name.find(".new-") != std::string::npos;
            EXPECT_TRUE(known || (killed && fresh_name)) << "left behind: " << name;
        }
        const Bytes loaded = next_start();
        EXPECT_TRUE(loaded == loaded_before || loaded == loaded_after)
            << "the next start loads neither the old database nor the new";
    }

    int total_calls = 0;
    Files after;
    Bytes loaded_before, loaded_after;
};

TEST_P(SaveCrash, AFailedSystemCallLeavesTheOldOrTheNewDatabase) {
    SetUpReference();
    ASSERT_GT(total_calls, 0);
    for (int k = 1; k <= total_calls; ++k) {
        TempWorkdir dir;
        int calls = 0;
        const bool reported = run_in_fresh_dir([&](SaveCall) { return ++calls == k ? EIO : 0; });
        expect_whole(reported, false, "call " + std::to_string(k) + " failed");
    }
}

TEST_P(SaveCrash, DyingBeforeAnySystemCallLeavesTheOldOrTheNewDatabase) {
    SetUpReference();
    ASSERT_GT(total_calls, 0);
    for (int k = 1; k <= total_calls; ++k) {
        TempWorkdir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int calls = 0;
            run_in_fresh_dir([&](SaveCall) {
                if (++calls == k) ::_exit(0);
                return 0;
            });
            ::_exit(1);  // the save ended before its kth call
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "call " << k;
        expect_whole(false, true, "killed before call " + std::to_string(k));
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveCrash, ::testing::ValuesIn(operations()),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace warden::test
