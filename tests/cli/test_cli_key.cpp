// "warden-cli key" run as a technician runs it, reaching the simulated reader through a
// pseudo-terminal named by WARDEN_COM1.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "db/database.h"
#include "db_fixtures.h"
#include "sim/pty_bridge.h"
#include "sim/sim_lock_history.h"
#include "sim/sim_reader.h"
#include "workdir.h"

namespace warden::test {
namespace {

namespace fs = std::filesystem;

struct KeyRun {
    int status;
    std::string out;
    std::string err;
};

class CliKey : public ::testing::Test {
protected:
    CliKey() {
        fs::create_directory(site());
        for (const char* name : {"WARDEN_COM2", "WARDEN_COM3", "WARDEN_COM4"})
            setenv(name, "/nonexistent/port", 1);
        setenv("WARDEN_COM1", bridge.path().c_str(), 1);
    }
    ~CliKey() override {
        for (const char* name : {"WARDEN_COM1", "WARDEN_COM2", "WARDEN_COM3", "WARDEN_COM4"})
            unsetenv(name);
        reset_database();
    }

    fs::path site() const { return dir.path() / "site"; }

    KeyRun cli(const std::string& arguments) {
        const std::string command =
            "cd '" + site().string() + "' && '" WARDEN_CLI "' " + arguments + " > ../out 2> ../err";
        const int raw = std::system(command.c_str());
        const auto text = [&](const char* name) {
            const auto bytes = read_bytes(dir.path() / name);
            return std::string(bytes.begin(), bytes.end());
        };
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text("out"), text("err")};
    }

    std::shared_ptr<sim::SimKey> place(std::uint8_t family) {
        auto key = std::make_shared<sim::SimKey>(
            family, std::array<std::uint8_t, 6>{0x21, 0x22, 0x23, 0x24, 0x25, 0x26});
        bus.place(key);
        return key;
    }

    TempWorkdir dir;
    sim::SimBus bus;
    sim::SimReader reader{bus};
    sim::PtyBridge bridge{reader};
};

TEST_F(CliKey, IdentifiesTheKeyAndItsHolder) {
    ASSERT_FALSE(bridge.path().empty());
    build_database({person_record("DUPONT", 0x262524232221)}, {}, {});
    std::vector<std::uint8_t> body(ptr, ptr + used_length());
    write_bytes(site() / database_name, file_bytes(magic_current, lg_file.lg_affec, lg_file.lg_ser,
                                                   lg_file.lg_lien, 3, body));
    place(0x01);
    const KeyRun run = cli("key");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Famille : 01 \nN\xB0 Clef : 262524232221\nType : ACCES    \n"
              "Affectation :  DUPONT           \n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CliKey, DumpsABankedKeyAndItsLayout) {
    ASSERT_FALSE(bridge.path().empty());
    const auto key = place(0x0C);
    std::vector<std::uint8_t> lock(8192, 0);
    lock[0] = 9;
    lock[4192] = 0x10;  // an empty ring: next write at 0x1062
    lock[4193] = 0x62;
    ASSERT_TRUE(sim::write_history_key(lock, 0x20000000u + 123, *key, sim::HistForm::bank));
    ASSERT_TRUE(sim::write_history_key(lock, 5, *key, sim::HistForm::bank));
    key->memory[2048 + 100] = 0x77;  // the short bank has no checksum to notice it
    key->memory[40] ^= 1;            // the checked one has
    const KeyRun run = cli("key --dump ../dump.bin --port COM1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(dir.path() / "dump.bin"), key->memory);
    EXPECT_EQ(run.out,
              "8192 octets \xE9"
              "crits dans ../dump.bin\n"
              "Banques de 2048 octets :\n"
              "  banque 0 (adresse 0) : serrure      123 Warden2   (valeur 536871035), marqueur "
              "5AA5AA55 bon, somme configuration FAUSSE, somme historique bonne\n"
              "    warden-cli config ../dump.bin --from 0 --header 08,00,00 --lock 536871035\n"
              "    warden-cli events ../dump.bin --from 1027 --header 08,00,00 --lock 536871035 "
              "--date \"JJ/MM/AAAA HH:MM\"\n"
              "  banque 1 (adresse 2048) : serrure        5 Warden    (valeur 5), sans "
              "marqueur ni sommes de contr\xF4le (serrure num\xE9rot\xE9"
              "e sous "
              "10)\n"
              "    warden-cli config ../dump.bin --from 2048 --header 08,00,00 --lock 5\n"
              "    warden-cli events ../dump.bin --from 3072 --header 08,00,00 --lock 5 --date "
              "\"JJ/MM/AAAA HH:MM\"\n"
              "  banque 2 (adresse 4096) : vide\n"
              "  banque 3 (adresse 6144) : vide\n");
}

// The dump feeds the decoding commands from where each part starts.
TEST_F(CliKey, TheDumpFeedsTheDecodingFromAPart) {
    ASSERT_FALSE(bridge.path().empty());
    const auto key = place(0x0C);
    std::vector<std::uint8_t> lock(8192, 0x5C);
    lock[0] = 9;
    lock[4192] = 0x10;
    lock[4193] = 0x62;
    ASSERT_TRUE(sim::write_history_key(lock, 0x20000000u + 123, *key, sim::HistForm::bank));
    ASSERT_TRUE(sim::write_history_key(lock, 5, *key, sim::HistForm::bank));
    ASSERT_EQ(cli("key --dump ../dump.bin").status, 0);
    write_bytes(dir.path() / "part.bin",
                {key->memory.begin() + 2048, key->memory.begin() + 2048 + 1024});
    const KeyRun whole = cli("config ../dump.bin --from 2048 --header 08,5C,5C --lock 5");
    const KeyRun part = cli("config ../part.bin --header 08,5C,5C --lock 5");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out, "");
    EXPECT_EQ(whole.out, part.out);
    EXPECT_EQ(cli("config ../dump.bin --from 8193 --header 08,5C,5C --lock 5").status, 2);
}

TEST_F(CliKey, DumpsAFullSizeRecord) {
    ASSERT_FALSE(bridge.path().empty());
    const auto key = place(0x0C);
    std::vector<std::uint8_t> lock(8192, 0x11);
    ASSERT_TRUE(sim::write_history_key(lock, 77, *key, sim::HistForm::full_size));
    const KeyRun run = cli("key --dump ../dump.bin");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(dir.path() / "dump.bin"), key->memory);
    EXPECT_NE(run.out.find("Enregistrement pleine taille :\n  serrure       77 Warden    (valeur "
                           "77), marqueur 5AA5AA55, somme configuration bonne, somme historique "
                           "bonne\n"),
              std::string::npos)
        << run.out;
}

TEST_F(CliKey, FailsWithoutReaderOrKey) {
    ASSERT_FALSE(bridge.path().empty());
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"key", 1},                     // no key on the reader
        {"key --port COM2", 1},         // no reader there
        {"key --dump ../dump.bin", 1},  // no key
        {"key --port COM5", 2},
        {"key extra", 2},
    };
    for (const auto& c : cases) {
        const KeyRun run = cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err, "") << c.arguments;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "dump.bin"));
    // A key without a 2 KiB or 8 KiB memory has nothing to dump.
    place(0x01);
    EXPECT_EQ(cli("key --dump ../dump.bin").status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "dump.bin"));
}

}  // namespace
}  // namespace warden::test
