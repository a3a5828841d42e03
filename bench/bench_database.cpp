// The cost of the database's whole-file saves at full size: 32 767 persons, 32 767 locks and
// 65 535 links. A save is set beside a plain write + flush + rename of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "db/database.h"
#include "db/records.h"
#include "db/startup.h"

namespace {

using namespace warden;

// Link i below joins person i % 32767 and lock i % 32767, so with 65 535 = 2 × 32 767 + 1 links,
// person 0 and lock 0 get three links and every other pair gets two.
constexpr std::size_t persons = 32767;
constexpr std::size_t locks = 32767;
constexpr std::size_t links = 65535;

// The record is zeroed first, so only the name "PERSONNE i", key 1's serial i and key 1's type
// byte are set.
std::vector<std::uint8_t> person(std::size_t i) {
    std::vector<std::uint8_t> r(affec_rec::size, 0);
    put_field_text(r.data(), affec_rec::name_width, "PERSONNE " + std::to_string(i));
    put_u32(r.data() + affec_rec::key1_serial, static_cast<std::uint32_t>(i));
    r[affec_rec::key1_type] = 0x01;
    return r;
}

// A working directory holding the full-size database, made once for the whole run.
class FullDatabase {
public:
    // mkdtemp gives each run a new directory, and making it the current path puts the saved
    // database and the plain-write files there.
    FullDatabase() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "warden-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(dir_);
        reset_database();
        alloc_m(block_slack);
        for (std::size_t i = 0; i < persons; ++i)
            append_affec(nullptr, person(i).data());
        std::vector<std::uint8_t> lock(ser_rec::size, 0);
        for (std::size_t i = 0; i < locks; ++i) {
            // Lock numbers run from 0x20000001 upward, one apart, so no two locks share a number.
            put_u32(lock.data(), static_cast<std::uint32_t>(0x20000000 + i + 1));
            put_field_text(lock.data() + ser_rec::appellation, ser_rec::appellation_width,
                           "SERRURE " + std::to_string(i));
            append_ser(nullptr, lock.data());
        }
        for (std::size_t i = 0; i < links; ++i)
            append_lien(nullptr, static_cast<std::uint16_t>(i % persons),
                        static_cast<std::uint16_t>(i % locks));
        // The one save in the constructor leaves the file that each benchmark's load_file reads.
        set_file(database_name);
    }
    ~FullDatabase() { std::filesystem::remove_all(dir_); }

private:
    std::filesystem::path dir_;
};

// Being a function-local static, the database is built only on the first call, by whichever
// benchmark runs first, and its directory is removed at program exit.
FullDatabase& full_database() {
    static FullDatabase db;
    return db;
}

void BM_Load(benchmark::State& state) {
    full_database();
    for (auto _ : state) {
        reset_database();
        load_file(nullptr);
        benchmark::DoNotOptimize(ptr);
    }
    // The bytes per round are header_size + used_length(), the size of the file the load reads.
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (header_size + used_length())));
}

void BM_InsertPersonAndSave(benchmark::State& state) {
    full_database();
    reset_database();
    load_file(nullptr);
    // With index 32 767, one past the built ones, this person's name and serial match no existing
    // record.
    const auto record = person(persons);
    for (auto _ : state) {
        append_affec(nullptr, record.data());
        set_file(database_name);
        // Removing the appended last record is left out of the timing, so each timed round is one
        // append plus one save at full size.
        state.PauseTiming();
        delete_line(affec_offset(nb_affec() - 1));
        state.ResumeTiming();
    }
}

void BM_DeletePersonAndSave(benchmark::State& state) {
    full_database();
    reset_database();
    load_file(nullptr);
    for (auto _ : state) {
        delete_line(affec_offset(0));
        set_file(database_name);
        // The reload stays out of the timing, so only the deletion and the save are measured.
        state.PauseTiming();
        reset_database();
        load_file(nullptr);
        state.ResumeTiming();
    }
}

// What any save must pay at least: the same bytes written, flushed and renamed over the file.
void BM_PlainWriteFlushRename(benchmark::State& state) {
    full_database();
    reset_database();
    load_file(nullptr);
    // This is the same byte count a save of the loaded database writes, so both costs compare
    // directly.
    const std::size_t size = header_size + used_length();
    std::vector<std::uint8_t> bytes(size, 0x5A);
    for (auto _ : state) {
        const int fd = ::open("plain.new", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        // The rename replaces the previous round's "plain", so the directory keeps only one copy.
        std::rename("plain.new", "plain");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertPersonAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeletePersonAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteFlushRename)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
