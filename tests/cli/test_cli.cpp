// warden-cli run as the operator runs it, in a working directory of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/database.h"
#include "db/database_parse.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "keylink/key_memory.h"
#include "present/hist_lines.h"
#include "present/record_lines.h"
#include "present_fixture.h"
#include "transfer/lock_image.h"
#include "workdir.h"

namespace warden::test {
namespace {

namespace fs = std::filesystem;

// The exit status of one run (-1 when the process did not exit normally), and what the run wrote
// to stdout and stderr.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Each test gets a temporary directory with a "site" folder in it. warden-cli runs inside the
// folder, while its captured output and the test's input files sit beside it, so site_files sees
// only what the program itself leaves there.
class Cli : public PresentTest {
protected:
    Cli() { fs::create_directory(site()); }

    fs::path site() const { return dir.path() / "site"; }

    // Runs warden-cli in the site directory with arguments already quoted for the shell.
    CliRun cli(const std::string& arguments) {
        // The redirections send stdout and stderr to ../out and ../err, outside the site.
        // Arguments pass to the shell unquoted, so callers quote dates and paths with single
        // quotes, as the tests do.
        const std::string command =
            "cd '" + site().string() + "' && '" WARDEN_CLI "' " + arguments + " > ../out 2> ../err";
        const int raw = std::system(command.c_str());
        const auto text = [&](const char* name) {
            const auto bytes = read_bytes(dir.path() / name);
            return std::string(bytes.begin(), bytes.end());
        };
        // std::system returns a wait status; WIFEXITED and WEXITSTATUS turn it into the program's
        // exit code.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text("out"), text("err")};
    }

    // Saves the database built in memory as the site's "warden2.gst".
    void save_site_database() {
        // The body is the in-memory database from ptr up to used_length, written behind a header
        // carrying magic_current and the three lg_file lengths.
        std::vector<std::uint8_t> body(ptr, ptr + used_length());
        write_bytes(site() / database_name, file_bytes(magic_current, lg_file.lg_affec,
                                                       lg_file.lg_ser, lg_file.lg_lien, 3, body));
    }

    // Every file of the site with its bytes: nothing may change there.
    std::map<std::string, std::vector<std::uint8_t>> site_files() const {
        // Keyed by file name, so comparing two snapshots catches a file added, removed or changed.
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const auto& entry : fs::directory_iterator(site()))
            files[entry.path().filename().string()] = read_bytes(entry.path());
        return files;
    }

    // Each line ends in "\n", the last one too, as the program prints them.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& line : lines)
            out += line + "\n";
        return out;
    }

    // Two persons, the second with a code page 1252 name and matricule M1. Two locks, a Warden2
    // numbered 123 and a lock of model 0 numbered 7. Three links, the second with lien_rec::flag
    // on both sides.
    void sample_database() {
        auto helene = person_record("H\xC9L\xC8NE  ", 0x000012345678);
        put_field_text(helene.data() + affec_rec::matricule, 8, "M1");
        build_database({person_record("DUPONT", 0x0000000000A1), helene},
                       {lock_record(0x20000000u + 123, "PORTE NORD", 0x12),
                        lock_record(0x00000000u + 7, "CAVE", 0x00)},
                       {{0, 0}, {1 | lien_rec::flag, 0 | lien_rec::flag}, {1, 1}});
    }

    TempWorkdir dir;
};

TEST_F(Cli, LocksAndPersonsAsTheLineBuildersMakeThem) {
    sample_database();
    save_site_database();
    // Taken after saving, so any later change in the site comes from the runs.
    const auto before = site_files();

    // The expected output comes from the same line builders the program uses, one call per index,
    // keeping each line for which the builder returns 1. The test thus checks that the program
    // prints what the builders make, not a fixed text.
    const auto expected = [](auto builder, std::size_t count, std::uint16_t current,
                             std::uint16_t flags) {
        std::vector<std::string> lines;
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            if (builder(text, nullptr, static_cast<std::uint16_t>(i), flags, current) == 1)
                lines.push_back(text);
        return joined(lines);
    };
    struct Case {
        std::string arguments;
        std::string out;
    };
    // Flags are read as hex, with or without 0x and in either case. With no options, locks use
    // flags 0x7F, persons use 0x1F, and the current record is 0.
    const Case cases[] = {
        {"locks", expected(print_appel_ser, 2, 0, 0x7F)},
        {"locks --flags FF --person 1", expected(print_appel_ser, 2, 1, 0xFF)},
        {"locks --person 0 --flags 0x82", expected(print_appel_ser, 2, 0, 0x82)},
        {"persons", expected(print_affec, 2, 0, 0x1F)},
        {"persons --flags 3f --lock 0", expected(print_affec, 2, 0, 0x3F)},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments << run.err;
        EXPECT_EQ(run.out, c.out) << c.arguments;
        EXPECT_EQ(run.err, "") << c.arguments;
    }
    // One line written out in full: code page 1252 bytes and trailing blanks as they are.
    EXPECT_EQ(cli("persons --flags 22 --lock 0").out,
              std::string(" DUPONT           ") + "  * " + std::string(11, ' ') + "\n" +
                  " H\xC9L\xC8NE" + std::string(11, ' ') + " ** " + "        M1 " + "\n");
    // With flags 2, a lock line is its name right-aligned in 19 characters plus one blank: 9
    // blanks before PORTE NORD, 15 before CAVE.
    EXPECT_EQ(cli("locks --flags 2").out,
              std::string("         PORTE NORD ") + "\n" + "               CAVE \n");
    EXPECT_EQ(site_files(), before) << "the site is left as it was";
}

TEST_F(Cli, EventsStartWithTheWarningAndNameTheHolders) {
    sample_database();
    save_site_database();
    // A bank history of lock 449 with the layout marker 8: three events.
    std::vector<std::uint8_t> image(2 + 9 * 3, 0);
    const int address = 0x403 + 2 + 9 * 3;
    image[0] = static_cast<std::uint8_t>(address >> 8);
    image[1] = static_cast<std::uint8_t>(address);
    // An event: a 16-bit counter at offset 0, its code at 2, and the serial at 3..8, least
    // significant byte first.
    const auto event = [&](int j, std::uint16_t counter, std::uint8_t code, std::uint64_t serial) {
        put_u16(image.data() + 2 + 9 * j, counter);
        image[2 + 9 * j + 2] = code;
        for (int k = 0; k < 6; ++k)
            image[2 + 9 * j + 3 + k] = static_cast<std::uint8_t>(serial >> (8 * k));
    };
    // The last event is the newest: it takes the given date, 14:05, and number 001. The first
    // event, 120 counts earlier, shows 12:05, so one count is one minute here.
    event(2, 1000, 0x01, 0x000012345678);
    // Code 0x02 prints as a programming line, without a date or serial.
    event(1, 940, 0x02, 0);
    event(0, 880, 0x01, 0x0000000000A1);
    write_bytes(dir.path() / "hist.bin", image);
    const auto before = site_files();

    const CliRun run =
        cli("events ../hist.bin --header 8,0,0 --lock 449 --date '07/03/2013 14:05'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string warning =
        "Date non garantie en cas de d\xE9pose pile ou 45 j sans \xE9v\xE9nement --       ";
    EXPECT_EQ(run.out, warning + "\n" +
                           " H\xC9L\xC8NE            000012345678  ACCES        07/03/2013  14H "
                           "05   001  \n" +
                           " Programmation Habilitation -------------------------------------  "
                           "002  \n" +
                           " DUPONT            0000000000A1  ACCES        07/03/2013  12H 05   "
                           "003  \n");
    // The events command reads the database without writing to it.
    EXPECT_EQ(site_files(), before);
    // Lock 450: no warning; without a database: no names.
    fs::remove(site() / database_name);
    // A date such as 7/3/13 is accepted; without a database, the name column is 18 blanks.
    const CliRun bare = cli("events ../hist.bin --header 8,0,0 --lock 450 --date 7/3/13");
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out.substr(0, 49), std::string(18, ' ') + " 000012345678  ACCES        07/");
    EXPECT_TRUE(site_files().empty()) << "no database is created";
}

TEST_F(Cli, EventsSavedAsTheEventsWindowSavesThemAndReadBackAsAnArchive) {
    sample_database();
    save_site_database();
    std::vector<std::uint8_t> image(2 + 9 * 2, 0);
    const int address = 0x1060 + 2 + 9 * 2;
    image[0] = static_cast<std::uint8_t>(address >> 8);
    image[1] = static_cast<std::uint8_t>(address);
    image[2 + 2] = 0x02;  // a programming event, then a TITUL key with its holder flag
    // Counter bytes 05 00, code 0x73, the serial A1 (DUPONT's, least significant byte first), and
    // holder byte 0x80, which names the key TITUL.
    const std::uint8_t titul[9] = {0x05, 0x00, 0x73, 0xA1, 0, 0, 0, 0, 0x80};
    std::copy(std::begin(titul), std::end(titul), image.begin() + 2 + 9);
    write_bytes(dir.path() / "hist.bin", image);
    const auto before = site_files();

    // 536871035 is 0x20000000 + 123, the number of PORTE NORD, so the caption names that lock.
    // --hst ../releve.txt is saved as ../releve.hst.
    const std::string events =
        "events ../hist.bin --header 9,0,0 --lock 536871035 --date "
        "'07/03/2013 14:05' --hst ../releve.txt";
    const CliRun run = cli(events);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string lines[] = {
        " DUPONT            0000000000A1  TITUL        07/03/2013  14H 05   001  ",
        " Programmation Habilitation -------------------------------------  002  "};
    EXPECT_EQ(run.out, lines[0] + "\n" + lines[1] + "\n");
    const std::string caption = std::string(" Evenements ") + "  " + "       PORTE NORD " +
                                "     123 " + "Warden2  " + "  80  clefs ";
    const auto saved = read_bytes(dir.path() / "releve.hst");
    // The archive holds a fixed mark directly followed by the caption, then the lines, each ending
    // in CR LF. archive prints them back ending in LF.
    EXPECT_EQ(std::string(saved.begin(), saved.end()),
              "1437209140" + caption + "\r\n" + lines[0] + "\r\n" + lines[1] + "\r\n");
    EXPECT_FALSE(fs::exists(dir.path() / "releve.txt"));
    EXPECT_EQ(site_files(), before);

    const CliRun archive = cli("archive ../releve.hst");
    EXPECT_EQ(archive.status, 0) << archive.err;
    EXPECT_EQ(archive.out, caption + "\n" + lines[0] + "\n" + lines[1] + "\n");

    // Refused: a file without the mark, a missing file, a folder that is not there.
    write_bytes(dir.path() / "autre.hst", {'x', '\r', '\n'});
    // Status 2 for a file without the mark, a missing file, or a command without its file. Status
    // 1 when the archive cannot be created.
    const struct {
        std::string arguments;
        int status;
        std::string err;
    } refusals[] = {
        {"archive ../autre.hst", 2,
         "warden-cli: ../autre.hst : pas un fichier historique (marque absente)\n"},
        {"archive ../absent.hst", 2, "warden-cli: ../absent.hst : lecture impossible\n"},
        {"archive", 2, ""},
        {events.substr(0, events.find("--hst")) + "--hst ../parti/releve", 1,
         "warden-cli: ../parti/releve.hst : cr\xC3\xA9"
         "ation impossible\n"},
    };
    for (const auto& r : refusals) {
        const CliRun refused = cli(r.arguments);
        EXPECT_EQ(refused.status, r.status) << r.arguments;
        EXPECT_EQ(refused.out, "") << r.arguments;
        // An empty expected text leaves stderr unchecked.
        if (!r.err.empty()) {
            EXPECT_EQ(refused.err, r.err) << r.arguments;
        }
    }
    // The missing folder is not created.
    EXPECT_FALSE(fs::exists(dir.path() / "parti"));
}

TEST_F(Cli, ConfigurationPairs) {
    build_database({person_record("DUPONT", 0x0000000000A4)}, {}, {});
    save_site_database();
    // A 1027-byte bank: PROG and master pairs, then one person pair in slots 4 and 5.
    std::vector<std::uint8_t> image(1027, 0);
    image[3] = 0xC0;
    image[42 + 1 + 5 * 164 + 4] = 0x00;
    image[42 + 1 + 0 * 164 + 4] = 0xA4;  // lowest serial byte of slot 4
    // Plane p of slot s sits at 43 + 164 p + s, so slot 5's lowest byte is at 48.
    image[42 + 1 + 0 * 164 + 5] = 0xA5;
    write_bytes(dir.path() / "config.bin", image);
    const CliRun run = cli("config ../config.bin --header 1,0,0 --lock 1234");
    EXPECT_EQ(run.status, 0) << run.err;
    // The first two pairs print with blank name columns; the third line carries the serials
    // 0000000000A4 and 0000000000A5 read from plane 0.
    EXPECT_EQ(run.out,
              std::string(18, ' ') + " 000000000000  PROG         000000000000  PROG        \n" +
                  std::string(18, ' ') +
                  " 000000000000  Ma\xEEtre (01)  000000000000  Ma\xEEtre (01) \n" +
                  " Une clef sur 2    0000000000A4  ACCES        0000000000A5  ACCES       \n");
}

TEST_F(Cli, RefusalsSayWhyAndTouchNothing) {
    write_bytes(dir.path() / "hist.bin", std::vector<std::uint8_t>(100, 0));
    // One byte larger than ram_size.
    write_bytes(dir.path() / "big.bin", std::vector<std::uint8_t>(ram_size + 1, 0));
    // Status 1 when no usable database is found; status 2 for bad arguments or an input file that
    // cannot be read. Examples: --flags 10000 is hex 0x10000, past 16 bits; --lock 4294967296 is
    // one past the largest 32-bit value; --person 2 is past the two persons, indexed 0 and 1.
    const struct {
        std::string arguments;
        int status;
        const char* database;  // "": none, "current", "previous", "empty"
    } cases[] = {
        {"", 2, ""},
        {"unlock", 2, ""},
        {"locks", 1, ""},
        {"persons", 1, ""},
        {"locks", 1, "previous"},
        {"locks", 1, "empty"},
        {"locks", 1, "short"},
        {"events ../hist.bin --header 9,0,0 --lock 1 --date 7/3/2013", 1, "previous"},
        {"locks --flags XYZ", 2, "current"},
        {"locks --flags 10000", 2, "current"},
        {"locks --person 2", 2, "current"},
        {"persons --lock 9", 2, "current"},
        {"persons --flags 0", 2, "current"},
        {"locks --lock 1", 2, "current"},
        {"locks --flags", 2, "current"},
        {"locks --flags 7F --flags 7F", 2, "current"},
        {"locks extra", 2, "current"},
        {"events ../hist.bin --header 9,0,0 --lock 1", 2, "current"},
        {"events ../hist.bin --header 9,0 --lock 1 --date 7/3/2013", 2, "current"},
        {"events ../hist.bin --header 9,0,100 --lock 1 --date 7/3/2013", 2, "current"},
        {"events ../hist.bin --header 9,0,0 --lock -1 --date 7/3/2013", 2, "current"},
        {"events ../hist.bin --header 9,0,0 --lock 4294967296 --date 7/3/2013", 2, "current"},
        {"events ../hist.bin --header 9,0,0 --lock 1 --date 31/4/2013", 2, "current"},
        {"events ../missing.bin --header 9,0,0 --lock 1 --date 7/3/2013", 2, "current"},
        {"events ../big.bin --header 9,0,0 --lock 1 --date 7/3/2013", 2, "current"},
        {"config --header 9,0,0 --lock 1", 2, "current"},
        {"image 0", 1, ""},
        {"image", 2, "current"},
        {"image 2", 2, "current"},
        {"image x", 2, "current"},
        {"image 0 1", 2, "current"},
    };
    for (const auto& c : cases) {
        // The site is emptied for each case, then given the database the case names, or none.
        for (const auto& entry : fs::directory_iterator(site()))
            fs::remove(entry.path());
        // reset_database clears what an earlier case built in memory, so a save writes only this
        // case's database.
        reset_database();
        if (std::string(c.database) == "current") {
            sample_database();
            save_site_database();
        } else if (std::string(c.database) == "previous") {
            write_bytes(site() / database_name,
                        file_bytes(magic_previous, 0, 64, 0, 1, std::vector<std::uint8_t>(64, 0)));
        } else if (std::string(c.database) == "empty") {
            write_bytes(site() / database_name, {});
        } else if (std::string(c.database) == "short") {
            write_bytes(site() / database_name,
                        file_bytes(magic_current, 64, 0, 0, 1, std::vector<std::uint8_t>(10, 0)));
        }
        const auto before = site_files();
        const CliRun run = cli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_NE(run.err, "") << c.arguments;
        EXPECT_EQ(site_files(), before) << c.arguments;
    }
}

TEST_F(Cli, TheImageOfALockWithItsChecksum) {
    sample_database();
    put_u32(affec(0) + affec_rec::key1_number, 0x20000000u + 123);  // DUPONT's key 1 is tied
    save_site_database();
    std::vector<std::uint8_t> expected(ram_size, 0);
    // The expected image is gen_ram_config's for lock 0, with the checksum the memory key carries
    // at 4188.
    gen_ram_config(expected, 0);
    expected[4188] = image_checksum(expected);
    // Slots 0 and 1 both hold a key of map value 1, giving 0x40 | 0x10, and slots 2 and 3 stay
    // empty.
    EXPECT_EQ(expected[164], 0x50);
    // 3548 is 328 + 644 × 5, plane 5 of slot 0.
    EXPECT_EQ(expected[3548], 0x00);  // key type 0x01: no holder mark
    const auto before = site_files();

    const CliRun run = cli("image 0");
    EXPECT_EQ(run.status, 0) << run.err;
    // stdout carries the raw ram_size bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(run.out.begin(), run.out.end()), expected);
    // --out writes the same bytes to a file outside the site.
    EXPECT_EQ(cli("image 0 --out ../image.bin").status, 0);
    EXPECT_EQ(read_bytes(dir.path() / "image.bin"), expected);
    EXPECT_EQ(site_files(), before);
}

TEST_F(Cli, TheImageOfALockWithMoreThan320PersonsIsRefused) {
    std::vector<std::vector<std::uint8_t>> persons;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> links;
    // 321 persons, each linked to lock 0: one more than an image holds.
    for (int i = 0; i < 321; ++i) {
        persons.push_back(person_record("P" + std::to_string(i), 0x100 + i));
        links.emplace_back(i, 0);
    }
    build_database(persons, {lock_record(0x20000001, "L")}, links);
    save_site_database();
    const CliRun run = cli("image 0 --out ../image.bin");
    // verif_image refuses before any image is written, so the run gives status 1, nothing on
    // stdout, and no file.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "warden-cli:  Programmation refusée : 321 personnes habilitées sur cette serrure  "
              "\n une serrure en reçoit 320 au plus \n");  // the CR shows as a blank
    EXPECT_FALSE(fs::exists(dir.path() / "image.bin"));
}

// What is no database is refused with a message before reading, and the command ends at once;
// so is a file whose records go past what a link can name, where indexes would wrap round.
TEST_F(Cli, WhatIsNoDatabaseIsRefusedBeforeReading) {
    // The database path is made into something that is not a regular file, a file that is too
    // large, or one holding more person records than max_records.
    const std::string name = (site() / database_name).string();
    const struct {
        const char* what;
        std::function<void()> make;
        std::string err;
    } cases[] = {
        {"a directory", [&] { fs::create_directory(name); },
         "warden-cli: warden2.gst : lecture impossible (répertoire, tube ou périphérique)\n"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); },
         "warden-cli: warden2.gst : lecture impossible (répertoire, tube ou périphérique)\n"},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", name); },
         "warden-cli: warden2.gst : lecture impossible (répertoire, tube ou périphérique)\n"},
        {"too large",
         [&] {
             // An empty database file grown to one byte past max_database_size.
             write_bytes(name, file_bytes(magic_current, 0, 0, 0, 0, {}));
             fs::resize_file(name, max_database_size + 1);
         },
         "warden-cli: warden2.gst : lecture impossible (plus grand que toute base de "
         "données)\n"},
        {"persons past a link's reach",
         [&] {
             // One record more than max_records, 64 bytes each.
             const std::uint32_t persons = max_records + 1;
             write_bytes(name, file_bytes(magic_current, persons * 64, 0, 0, 0,
                                          std::vector<std::uint8_t>(persons * 64, 0x41)));
         },
         "warden-cli: warden2.gst est d'un format ancien, vide ou endommagé ; ouvrez-le d'abord "
         "avec le programme warden\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all is needed because a case leaves a directory behind.
        for (const auto& entry : fs::directory_iterator(site()))
            fs::remove_all(entry.path());
        c.make();
        const CliRun run = cli("persons");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(Cli, HelpForEachCommand) {
    for (const char* arguments : {"--help", "locks --help", "persons --help", "events --help",
                                  "config --help", "image --help"}) {
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        // rfind from position 0 returns 0 only when the text starts with "Usage : warden-cli".
        EXPECT_EQ(run.out.rfind("Usage : warden-cli", 0), 0u) << arguments;
    }
    // The header is what the reading keeps of the source: its bytes 0, 2 and 3.
    for (const char* arguments : {"events --help", "config --help"})
        EXPECT_NE(cli(arguments).out.find("--header      les octets 0, 2 et 3 de la source"),
                  std::string::npos)
            << arguments;
}

}  // namespace
}  // namespace warden::test
