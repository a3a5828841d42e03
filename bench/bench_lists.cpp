// The person directory at full size: 32 767 persons listed, then sorted by name. Both must feel
// immediate to the operator (under 0.3 s each).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <vector>

#include "base/bytes.h"
#include "base/parm_ram.h"
#include "db/database.h"
#include "db/records.h"
#include "gui/list_dialog.h"
#include "gui/list_view.h"
#include "lists/list_modes.h"

namespace {

using namespace warden;

constexpr std::size_t persons = 32767;

// Names in no particular order, some in lower case, with a key pair each.
void fill_persons() {
    reset_database();
    alloc_m(block_slack);
    std::vector<std::uint8_t> r(affec_rec::size, 0);
    for (std::size_t i = 0; i < persons; ++i) {
        const std::size_t scrambled = (i * 7919) % persons;
        char name[16];
        std::snprintf(name, sizeof name, i % 3 ? "NOM %05zu" : "nom %05zu", scrambled);
        put_field_text(r.data() + affec_rec::name, affec_rec::name_width, name);
        put_field_text(r.data() + affec_rec::matricule, affec_rec::matricule_width,
                       std::to_string(i % 1000));
        put_u32(r.data() + affec_rec::key1_serial, static_cast<std::uint32_t>(i));
        put_u32(r.data() + affec_rec::key2_serial, static_cast<std::uint32_t>(i + persons));
        r[affec_rec::key1_type] = 0x01;
        r[affec_rec::key2_type] = 0x01;
        append_affec(nullptr, r.data());
    }
}

void BM_OpenPersonDirectory(benchmark::State& state) {
    fill_persons();
    parm_ram[0] = mode_persons;
    for (auto _ : state) {
        ListDialog dialog(nullptr, 11);
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(hWndList);
    }
}
BENCHMARK(BM_OpenPersonDirectory)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_SortPersonDirectoryByName(benchmark::State& state) {
    fill_persons();
    parm_ram[0] = mode_persons;
    ListDialog dialog(nullptr, 11);
    dialog.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        ListView_OnColumnClick(hWndList, 1);  // back to an order unlike the names'
        state.ResumeTiming();
        ListView_OnColumnClick(hWndList, 0);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_SortPersonDirectoryByName)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
