/*
 * Saves and restores the simulated installation as a line-based text file. Writing emits the
 * header, the clock, then each key and lock followed by its non-blank memory rows, then the
 * reader, cable and end lines. Reading checks the header version, then parses the lines into a
 * Parsed holding area. Only after the cross-checks pass does it copy the result into the
 * installation, so a rejected file leaves the installation untouched.
 */
#include "sim/sim_file.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <vector>

#include "db/files.h"

namespace warden::sim {

namespace {

constexpr std::string_view header_word = "simulation-warden";
constexpr std::size_t row_bytes = 32;

// Fixed-width upper-case hex, filled from the last digit, so higher digits beyond the width are
// dropped; hex(0x1A, 4) is "001A".
std::string hex(std::uint64_t value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
    return text;
}

// The rows of a memory that are not all zero: a fresh memory costs no line at all.
void write_memory(std::ostringstream& out, const std::vector<std::uint8_t>& memory) {
    // Rows start at multiples of 32 and the last row is cut to what remains; each row address is
    // written as four hex digits.
    for (std::size_t at = 0; at < memory.size(); at += row_bytes) {
        const std::size_t end = std::min(memory.size(), at + row_bytes);
        bool blank = true;
        for (std::size_t i = at; i < end; ++i)
            blank = blank && memory[i] == 0;
        if (blank) continue;
        out << "memoire " << hex(at, 4) << ' ';
        for (std::size_t i = at; i < end; ++i)
            out << hex(memory[i], 2);
        out << '\n';
    }
}

// Splits on spaces, tabs and carriage returns, so a file with CRLF line ends reads the same; an
// empty word is never produced.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Accepts only a text that from_chars consumes whole, so "12x" fails, and so does a value too
// large for T (for example 300 for a uint8_t). An empty text is refused at the start.
template <typename T>
bool number(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

bool hex_bytes(std::string_view text, std::vector<std::uint8_t>& out) {
    // Two hex digits per byte, so a text of odd length fails; on a bad pair, out still holds the
    // bytes parsed before it.
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t b = 0;
        if (!number(text.substr(i, 2), b, 16)) return false;
        out.push_back(b);
    }
    return true;
}

bool serial_of(std::string_view text, std::array<std::uint8_t, 6>& serial) {
    std::uint64_t value = 0;
    if (text.size() != 12 || !number(text, value, 16)) return false;
    serial = serial_bytes(value);
    return true;
}

bool known_family(std::uint8_t family) {
    return family == 0x01 || family == 0x09 || family == 0x0A || family == 0x0C;
}

// The file's lines as they are read, before anything reaches the installation.
struct Parsed {
    std::int64_t clock = 0;
    bool has_clock = false;
    std::vector<std::shared_ptr<SimKey>> keys;
    std::vector<std::unique_ptr<SimLock>> locks;
    // Points into the memory of the last key or lock, so 'memoire' lines fill that one. Keys and
    // locks live on the heap behind their pointers, so the address stays valid while more are
    // pushed onto the vectors.
    std::vector<std::uint8_t>* memory = nullptr;  // of the last key or lock
    std::optional<std::array<std::uint8_t, 6>> on_reader;
    std::optional<std::uint32_t> cabled;
    bool ended = false;
};

bool parse_line(const std::vector<std::string_view>& w, Parsed& p) {
    if (p.ended) return false;  // nothing may follow the end line
    // The clock line is accepted once; a second one is refused like any unknown line, which fails
    // the file.
    if (w[0] == "horloge" && w.size() == 3 && !p.has_clock) {
        const auto clock = parse_clock(w[1], w[2]);
        if (!clock) return false;
        p.clock = *clock;
        p.has_clock = true;
        return true;
    }
    if (w[0] == "clef" && w.size() == 3) {
        std::uint8_t family = 0;
        std::array<std::uint8_t, 6> serial{};
        if (w[1].size() != 2 || !number(w[1], family, 16) || !known_family(family) ||
            !serial_of(w[2], serial))
            return false;
        p.keys.push_back(std::make_shared<SimKey>(family, serial));
        p.memory = &p.keys.back()->memory;
        return true;
    }
    // The lock value is eight hex digits; the counter after 'compteur' is decimal and must fit 16
    // bits, so 65536 is refused.
    if (w[0] == "serrure" && w.size() == 4 && w[2] == "compteur") {
        std::uint32_t value = 0;
        std::uint16_t minutes = 0;
        if (w[1].size() != 8 || !number(w[1], value, 16) || !number(w[3], minutes)) return false;
        p.locks.push_back(std::make_unique<SimLock>(value));
        p.locks.back()->minutes = minutes;
        // A lock's memory is kept whole: the rows the file leaves out are blank.
        std::fill(p.locks.back()->memory.begin(), p.locks.back()->memory.end(), 0);
        p.memory = &p.locks.back()->memory;
        return true;
    }
    if (w[0] == "memoire" && w.size() == 3 && p.memory) {
        std::uint16_t at = 0;
        std::vector<std::uint8_t> bytes;
        auto& memory = *p.memory;
        // The row must lie inside the memory: a 32-byte row at 00F0 needs a memory of at least
        // 0x110 bytes.
        if (w[1].size() != 4 || !number(w[1], at, 16) || !hex_bytes(w[2], bytes) || bytes.empty() ||
            bytes.size() > row_bytes || at + bytes.size() > memory.size())
            return false;
        std::copy(bytes.begin(), bytes.end(), memory.begin() + at);
        return true;
    }
    // Reader and cable lines are taken once each. Whether they name a listed key or lock is
    // checked only after all lines are read, so they may come before those lines.
    if (w[0] == "boitier" && w.size() == 2 && !p.cabled) {
        std::uint32_t value = 0;
        if (w[1].size() != 8 || !number(w[1], value, 16)) return false;
        p.cabled = value;
        return true;
    }
    if (w[0] == "lecteur" && w.size() == 2 && !p.on_reader) {
        std::array<std::uint8_t, 6> serial{};
        if (!serial_of(w[1], serial)) return false;
        p.on_reader = serial;
        return true;
    }
    if (w[0] == "fin" && w.size() == 1) {
        p.ended = true;
        return true;
    }
    return false;
}

// The version of the header line, or 0 when the first line is not one.
int header_version(std::string_view line) {
    // Needs exactly the header word and a decimal version; versions below 1 are refused, keeping 0
    // free to mean that the line is not a header.
    const auto w = words(line);
    int version = 0;
    if (w.size() != 2 || w[0] != header_word || !number(w[1], version) || version < 1) return 0;
    return version;
}

bool exists(const std::string& name) {
    return ::access(name.c_str(), F_OK) == 0;
}

}  // namespace

std::string clock_text(std::int64_t minutes) {
    using namespace std::chrono;
    // Division rounds toward the earlier day for negative minutes: minute -1 gives day -1
    // (31/12/1969) and in_day 1439, that is 23:59.
    const sys_days day{days{minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440}};
    const std::int64_t in_day = minutes - day.time_since_epoch().count() * 1440;
    const year_month_day date{day};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()),
                  static_cast<int>(in_day / 60), static_cast<int>(in_day % 60));
    return text;
}

std::optional<std::int64_t> parse_clock(std::string_view date, std::string_view time) {
    using namespace std::chrono;
    unsigned d = 0, m = 0, h = 0, mn = 0;
    int y = 0;
    if (date.size() != 10 || date[2] != '/' || date[5] != '/' || time.size() != 5 ||
        time[2] != ':' || !number(date.substr(0, 2), d) || !number(date.substr(3, 2), m) ||
        !number(date.substr(6, 4), y) || !number(time.substr(0, 2), h) ||
        !number(time.substr(3, 2), mn) || h > 23 || mn > 59)
        return std::nullopt;
    // ok() rejects dates such as 31/02 or day 00 that the digit checks let through. The result is
    // days since 1970-01-01 times 1440, plus the time, so 01/01/1970 00:01 gives 1.
    const year_month_day ymd{year{y}, month{m}, day{d}};
    if (!ymd.ok()) return std::nullopt;
    return static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * 1440 + h * 60 + mn;
}

std::string installation_text(const SimInstallation& installation) {
    std::ostringstream out;
    out << header_word << ' ' << sim_file_version << '\n';
    out << "horloge " << clock_text(installation.clock()) << '\n';
    // Each key and each lock is followed at once by its own memory rows, so on reading every
    // 'memoire' line attaches to the right owner.
    for (const auto& key : installation.keys()) {
        out << "clef " << hex(key->family(), 2) << ' ' << hex(serial_value(*key), 12) << '\n';
        write_memory(out, key->memory);
    }
    for (const auto& lock : installation.locks()) {
        out << "serrure " << hex(lock->number, 8) << " compteur " << lock->minutes << '\n';
        write_memory(out, lock->memory);
    }
    if (const auto& key = installation.on_reader())
        out << "lecteur " << hex(serial_value(*key), 12) << '\n';
    if (const SimLock* lock = installation.cabled())
        out << "boitier " << hex(lock->number, 8) << '\n';
    out << "fin\n";
    return out.str();
}

SimFile read_installation(std::string_view text, SimInstallation& into) {
    std::size_t at = 0;
    // A line ends at '\n' or at the end of the text; after a final line feed, at equals the size,
    // so no extra empty line is produced.
    auto next_line = [&](std::string_view& line) {
        if (at >= text.size()) return false;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string_view line;
    if (!next_line(line)) return SimFile::damaged;
    const int version = header_version(line);
    if (version == 0) return SimFile::damaged;
    if (version > sim_file_version) return SimFile::newer;

    Parsed parsed;
    while (next_line(line)) {
        const auto w = words(line);
        if (!w.empty() && !parse_line(w, parsed)) return SimFile::damaged;
    }
    // Both the end line and the clock are required, so a file cut off before 'fin' is damaged.
    if (!parsed.ended || !parsed.has_clock) return SimFile::damaged;

    std::shared_ptr<SimKey> on_reader;
    if (parsed.on_reader) {
        // The reader's serial is compared with the six rom bytes that follow rom[0] of each key.
        for (const auto& key : parsed.keys)
            if (std::equal(parsed.on_reader->begin(), parsed.on_reader->end(),
                           key->rom.begin() + 1))
                on_reader = key;
        if (!on_reader) return SimFile::damaged;
    }
    // Two keys of one serial would be one key to the program: the file was not written so.
    std::vector<std::uint64_t> serials;
    for (const auto& key : parsed.keys)
        serials.push_back(serial_value(*key));
    // Sorting brings equal serials side by side, so adjacent_find finds any duplicate. Lock values
    // get the same check, and their sorted list then serves binary_search for the cabled lock.
    std::sort(serials.begin(), serials.end());
    if (std::adjacent_find(serials.begin(), serials.end()) != serials.end())
        return SimFile::damaged;
    std::vector<std::uint32_t> values;
    for (const auto& lock : parsed.locks)
        values.push_back(lock->number);
    std::sort(values.begin(), values.end());
    if (std::adjacent_find(values.begin(), values.end()) != values.end()) return SimFile::damaged;
    if (parsed.cabled && !std::binary_search(values.begin(), values.end(), *parsed.cabled))
        return SimFile::damaged;

    // The installation is touched only here, after every check has passed, so a damaged file never
    // leaves it half filled.
    into.set_clock(parsed.clock);
    for (const auto& key : parsed.keys)
        into.add_key(key);
    for (auto& lock : parsed.locks)
        into.add_lock(std::move(lock));
    if (on_reader) into.place(on_reader);
    if (parsed.cabled) into.cable(into.find_lock(*parsed.cabled));
    return SimFile::read;
}

SimLoad load_installation(SimInstallation& into) {
    // Far more than any installation a person would describe by hand.
    const DataFile file = read_data_file(sim_file_name, 16 << 20);
    if (file.status == DataFile::Status::absent) return {SimFile::absent, {}};
    if (file.status != DataFile::Status::read) return {SimFile::unreadable, {}};

    const std::string name = existing_spelling(sim_file_name);
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                file.bytes.size());
    const SimFile status = read_installation(text, into);
    if (status != SimFile::damaged) return {status, {}};
    std::string aside = name + ".endommage";
    // The first free name is used: when name.endommage is taken, .endommage.2 is tried, then .3,
    // and so on.
    for (int n = 2; exists(aside); ++n)
        aside = name + ".endommage." + std::to_string(n);
    // When the rename fails, the damaged file stays where it is, and the result carries no aside
    // name.
    if (std::rename(name.c_str(), aside.c_str()) != 0) return {SimFile::unreadable, {}};
    return {SimFile::damaged, aside};
}

bool save_installation(const SimInstallation& installation) {
    const std::string text = installation_text(installation);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return write_file_atomically(sim_file_name, {std::span(bytes, text.size())});
}

}  // namespace warden::sim
