// Printing at full size: the person directory of a full database (32 767 persons) and a full
// event history (443 events), laid out in pages and printed into a PDF file. The directory must
// print in under 3 s, with memory that grows with nothing but the page being drawn: compare the
// peak resident size after the small and the full directory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QPrinter>
#include <cstdio>
#include <numeric>
#include <vector>

#include "base/bytes.h"
#include "db/database.h"
#include "db/records.h"
#include "gui/printer.h"
#include "lists/list_modes.h"
#include "lists/list_print.h"
#include "present/listing.h"

namespace {

using namespace warden;

constexpr int full_directory = 32767;

void fill_persons(int persons) {
    reset_database();
    alloc_m(block_slack);
    std::vector<std::uint8_t> r(affec_rec::size, 0);
    for (int i = 0; i < persons; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "NOM %05d", (i * 7919) % persons);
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

print_source directory_source(int persons) {
    print_source s;
    s.mode = mode_persons;
    s.pids.resize(static_cast<std::size_t>(persons));
    std::iota(s.pids.rbegin(), s.pids.rend(), 0);  // an order unlike the records'
    s.today.day = 7;
    s.today.month = 3;
    s.today.year = 2013;
    return s;
}

// A full-size record's long ring, wrapped: 443 key events.
std::vector<std::uint8_t> full_history() {
    std::vector<std::uint8_t> image(8192, 0);
    const int address = 0x1060 + 2 + 9 * 100;
    image[0] = static_cast<std::uint8_t>(0x80 | (address >> 8));
    image[1] = static_cast<std::uint8_t>(address);
    for (int j = 0; j < 443; ++j) {
        std::uint8_t* e = image.data() + 2 + 9 * j;
        put_u16(e, static_cast<std::uint16_t>(7 * j));
        e[2] = 0x01;
        put_u32(e + 3, static_cast<std::uint32_t>(j % 50));
    }
    return image;
}

double peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Counts what a printer would draw, without drawing: the paging alone.
class CountingDevice final : public listing_device {
public:
    std::size_t texts = 0;
    void new_page() override {}
    void title_text(int, int, std::string_view) override { ++texts; }
    void body_text(int, int, std::string_view) override { ++texts; }
    void rule(int, int, int) override {}
};

unsigned print_pdf(const listing& l) {
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QStringLiteral("/tmp/warden-bench-print.pdf"));
    return print_on(device, l);
}

void BM_LayOutPersonDirectory(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    fill_persons(persons);
    const print_source source = directory_source(persons);
    for (auto _ : state) {
        CountingDevice device;
        // 10-point lines on an A4 page at 1200 dpi.
        benchmark::DoNotOptimize(print_listing(list_listing(source), {197, 100, 13200}, device));
    }
    state.counters["peak_MB"] = peak_megabytes();
}

void BM_PrintPersonDirectoryToPdf(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    fill_persons(persons);
    const print_source source = directory_source(persons);
    unsigned pages = 0;
    for (auto _ : state)
        pages = print_pdf(list_listing(source));
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak_megabytes();
}

void BM_PrintEventHistoryToPdf(benchmark::State& state) {
    fill_persons(50);
    const std::vector<std::uint8_t> image = full_history();
    print_source source;
    source.mode = mode_events;
    source.caption = " Evenements     1234 Warden2  ";
    source.image = image;
    source.rb.header[0] = 9;
    source.rb.header[1] = 0x08;
    source.rb.lock = 0x20000000 + 1234;
    source.rb.collected.day = 7;
    source.rb.collected.month = 3;
    source.rb.collected.year = 2013;
    source.pids.resize(443);
    std::iota(source.pids.begin(), source.pids.end(), 1);
    unsigned pages = 0;
    for (auto _ : state)
        pages = print_pdf(list_listing(source));
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peak_megabytes();
}

// The small directory first: the peak after it is the base the full one is compared with.
BENCHMARK(BM_LayOutPersonDirectory)->Arg(1000)->Arg(full_directory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintEventHistoryToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPersonDirectoryToPdf)
    ->Arg(1000)
    ->Arg(full_directory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
