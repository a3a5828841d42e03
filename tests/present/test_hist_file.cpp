/*
 * Tests the history file helpers: hst_name gives the .hst name of a chosen file, hist_file_text
 * and write_hist_file save a caption and lines, and read_hist_file loads them back. The saved text
 * is a fixed mark followed by the caption on the first line, then one line for each entry, every
 * line ended by CR LF. Reading needs that mark at the very start of the file, and a failed write
 * leaves whatever file the name held and no other file beside it. Each test that touches files
 * runs in its own TempWorkdir.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "present/hist_file.h"
#include "workdir.h"

namespace warden::test {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& file) {
    const auto bytes = read_bytes(file);
    return {bytes.begin(), bytes.end()};
}

// The names in the working directory.
std::vector<std::string> files_here() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void write_text(const fs::path& file, const std::string& text) {
    write_bytes(file, {text.begin(), text.end()});
}

// A caption and three lines, the last in cp1252, to check that bytes pass through unchanged.
const hist_file sample{
    " Evenements        PORTE NORD      123 Warden2  ",
    {"Date non garantie", " DUPONT           000012345678  TITUL       001  ", "\xC9v\xE9nement"}};

TEST(HistFile, NamesGetTheHstExtensionOfTheirFilePart) {
    // Only the file part's last extension is replaced: dots in a directory name or inside the file
    // name stay, and a trailing dot counts as an empty extension.
    const std::pair<std::string, std::string> cases[] = {
        {"releve", "releve.hst"},
        {"releve.txt", "releve.hst"},
        {"releve.hst", "releve.hst"},
        {"releve.2013.txt", "releve.2013.hst"},
        {"archives.2013/releve", "archives.2013/releve.hst"},
        {"/srv/archives.2013/releve.old", "/srv/archives.2013/releve.hst"},
        {"releve.", "releve.hst"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(hst_name(chosen), saved) << chosen;
}

TEST(HistFile, SavedAsMarkCaptionAndLinesEndedByCrLf) {
    TempWorkdir dir;
    ASSERT_EQ(write_hist_file("releve.hst", sample), hist_write::done);
    EXPECT_EQ(file_text("releve.hst"),
              "1437209140 Evenements        PORTE NORD      123 Warden2  \r\n"
              "Date non garantie\r\n"
              " DUPONT           000012345678  TITUL       001  \r\n"
              "\xC9v\xE9nement\r\n");
    hist_file read;
    ASSERT_EQ(read_hist_file("releve.hst", read), hist_read::done);
    EXPECT_EQ(read.caption, sample.caption);
    EXPECT_EQ(read.lines, sample.lines);
    // Only the finished file is left in the directory.
    EXPECT_EQ(files_here(), std::vector<std::string>{"releve.hst"});
}

TEST(HistFile, TheCaptionIsCutAt127Characters) {
    hist_file long_caption{std::string(130, 'C'), {}};
    // Past 127 characters the caption is cut; with no lines the text is the mark, the caption and
    // one CR LF.
    EXPECT_EQ(hist_file_text(long_caption), "1437209140" + std::string(127, 'C') + "\r\n");
}

TEST(HistFile, ReadingTakesLfOrCrLfAndSplitsLongLinesWithoutLosingAnything) {
    TempWorkdir dir;
    // Mixes LF and CR LF, has an empty line and ends without a line end; the 130-character line is
    // read as 127 characters then 3.
    write_text("lf.hst", "1437209140 Evenements \nun\r\n\n" + std::string(130, 'x') + "\ndernier");
    hist_file read;
    ASSERT_EQ(read_hist_file("lf.hst", read), hist_read::done);
    EXPECT_EQ(read.caption, " Evenements ");
    const std::vector<std::string> expected = {"un", "", std::string(127, 'x'), "xxx", "dernier"};
    EXPECT_EQ(read.lines, expected);
}

TEST(HistFile, AFileWithoutTheMarkIsNoHistory) {
    TempWorkdir dir;
    // An empty file, a file without the mark, a mark one digit short and a mark on the second line
    // are all refused, and the hist_file given is left as it was.
    for (const std::string& text :
         {std::string(), std::string("Evenements\r\nligne\r\n"),
          std::string("143720914 Evenements\r\n"), std::string("\r\n1437209140 Evenements\r\n")}) {
        write_text("autre.hst", text);
        hist_file read{"avant", {"avant"}};
        EXPECT_EQ(read_hist_file("autre.hst", read), hist_read::not_history) << text;
        EXPECT_EQ(read.caption, "avant");
    }
    hist_file read;
    EXPECT_EQ(read_hist_file("absent.hst", read), hist_read::not_opened);
}

TEST(HistFile, AFileThatCannotBeCreatedLeavesNothing) {
    TempWorkdir dir;
    // The directory is missing, so creation fails and no directory is made.
    EXPECT_EQ(write_hist_file("supprime/releve.hst", sample), hist_write::not_created);
    EXPECT_FALSE(fs::exists("supprime"));
}

// A disk that fills up while the file is written: the size limit of the process stands in for
// it. The chosen name keeps what it held, and no partial file stays beside it.
TEST(HistFile, AWriteThatFailsLeavesThePreviousFileWhole) {
    TempWorkdir dir;
    write_text("releve.hst", "1437209140 ancien\r\n");
    hist_file big = sample;
    big.lines.assign(200, std::string(72, 'L'));

    // Ignoring SIGXFSZ makes a write past the size limit fail with an error rather than end the
    // process.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // A 4096-byte limit is well below the 200 lines of 72 characters about to be written.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const hist_write written = write_hist_file("releve.hst", big);
    // The limit and handler are restored before any check, so a failing check leaves the process
    // as it was.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_EQ(written, hist_write::not_written);
    EXPECT_EQ(file_text("releve.hst"), "1437209140 ancien\r\n");
    EXPECT_EQ(files_here(), std::vector<std::string>{"releve.hst"});
}

}  // namespace
}  // namespace warden::test
