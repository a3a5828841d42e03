// The authorization lists and the lock image on a full-size database (32 767 persons, 32 767
// locks, 65 535 links, 300 of them on lock 5): opening the list of lock 5 with its marker column
// beside the person directory without one, building the image of lock 5, and one toggle of an
// authorization in that list with its save beside a save alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/parm_ram.h"
#include "db/database.h"
#include "db/records.h"
#include "gui/list_dialog.h"
#include "gui/list_view.h"
#include "lists/list_modes.h"
#include "transfer/lock_image.h"

namespace {

using namespace warden;

constexpr std::size_t persons = 32767;
constexpr std::size_t locks = 32767;
constexpr std::size_t links = 65535;
constexpr std::uint16_t busy_lock = 5;
constexpr std::size_t busy_links = 300;

// The full-size database in a working directory of its own, made once for the whole run.
class FullSite {
public:
    FullSite() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "warden-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(dir_);
        reset_database();
        alloc_m(block_slack);
        std::vector<std::uint8_t> r(affec_rec::size, 0);
        for (std::size_t i = 0; i < persons; ++i) {
            put_field_text(r.data(), affec_rec::name_width, "PERSONNE " + std::to_string(i));
            put_u32(r.data() + affec_rec::key1_serial, static_cast<std::uint32_t>(i));
            put_u32(r.data() + affec_rec::key2_serial, static_cast<std::uint32_t>(i + persons));
            r[affec_rec::key1_type] = 0x01;
            r[affec_rec::key2_type] = 0x01;
            append_affec(nullptr, r.data());
        }
        std::vector<std::uint8_t> lock(ser_rec::size, 0);
        lock[ser_rec::model] = 0x22;
        for (std::size_t i = 0; i < locks; ++i) {
            put_u32(lock.data(), static_cast<std::uint32_t>(0x20000000 + i + 1));
            put_field_text(lock.data() + ser_rec::appellation, ser_rec::appellation_width,
                           "SERRURE " + std::to_string(i));
            append_ser(nullptr, lock.data());
        }
        for (std::size_t i = 0; i < links; ++i) {
            const bool busy = i < busy_links;
            append_lien(nullptr, static_cast<std::uint16_t>(busy ? i * 100 : i % persons),
                        static_cast<std::uint16_t>(busy ? busy_lock : i % locks));
        }
        set_file(database_name);
    }
    ~FullSite() { std::filesystem::remove_all(dir_); }

private:
    std::filesystem::path dir_;
};

void full_site() {
    static FullSite site;
}

void open_list(int mode, int templ) {
    parm_ram[0] = static_cast<std::uint8_t>(mode);
    ListDialog dialog(nullptr, templ);
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(hWndList);
}

void BM_OpenPersonDirectory(benchmark::State& state) {
    full_site();
    for (auto _ : state)
        open_list(mode_persons, 11);
}

void BM_OpenAuthorizationsOfALock(benchmark::State& state) {
    full_site();
    set_current_record(busy_lock);
    for (auto _ : state)
        open_list(mode_habil_lock, 15);
}

void BM_GenRamConfig(benchmark::State& state) {
    full_site();
    static std::array<std::uint8_t, 8192> image;
    for (auto _ : state) {
        gen_ram_config(image, busy_lock);
        benchmark::DoNotOptimize(image.data());
    }
}

void BM_Save(benchmark::State& state) {
    full_site();
    for (auto _ : state)
        set_file(database_name);
}

// "&MODIFIER" on one row of the list of lock 5: the checks, the link, the transfer date, the
// save and the row rebuilt. Two toggles per round leave the link as it was.
void BM_ToggleAuthorization(benchmark::State& state) {
    full_site();
    parm_ram[0] = mode_habil_lock;
    set_current_record(busy_lock);
    ListDialog dialog(nullptr, 15);
    dialog.show();
    QApplication::processEvents();
    hWndList->setCurrentIndex(hWndList->model()->index(100, 0));
    for (auto _ : state)
        dialog.command(cmd_103);
}

void BM_CherLienOverEveryPerson(benchmark::State& state) {
    full_site();
    for (auto _ : state)
        for (std::size_t p = 0; p < persons; ++p)
            benchmark::DoNotOptimize(cher_lien(static_cast<std::uint16_t>(p), busy_lock));
}

BENCHMARK(BM_OpenPersonDirectory)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenAuthorizationsOfALock)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GenRamConfig)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CherLienOverEveryPerson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ToggleAuthorization)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
