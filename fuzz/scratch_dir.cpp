/*
 * Gives a fuzzer process its own temporary working directory, created on first use with mkdtemp
 * and removed recursively at exit, and writes whole input files into it. Any step that fails
 * aborts after printing the system error.
 */
#include "scratch_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace warden::fuzz {

namespace {

// Empty until the directory exists; that emptiness is what lets enter_scratch_dir act only once.
std::filesystem::path scratch;

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

[[noreturn]] void give_up(const char* what) {
    std::perror(what);
    std::abort();
}

}  // namespace

void enter_scratch_dir() {
    if (!scratch.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/warden-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data())) give_up("mkdtemp");
    scratch = pattern;
    if (chdir(pattern.c_str()) != 0) give_up("chdir");
    std::atexit(remove_scratch);
}

void put_file(const char* name, std::span<const std::uint8_t> bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) give_up(name);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        give_up(name);
}

}  // namespace warden::fuzz
