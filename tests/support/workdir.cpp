/*
 * Gives each test a fresh directory, made from a mkdtemp pattern, and makes it the current
 * directory. The destructor returns to the previous directory before removing the tree. Two
 * helpers read and write whole files as raw bytes.
 */
#include "workdir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace warden::test {

TempWorkdir::TempWorkdir() : previous_(std::filesystem::current_path()) {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string. If
    // it fails, the constructor throws before the current directory is changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "warden-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::current_path(dir_);
}

TempWorkdir::~TempWorkdir() {
    std::error_code ignored;
    // The error_code overloads keep the destructor from throwing. Leaving the directory first
    // means remove_all never deletes the current working directory.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads up to end of file. A file that cannot be opened gives an empty vector, because the
    // stream fails on its first read.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // trunc drops any earlier content, so the file holds exactly `bytes` afterwards.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace warden::test
