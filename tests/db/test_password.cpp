/*
 * Tests the password store. encoding_of and decoded pass a text through cod_chain and decod_chain,
 * and the PasswordFile tests drive read_mot_passe, store_password and remove_password against a
 * password file of password_file_size bytes in a fresh directory. Start-up reading fills mot_passe
 * and decides password_set. A store or removal rewrites the file that reading found, under its own
 * spelling. A stored password applies only at the next read, while a removal clears password_set
 * at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/password.h"
#include "workdir.h"

namespace warden::test {
namespace {

// Zero-pads a copy to one byte past the file size and encodes it in place; only the encoded text
// and the one byte after it are kept, so "abc" always yields four bytes.
std::vector<std::uint8_t> encoding_of(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(password_file_size + 1);
    cod_chain(buffer.data());
    return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(text.size()) + 1};
}

// Pads with zeros to the same length before decoding; the result is then read as a C string, so it
// ends at the first zero byte the decoding produces.
std::string decoded(std::vector<std::uint8_t> bytes) {
    bytes.resize(password_file_size + 1);
    decod_chain(reinterpret_cast<char*>(bytes.data()));
    return reinterpret_cast<const char*>(bytes.data());
}

TEST(PasswordEncoding, AbcEncodesToItsKnownBytes) {
    EXPECT_EQ(encoding_of("abc"), (std::vector<std::uint8_t>{0xC4, 0x83, 0xC5, 0x00}));
    EXPECT_EQ(decoded({0xC4, 0x83, 0xC5, 0x00}), "abc");
}

TEST(PasswordEncoding, DecodingUndoesEncoding) {
    for (const std::string text : {"a", "Secret9", "\xE9t\xE9", "123456789", "SANS_PASSE"})
        EXPECT_EQ(decoded(encoding_of(text)), text) << text;
}

// A password beginning with 0xA5 encodes to a first byte 0: the rest still decodes, so an
// installation whose password was set that way is not locked out.
TEST(PasswordEncoding, FirstEncodedByteZeroStillDecodes) {
    // Adjacent literals stop the hex escape from swallowing the letters after it, since "\xA5ab"
    // would parse as a single escape.
    const std::vector<std::uint8_t> bytes = encoding_of(
        "\xA5"
        "ab");
    ASSERT_EQ(bytes[0], 0);
    EXPECT_EQ(decoded(bytes),
              "\xA5"
              "ab");
}

TEST(PasswordEncoding, TextsWhoseEncodingHoldsAZeroCannotBeStored) {
    EXPECT_TRUE(password_storable("abc"));
    EXPECT_TRUE(password_storable("\xE9t\xE9"));
    EXPECT_FALSE(
        password_storable("\xA5"
                          "abc"));
    // 'a' encodes to 0xC4, so the next key is (0xC4 ^ 0x25) | 0x80 = 0xE1: 'a', 0xE1 gives 0.
    EXPECT_FALSE(password_storable("a\xE1"));
    // Moving the second byte by one no longer meets the key, so this text can be stored.
    EXPECT_TRUE(password_storable("a\xE2"));
}

TEST(PasswordEncoding, TheShippedFileHoldsTheMarker) {
    // The shipped file holds exactly the marker's encoding with its terminator. encoding_of
    // returns the text size plus one, so the marker has password_file_size - 1 characters: ten for
    // the eleven-byte file measured below.
    const auto bytes = read_bytes(std::filesystem::path(WARDEN_SOURCE_DIR) / "data/Warden2b.mps");
    ASSERT_EQ(bytes.size(), password_file_size);
    EXPECT_EQ(bytes, encoding_of(std::string(no_password_marker)));
}

class PasswordFile : public ::testing::Test {
protected:
    // Tests name files relatively, and the last one expects "." to start empty, so each test runs
    // inside this directory.
    TempWorkdir dir;
};

TEST_F(PasswordFile, StartUpReadsTheMarkerOrAPassword) {
    // Reading fails with no file; each write below is followed by a new read, since the password
    // is taken in at read time.
    EXPECT_FALSE(read_mot_passe());

    write_bytes("Warden2b.mps", encoding_of(std::string(no_password_marker)));
    ASSERT_TRUE(read_mot_passe());
    EXPECT_FALSE(password_set());

    write_bytes("Warden2b.mps", encoding_of("abc"));
    ASSERT_TRUE(read_mot_passe());
    EXPECT_TRUE(password_set());
    EXPECT_TRUE(password_matches("abc"));
    EXPECT_FALSE(password_matches("ABC"));
    EXPECT_FALSE(password_matches(""));
}

TEST_F(PasswordFile, FoundWhateverTheCaseOfItsName) {
    write_bytes("WARDEN2B.MPS", encoding_of("abc"));
    ASSERT_TRUE(read_mot_passe());
    EXPECT_STREQ(mot_passe, "abc");

    // The store rewrites the upper-case file that reading found instead of adding a "Warden2b.mps"
    // beside it, as the single directory entry confirms; the written bytes are the encoding
    // zero-padded to the file size.
    ASSERT_EQ(store_password("neuf"), PasswordWrite::written);
    std::vector<std::uint8_t> expected = encoding_of("neuf");
    expected.resize(password_file_size);
    EXPECT_EQ(read_bytes("WARDEN2B.MPS"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_STREQ(mot_passe, "abc") << "a new password applies from the next start";
}

TEST_F(PasswordFile, StoringKeepsNineCharactersAndWhatFollowsTheElevenBytes) {
    // Fourteen bytes, three past the eleven-byte file size, let the test see that storing neither
    // truncates the file nor touches what follows.
    std::vector<std::uint8_t> old(14, 0x77);
    write_bytes("Warden2b.mps", old);
    // Twelve characters are cut to nine: encoding_of gives ten bytes for nine characters, and the
    // resize adds one zero to fill the eleven.
    ASSERT_EQ(store_password("abcdefghijkl"), PasswordWrite::written);
    const auto bytes = read_bytes("Warden2b.mps");
    ASSERT_EQ(bytes.size(), 14u);
    std::vector<std::uint8_t> expected = encoding_of("abcdefghi");
    expected.resize(password_file_size);
    expected.insert(expected.end(), 3, 0x77);
    EXPECT_EQ(bytes, expected);
}

TEST_F(PasswordFile, RemovingWritesTheMarker) {
    write_bytes("Warden2b.mps", encoding_of("abc"));
    ASSERT_TRUE(read_mot_passe());
    // Unlike store_password, removal clears password_set immediately.
    ASSERT_EQ(remove_password(), PasswordWrite::written);
    EXPECT_FALSE(password_set());
    ASSERT_TRUE(read_mot_passe());
    EXPECT_FALSE(password_set());
}

// A typed password has at most nine characters: a stored text of ten is some installation's
// no-password marker, whatever its characters.
TEST_F(PasswordFile, AnyTenCharacterTextIsNoPassword) {
    const struct {
        const char* stored;
        bool set;
    } cases[] = {{"SANS_PASSE", false},
                 {"NoPasswd!!", false},
                 {"\xE9t\xE9 ouvert", false},
                 {"123456789", true},
                 {"x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case fills the whole file, zero-padded to password_file_size bytes as a store
        // writes it.
        auto bytes = encoding_of(c.stored);
        bytes.resize(password_file_size);
        write_bytes("Warden2b.mps", bytes);
        ASSERT_TRUE(read_mot_passe());
        EXPECT_EQ(password_set(), c.set);
    }
    // Removing the password still writes this program's own marker.
    ASSERT_EQ(remove_password(), PasswordWrite::written);
    auto marker = encoding_of(std::string(no_password_marker));
    EXPECT_EQ(read_bytes("Warden2b.mps"), marker);
}

// Two spellings of the one file: the one start-up read is the one a change writes, whichever
// spelling the change names; the other is left alone and reported as not used.
TEST_F(PasswordFile, OneFileWhateverItsSpellings) {
    const struct {
        std::vector<std::string> present;
        std::string read;
    } cases[] = {
        {{"Warden2b.mps", "warden2b.mps"}, "Warden2b.mps"},
        {{"warden2b.mps", "WARDEN2B.MPS"}, "WARDEN2B.MPS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        // A fresh directory per case keeps the first case's files out of the second; only the file
        // named read holds "lu", so mot_passe tells which spelling was read.
        TempWorkdir case_dir;
        for (const std::string& name : c.present)
            write_bytes(name, encoding_of(name == c.read ? "lu" : "autre"));
        ASSERT_TRUE(read_mot_passe());
        EXPECT_STREQ(mot_passe, "lu");
        EXPECT_EQ(password_file_spelling(), c.read);
        std::vector<std::string> others;
        for (const std::string& name : c.present)
            if (name != c.read) others.push_back(name);
        EXPECT_EQ(unused_password_spellings(), others);

        ASSERT_EQ(store_password("neuf"), PasswordWrite::written);
        ASSERT_TRUE(read_mot_passe());
        EXPECT_STREQ(mot_passe, "neuf");
        ASSERT_EQ(remove_password(), PasswordWrite::written);
        ASSERT_TRUE(read_mot_passe());
        EXPECT_FALSE(password_set());
        // The spelling not read keeps its contents through the store and the removal; each case
        // has exactly one other spelling, so others[0] exists.
        EXPECT_EQ(read_bytes(others[0]), encoding_of("autre"));
    }
}

// A password file that is a link to a shared copy changes the shared copy, with its rights.
TEST_F(PasswordFile, ALinkToASharedCopyIsWrittenThrough) {
    // The link and its target share the working directory, so the relative target resolves from
    // where the link sits.
    std::filesystem::create_directory("shared");
    write_bytes("shared/Warden2b.mps", encoding_of("abc"));
    ASSERT_EQ(::chmod("shared/Warden2b.mps", 0640), 0);
    std::filesystem::create_symlink("shared/Warden2b.mps", "Warden2b.mps");
    ASSERT_TRUE(read_mot_passe());
    ASSERT_EQ(store_password("neuf"), PasswordWrite::written);
    EXPECT_TRUE(std::filesystem::is_symlink("Warden2b.mps"));
    std::vector<std::uint8_t> expected = encoding_of("neuf");
    expected.resize(password_file_size);
    EXPECT_EQ(read_bytes("shared/Warden2b.mps"), expected);
    EXPECT_EQ(std::filesystem::status("shared/Warden2b.mps").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST_F(PasswordFile, NothingIsCreatedWithoutTheFile) {
    EXPECT_EQ(store_password("abc"), PasswordWrite::no_file);
    EXPECT_EQ(remove_password(), PasswordWrite::no_file);
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

}  // namespace
}  // namespace warden::test
