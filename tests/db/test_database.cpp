/*
 * Checks how load_file reads, imports, converts and repairs the database file, and how set_file
 * saves it, all in a temporary working directory per test. The file is a 17-byte header (magic,
 * three 32-bit section lengths and a save counter at byte 16) followed by person records of 64
 * bytes, lock records of 64 bytes and links of 4 bytes. The older warden.gst has only the three
 * lengths as its header. FailingSave makes one chosen step of a save fail, so tests can check what
 * load_file returns, what the operator is told, and which files remain.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "db/database.h"
#include "db/database_parse.h"
#include "db/records.h"
#include "db/startup.h"
#include "db_fixtures.h"
#include "failing_save.h"
#include "scripted_operator.h"
#include "workdir.h"

namespace warden::test {
namespace {

namespace fs = std::filesystem;

class DatabaseFile : public ::testing::Test {
protected:
    // The database lives in global state, so it is emptied both before and after each test.
    void SetUp() override { reset_database(); }
    void TearDown() override { reset_database(); }

    TempWorkdir dir;
    ScriptedOperator op;
};

// The bytes run seed, seed+7, seed+14… wrapping at 256, so every section of a test file has
// distinct and recognisable contents.
std::vector<std::uint8_t> body_of(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> body(size);
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<std::uint8_t>(seed + i * 7);
    return body;
}

TEST_F(DatabaseFile, FirstStartCreatesTheEmptyHeaderWithoutAQuestion) {
    load_file(nullptr);
    const std::vector<std::uint8_t> expected = {0xF2, 0xAA, 0x55, 0, 0, 0, 0, 0, 0,
                                                0,    0,    0,    0, 0, 0, 0, 0};
    EXPECT_EQ(read_bytes("warden2.gst"), expected);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(used_length(), 0u);
    // An empty database still reserves block_slack bytes of memory.
    EXPECT_EQ(size_mem, block_slack);
}

TEST_F(DatabaseFile, AnEmptyFileIsGivenTheEmptyHeader) {
    write_bytes("warden2.gst", {});
    load_file(nullptr);
    EXPECT_EQ(read_bytes("warden2.gst"), file_bytes(magic_current, 0, 0, 0, 0, {}));
    EXPECT_TRUE(op.messages.empty());
}

// A database that cannot be created stops the program; an existing empty one that cannot be
// given its header is told and used as the empty database it is.
TEST_F(DatabaseFile, AnEmptyHeaderThatCannotBeWritten) {
    FailingSave no_new_file(SaveCall::create);
    // When even the new file cannot be created, load_file returns not_created with no message, and
    // nothing is left on disk.
    EXPECT_EQ(load_file(nullptr), DatabaseLoad::not_created);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_FALSE(fs::exists("warden2.gst"));

    write_bytes("warden2.gst", {});
    EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].templ, tpl_info);
    EXPECT_EQ(
        op.messages[0].text,
        std::string(" Erreur d'écriture du fichier de données \r\n Les modifications sont "
                    "gardées en mémoire mais ne sont pas enregistrées ; vérifier le disque "_cp));
    EXPECT_TRUE(read_bytes("warden2.gst").empty());
    EXPECT_EQ(used_length(), 0u);
    EXPECT_EQ(size_mem, block_slack);
}

TEST_F(DatabaseFile, FindsTheFileWhateverTheCaseOfItsName) {
    write_bytes("WARDEN2.GST", file_bytes(magic_current, 64, 0, 0, 3, body_of(64, 1)));
    load_file(nullptr);
    EXPECT_EQ(nb_affec(), 1u);
    ASSERT_TRUE(set_file(database_name));
    EXPECT_FALSE(fs::exists("warden2.gst"));
    // The save writes through the name it found, WARDEN2.GST, and its counter goes from 3 to 4.
    EXPECT_EQ(read_bytes("WARDEN2.GST")[16], 4);
}

TEST_F(DatabaseFile, ImportsTheOlderFileOnRequest) {
    std::vector<std::uint8_t> old(12);
    // The three lengths give 2 persons (128 bytes), 1 lock (64 bytes) and 2 links (8 bytes), which
    // together make the 200-byte body.
    put_u32(old.data(), 128);
    put_u32(old.data() + 4, 64);
    put_u32(old.data() + 8, 8);
    auto body = body_of(200, 5);
    // The first link names person 1 and lock 0; the second names a person that is not there.
    put_u32(body.data() + 192, 0x00000001);
    put_u32(body.data() + 196, 0x00000002);
    old.insert(old.end(), body.begin(), body.end());
    write_bytes("warden.gst", old);

    // No answer is scripted, and the import takes place. The next test scripts 0 to decline it.
    load_file(nullptr);

    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].text,
              " Pas fichier warden2 disponible \n Voulez vous Importer le fichier warden ");
    EXPECT_EQ(op.messages[0].templ, tpl_import);
    // The new file keeps all 8 link bytes that were read, and its counter is 1. The dropped link
    // is gone only from memory.
    EXPECT_EQ(read_bytes("warden2.gst"), file_bytes(magic_current, 128, 64, 8, 1, body));
    EXPECT_EQ(read_bytes("warden.gst"), old);
    EXPECT_EQ(nb_affec(), 2u);
    ASSERT_EQ(nb_lien(), 1u) << "a link to a missing record is dropped in memory";
    EXPECT_EQ(get_u32(lien(0)), 0x00000001u);
}

TEST_F(DatabaseFile, DecliningTheImportStartsEmptyAndLeavesTheOlderFile) {
    std::vector<std::uint8_t> old(12 + 64);
    put_u32(old.data(), 64);
    write_bytes("warden.gst", old);
    op.answers = {0};

    load_file(nullptr);

    EXPECT_EQ(read_bytes("warden2.gst"), file_bytes(magic_current, 0, 0, 0, 0, {}));
    EXPECT_EQ(read_bytes("warden.gst"), old);
    EXPECT_EQ(used_length(), 0u);
}

// Only an older file that opens as a file is offered: otherwise the start is that of an empty
// directory. A pipe does not hold the start.
TEST_F(DatabaseFile, AnOlderFileThatCannotBeOpenedIsNotOffered) {
    // A directory, a pipe and a link to a device each count as no older file. The pipe is never
    // opened for reading, so the load does not block on it.
    const std::function<void()> makes[] = {
        [] { fs::create_directory("warden.gst"); },
        [] { ASSERT_EQ(::mkfifo("warden.gst", 0600), 0); },
        [] { fs::create_symlink("/dev/zero", "warden.gst"); },
    };
    for (const auto& make : makes) {
        TempWorkdir case_dir;
        make();
        EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);
        EXPECT_TRUE(op.messages.empty());
        EXPECT_EQ(read_bytes("warden2.gst"), file_bytes(magic_current, 0, 0, 0, 0, {}));
        EXPECT_EQ(used_length(), 0u);
        // Each case has its own directory, so the database is emptied between them.
        reset_database();
    }
}

// An older file shorter than its header says, or cut inside a record, gives its whole records;
// the older file itself stays as it was, the copy of what was not taken.
TEST_F(DatabaseFile, ADamagedOlderFileImportsItsWholeRecords) {
    struct Case {
        const char* what;
        std::uint32_t lg_affec, lg_ser, lg_lien;
        std::size_t body;
        std::uint32_t persons, locks, links;  // bytes taken
    };
    const Case cases[] = {
        {"short in the persons", 192, 64, 0, 150, 128, 0, 0},
        {"lengths not whole records", 64, 100, 6, 64 + 100 + 6, 64, 64, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkdir case_dir;
        op.messages.clear();
        std::vector<std::uint8_t> old(12);
        put_u32(old.data(), c.lg_affec);
        put_u32(old.data() + 4, c.lg_ser);
        put_u32(old.data() + 8, c.lg_lien);
        auto body = body_of(c.body, 5);
        // Links name person 0 and lock 0.
        for (std::size_t at = c.lg_affec + std::size_t{c.lg_ser}; at + 4 <= body.size(); at += 4)
            put_u32(body.data() + at, 0);
        old.insert(old.end(), body.begin(), body.end());
        write_bytes("warden.gst", old);

        EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);

        EXPECT_EQ(op.texts(),
                  (std::vector<std::string>{
                      " Pas fichier warden2 disponible \n Voulez vous Importer le fichier warden ",
                      " Erreur fichier warden.cfg ",
                      std::string(" Le fichier warden.gst est incomplet : seules les fiches lues "
                                  "en entier sont importées. \r\n Le fichier warden.gst est "
                                  "conservé tel quel "_cp)}));
        std::vector<std::uint8_t> taken;
        const auto take = [&](std::size_t from, std::size_t length) {
            // Each section's whole records are taken from where that section starts in the old
            // body, so the bytes of a partial record are never shifted into the next section.
            if (length)
                taken.insert(taken.end(), body.begin() + from, body.begin() + from + length);
        };
        take(0, c.persons);
        take(c.lg_affec, c.locks);
        take(c.lg_affec + std::size_t{c.lg_ser}, c.links);
        EXPECT_EQ(read_bytes("warden2.gst"),
                  file_bytes(magic_current, c.persons, c.locks, c.links, 1, taken));
        EXPECT_EQ(read_bytes("warden.gst"), old);
        reset_database();
    }
}

TEST_F(DatabaseFile, ConvertsThePreviousFormatWithItsBackup) {
    std::vector<std::uint8_t> body = body_of(64 + 64, 9);
    std::vector<std::uint8_t> links;
    for (std::uint8_t i = 0; i < 3; ++i) {
        const auto link = body_of(16, static_cast<std::uint8_t>(100 + 20 * i));
        links.insert(links.end(), link.begin(), link.end());
    }
    body.insert(body.end(), links.begin(), links.end());
    // Link person and lock fields must name records that exist: person 0, lock 0.
    for (std::size_t i = 0; i < 3; ++i) {
        // The previous format has 16-byte links. The first and third name person 0, while the
        // second names person 0 with the flag bit, 0x8000. All name lock 0, which exists.
        put_u16(body.data() + 128 + 16 * i, static_cast<std::uint16_t>(0x8000 * (i & 1)));
        put_u16(body.data() + 128 + 16 * i + 2, 0);
    }
    const auto old = file_bytes(magic_previous, 64, 64, 48, 7, body);
    write_bytes("warden2.gst", old);

    load_file(nullptr);

    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0],
              "Nouveau de format| Le fichier de données n'a pas un format   compatible avec "
              "warden2d \n  Le système va effectuer une conversion de format. \n\n Le format "
              "actuel sera sauvegardé dans le fichier : warden2.old \n\n"_cp.c_str());
    auto backup = old;
    // Writing the backup is itself a save, so the backup's counter is 8 and the converted file's
    // is 9.
    backup[16] = 8;
    EXPECT_EQ(read_bytes("warden2.old"), backup);

    // The converted links keep only the first 4 bytes of each 16-byte link, so 48 bytes of links
    // become 12.
    std::vector<std::uint8_t> converted(body.begin(), body.begin() + 128);
    for (std::size_t i = 0; i < 3; ++i)
        converted.insert(converted.end(), body.begin() + 128 + 16 * i, body.begin() + 132 + 16 * i);
    EXPECT_EQ(read_bytes("warden2.gst"), file_bytes(magic_current, 64, 64, 12, 9, converted));
}

// Without its backup the previous-format file stays as it was: the program stops unconverted,
// and the operator is told why.
TEST_F(DatabaseFile, NoConversionWithoutTheBackup) {
    const auto old = file_bytes(magic_previous, 64, 0, 0, 7, body_of(64, 9));
    write_bytes("warden2.gst", old);
    FailingSave no_backup(SaveCall::create);
    EXPECT_EQ(load_file(nullptr), DatabaseLoad::not_converted);
    EXPECT_EQ(op.texts(), std::vector<std::string>{std::string(
                              " Ecriture de la sauvegarde warden2.old impossible : \r\n le "
                              "fichier de données n'est pas converti et reste inchangé "_cp)});
    EXPECT_EQ(read_bytes("warden2.gst"), old);
    EXPECT_FALSE(fs::exists("warden2.old"));
}

TEST_F(DatabaseFile, AnUnknownMagicIsTakenAsTheCurrentFormat) {
    write_bytes("warden2.gst", file_bytes(0x12345678, 64, 0, 0, 0, body_of(64, 3)));
    load_file(nullptr);
    EXPECT_TRUE(op.messages.empty());
    EXPECT_EQ(lg_file.magic, 0x12345678u);
    EXPECT_EQ(nb_affec(), 1u);
}

TEST_F(DatabaseFile, SavingTwoHundredFiftySixTimesBringsTheCountBack) {
    write_bytes("warden2.gst", file_bytes(magic_current, 0, 0, 0, 42, {}));
    load_file(nullptr);
    // The counter is a single byte, so 256 saves from 42 wrap it back to 42.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(set_file(database_name));
    EXPECT_EQ(read_bytes("warden2.gst")[16], 42);
}

// A short file or one whose lengths are not whole records is reported, kept aside as it was,
// and only its whole records are loaded; the next save writes only bytes that were read.
TEST_F(DatabaseFile, ADamagedFileKeepsItsBytesAsideAndLoadsOnlyWholeRecords) {
    struct Case {
        const char* what;
        std::uint32_t lg_affec, lg_ser, lg_lien;
        std::size_t body;
        std::size_t persons, locks, links;
        std::size_t cut = 0;  // the file is cut to that many bytes; 0: kept whole
    };
    const Case cases[] = {
        {"short in the links", 128, 64, 16, 128 + 64 + 6, 2, 1, 1},
        {"short in the locks", 128, 128, 8, 128 + 100, 2, 1, 0},
        {"short in the persons", 192, 64, 4, 150, 2, 0, 0},
        {"lengths not whole records", 100, 64, 6, 170, 1, 1, 1},
        {"lengths far beyond the file", 0xFFFFFFC0, 0xFFFFFFC0, 0xFFFFFFFC, 70, 1, 0, 0},
        {"not even a header", 64, 0, 0, 64, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkdir case_dir;
        op.messages.clear();
        auto body = body_of(c.body, 1);
        // Every link names person 0 and lock 0, which exist whenever links are kept.
        for (std::size_t at = 0; at + 4 <= body.size(); at += 4)
            if (at >= c.lg_affec + std::size_t{c.lg_ser}) put_u32(body.data() + at, 0);
        auto file = file_bytes(magic_current, c.lg_affec, c.lg_ser, c.lg_lien, 5, body);
        if (c.cut) file.resize(c.cut);
        write_bytes("warden2.gst", file);

        load_file(nullptr);

        ASSERT_EQ(op.messages.size(), 2u);
        EXPECT_EQ(op.messages[0].text, " Erreur fichier warden2.cfg ");
        EXPECT_EQ(op.messages[1].text,
                  std::string(" Le fichier warden2.gst est incomplet : seules les fiches lues en "
                              "entier sont chargées. \r\n Le fichier d'origine est conservé sous "
                              "le nom warden2.bad "_cp));
        EXPECT_EQ(read_bytes("warden2.bad"), file);
        EXPECT_EQ(nb_affec(), c.persons);
        EXPECT_EQ(nb_ser(), c.locks);
        EXPECT_EQ(nb_lien(), c.links);
        // Loading a damaged file writes only the copy in warden2.bad. The file itself stays as it
        // was until the first save.
        EXPECT_EQ(read_bytes("warden2.gst"), file) << "nothing is written before a change";

        ASSERT_TRUE(set_file(database_name));
        const auto saved = read_bytes("warden2.gst");
        // After a save, the file holds exactly the header and the records that were loaded. The
        // person bytes are the ones read from the damaged file.
        ASSERT_EQ(saved.size(), header_size + used_length());
        if (lg_file.lg_affec) {
            EXPECT_TRUE(std::equal(saved.begin() + header_size,
                                   saved.begin() + header_size + lg_file.lg_affec,
                                   file.begin() + header_size));
        }
        reset_database();
    }
}

// Every damage keeps its own copy: an earlier copy is never replaced.
TEST_F(DatabaseFile, EachDamagedFileIsKeptUnderANewName) {
    const std::vector<std::uint8_t> first_copy = {1, 2, 3};
    write_bytes("warden2.bad", first_copy);
    const auto file = file_bytes(magic_current, 128, 0, 0, 5, body_of(100, 1));
    write_bytes("warden2.gst", file);

    EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);

    ASSERT_EQ(op.messages.size(), 2u);
    EXPECT_EQ(op.messages[1].text,
              std::string(" Le fichier warden2.gst est incomplet : seules les fiches lues en "
                          "entier sont chargées. \r\n Le fichier d'origine est conservé sous "
                          "le nom warden2-2.bad "_cp));
    EXPECT_EQ(read_bytes("warden2.bad"), first_copy);
    // The next free name is taken as warden2-2.bad, so the copy from an earlier damage survives.
    EXPECT_EQ(read_bytes("warden2-2.bad"), file);
}

// Without its copy a damaged file is never written over: the program stops, the file as it was.
TEST_F(DatabaseFile, ADamagedFileWhoseCopyFailsIsLeftAsItWas) {
    const auto file = file_bytes(magic_current, 128, 0, 0, 5, body_of(100, 1));
    write_bytes("warden2.gst", file);
    {
        // FailingSave is scoped, so only the load's attempt to write the copy fails.
        FailingSave no_copy(SaveCall::write);
        EXPECT_EQ(load_file(nullptr), DatabaseLoad::not_kept);
    }
    EXPECT_EQ(op.texts(),
              (std::vector<std::string>{
                  " Erreur fichier warden2.cfg ",
                  std::string(" Le fichier warden2.gst est endommagé et sa copie n'a pas pu être "
                              "écrite : \r\n le fichier n'est pas modifié et le programme "
                              "s'arrête "_cp)}));
    EXPECT_EQ(read_bytes("warden2.gst"), file);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename());
    // Neither a copy nor a temporary file is left in the directory.
    EXPECT_EQ(names, std::vector<std::string>{"warden2.gst"});
}

// A database kept elsewhere through a link stays there: loads and saves go through the link.
TEST_F(DatabaseFile, ADatabaseBehindALinkIsSavedThere) {
    fs::create_directory("elsewhere");
    write_bytes("elsewhere/site.gst", file_bytes(magic_current, 64, 0, 0, 3, body_of(64, 1)));
    fs::create_symlink("elsewhere/site.gst", "warden2.gst");
    EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);
    EXPECT_EQ(nb_affec(), 1u);
    ASSERT_TRUE(set_file(database_name));
    EXPECT_TRUE(fs::is_symlink("warden2.gst"));
    // The save goes through the link to elsewhere/site.gst, its counter goes from 3 to 4, and
    // warden2.gst is still a link afterwards.
    EXPECT_EQ(read_bytes("elsewhere/site.gst"),
              file_bytes(magic_current, 64, 0, 0, 4, body_of(64, 1)));
}

// The rename of a save is not durable until its directory is flushed: a failed flush is told.
TEST_F(DatabaseFile, AFailedFlushOfTheDirectoryIsAFailedSave) {
    load_file(nullptr);
    // Creating the file, writing it and renaming it succeed, but the flush of the directory fails.
    // set_file then returns false with the same message as any failed save.
    FailingSave no_flush(SaveCall::sync_directory);
    EXPECT_FALSE(set_file(database_name));
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(
        op.messages[0].text,
        std::string(" Erreur d'écriture du fichier de données \r\n Les modifications sont "
                    "gardées en mémoire mais ne sont pas enregistrées ; vérifier le disque "_cp));
}

TEST_F(DatabaseFile, LinksNamingMissingRecordsAreDropped) {
    auto body = body_of(64 + 64, 1);
    // The file holds 1 person and 1 lock. 0x00010000 names lock 1 and 0x80000001 names person 1,
    // so both are dropped. 0x80008000 names person 0 and lock 0, each with the flag bit, and is
    // kept: the flag bit is ignored when checking that a record exists.
    for (const std::uint32_t link : {0x00000000u, 0x00010000u, 0x80000001u, 0x80008000u})
        body.insert(body.end(),
                    {static_cast<std::uint8_t>(link), static_cast<std::uint8_t>(link >> 8),
                     static_cast<std::uint8_t>(link >> 16), static_cast<std::uint8_t>(link >> 24)});
    write_bytes("warden2.gst", file_bytes(magic_current, 64, 64, 16, 0, body));
    load_file(nullptr);
    ASSERT_EQ(nb_lien(), 2u);
    EXPECT_EQ(get_u32(lien(0)), 0x00000000u);
    EXPECT_EQ(get_u32(lien(1)), 0x80008000u);
}

TEST_F(DatabaseFile, AFailedSaveIsToldAndLeavesTheFileAndMemoryAsTheyWere) {
    load_file(nullptr);
    const auto before = read_bytes("warden2.gst");
    ASSERT_TRUE(append_affec(nullptr, person_record("DUPONT", 1).data()));
    {
        FailingSave no_new_file(SaveCall::create);
        EXPECT_FALSE(set_file(database_name));
    }

    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].templ, tpl_info);
    EXPECT_EQ(
        op.messages[0].text,
        std::string(" Erreur d'écriture du fichier de données \r\n Les modifications sont "
                    "gardées en mémoire mais ne sont pas enregistrées ; vérifier le disque "_cp));
    EXPECT_EQ(read_bytes("warden2.gst"), before);
    // The appended person stays in memory after the failed save, so the next save writes it: the
    // header plus 64 bytes.
    EXPECT_EQ(nb_affec(), 1u);

    EXPECT_TRUE(set_file(database_name));
    EXPECT_EQ(read_bytes("warden2.gst").size(), header_size + 64);
}

TEST_F(DatabaseFile, ASaveLeavesNoTemporaryFileBehind) {
    load_file(nullptr);
    ASSERT_TRUE(set_file(database_name));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"warden2.gst"});
}

TEST_F(DatabaseFile, ASecondCopyCannotTakeTheSameWorkingDirectory) {
    // Run in a child process, so that the lock taken does not outlive the test.
    EXPECT_EXIT(
        {
            const int other_copy = ::open(".", O_RDONLY | O_DIRECTORY);
            if (::flock(other_copy, LOCK_EX | LOCK_NB) != 0) std::exit(3);
            std::exit(lock_workdir() ? 4 : 5);
        },
        ::testing::ExitedWithCode(5), "");
    EXPECT_EXIT(
        {
            if (!lock_workdir()) std::exit(3);
            const int other_copy = ::open(".", O_RDONLY | O_DIRECTORY);
            std::exit(::flock(other_copy, LOCK_EX | LOCK_NB) == 0 ? 4 : 5);
        },
        ::testing::ExitedWithCode(5), "");
}

// Anything but a regular file of a database's size is refused before a byte is read from it,
// with the reason, and the program stops: nothing waits on a pipe, nothing reads a device
// without end, and nothing is created or written.
TEST_F(DatabaseFile, WhatIsNoDatabaseIsRefusedBeforeReading) {
    const std::string not_a_file(
        " Le fichier warden2.gst n'est pas un fichier ordinaire (répertoire, tube ou "
        "périphérique) : \r\n il n'est pas lu et le programme s'arrête "_cp);
    const std::string too_large(
        " Le fichier warden2.gst est plus grand que toute base de données possible : \r\n il "
        "n'est pas lu et le programme s'arrête "_cp);
    const struct {
        const char* what;
        std::function<void()> make;
        std::string told;
    } cases[] = {
        {"a directory", [] { fs::create_directory("warden2.gst"); }, not_a_file},
        {"a pipe", [] { ASSERT_EQ(::mkfifo("warden2.gst", 0600), 0); }, not_a_file},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", "warden2.gst"); }, not_a_file},
        {"one byte too large",
         [] {
             write_bytes("warden2.gst", file_bytes(magic_current, 0, 0, 0, 0, {}));
             fs::resize_file("warden2.gst", max_database_size + 1);
         },
         too_large},
        {"a link that leads nowhere",
         [] { fs::create_symlink("missing/warden2.gst", "warden2.gst"); },
         std::string(" Le fichier warden2.gst ne peut pas être lu : \r\n il n'est pas lu et le "
                     "programme s'arrête "_cp)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkdir case_dir;
        op.messages.clear();
        c.make();
        EXPECT_EQ(load_file(nullptr), DatabaseLoad::unreadable);
        EXPECT_EQ(op.texts(), std::vector<std::string>{c.told});
        // The only entry left is the one the case made, so nothing was created beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
        reset_database();
    }
}

// The largest database a file can be is still read.
TEST_F(DatabaseFile, TheLargestPossibleFileIsRead) {
    write_bytes("warden2.gst", file_bytes(magic_current, 0, 0, 0, 0, {}));
    fs::resize_file("warden2.gst", max_database_size);
    // A file of exactly max_database_size bytes is accepted. Its header's lengths are 0, so the
    // zero bytes after it load no records.
    EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);
    EXPECT_EQ(used_length(), 0u);
}

// Records past what a link can name are damage: the file is kept aside and only the records
// within reach are loaded, so that no index wraps round to another record.
TEST_F(DatabaseFile, RecordsBeyondTheReachOfALinkAreDamage) {
    const struct {
        const char* what;
        std::uint32_t persons, locks, links;
        std::size_t kept_persons, kept_locks, kept_links;
    } cases[] = {
        {"one person too many", 32769, 1, 1, 32768, 1, 1},
        {"one lock too many", 1, 32769, 1, 1, 32768, 1},
        {"one link too many", 1, 1, 65536, 1, 1, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkdir case_dir;
        op.messages.clear();
        std::vector<std::uint8_t> body(std::size_t{c.persons} * 64 + std::size_t{c.locks} * 64);
        put_u32(body.data(), 0x0000FFFF);  // the first person is found by its name
        body.resize(body.size() + std::size_t{c.links} * 4, 0);  // links: person 0, lock 0
        const auto file =
            file_bytes(magic_current, c.persons * 64, c.locks * 64, c.links * 4, 1, body);
        write_bytes("warden2.gst", file);

        EXPECT_EQ(load_file(nullptr), DatabaseLoad::loaded);

        EXPECT_EQ(op.texts(),
                  (std::vector<std::string>{
                      " Erreur fichier warden2.cfg ",
                      std::string(" Le fichier warden2.gst contient plus de fiches qu'une "
                                  "habilitation ne peut en désigner : \r\n seules les 32 768 "
                                  "premières personnes et serrures et les 65 535 premières "
                                  "habilitations sont chargées. \r\n Le fichier d'origine est "
                                  "conservé sous le nom warden2.bad "_cp)}));
        EXPECT_EQ(nb_affec(), c.kept_persons);
        EXPECT_EQ(nb_ser(), c.kept_locks);
        EXPECT_EQ(nb_lien(), c.kept_links);
        EXPECT_EQ(read_bytes("warden2.bad"), file);
        reset_database();
    }
}

}  // namespace
}  // namespace warden::test
