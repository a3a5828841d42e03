/*
 * Builds the printed listing of each list mode that prints: a title line (mostly dated), a column
 * header, a document name and a row source. Every row source is a closure that fills one row per
 * call and returns false once rows run out. rows_of_pids walks the record order the window shows
 * and asks a line builder for each record. rows_of_lines hands out a fixed vector of strings.
 * Closures from rows_of_pids keep a reference to the print_source. Mode 1 instead decodes the
 * whole history once and indexes the decoded lines by pid.
 */
#include "lists/list_print.h"

#include <memory>
#include <string_view>

#include "base/cp1252.h"
#include "db/evol.h"
#include "lists/list_modes.h"
#include "present/config_lines.h"
#include "present/hist_lines.h"
#include "present/record_lines.h"
#include "base/text_columns.h"

namespace warden {

namespace {

// The document name keeps at most this many characters of the caption. A shorter caption is kept
// whole, since substr clamps its length.
constexpr std::size_t doc_name_length = 30;

constexpr auto config_header =
    "     Nom Prenom        N° Clef1   Type         N° clef2    Type "_cp;
constexpr auto events_header =
    "     Nom Prenom        N° Clef1   Type         Date             N° d'ordre "_cp;
constexpr auto persons_header =
    "     Nom Prenom      Matricule   Groupe   Type et N° Clef1   Type et N° clef2"_cp;
constexpr auto locks_header =
    "      Appelation         N°   Type      Secteur    Code   Capacité    Mise à Jour"_cp;
constexpr auto habil_person_header =
    "            Appelation         N°   Type      Secteur    Code   Capacité    Mise à Jour"_cp;
constexpr auto habil_lock_header =
    "     Nom Prenom   Habil  Matricule   Groupe   Type et N° Clef1   Type et N° clef2"_cp;

// Rows of the directories and authorization lists.
constexpr std::uint16_t persons_flags = 0x1F;
constexpr std::uint16_t locks_flags = 0x7F;
constexpr std::uint16_t habil_person_flags = 0xFF;
constexpr std::uint16_t habil_lock_flags = 0x3F;
// The current record in the titles of modes 4 and 5: the name; appellation, number and model.
constexpr std::uint16_t title_person_flags = 0x01;
constexpr std::uint16_t title_lock_flags = 0x07;

// "%2d/%2d/%4d"
std::string day_month_year(const date_time& d) {
    std::string text;
    append_decimal_right(text, d.day, 2);
    text += '/';
    append_decimal_right(text, d.month, 2);
    text += '/';
    append_decimal_right(text, static_cast<std::uint32_t>(d.year), 4);
    return text;
}

// The date sits between two fixed pieces. A caption "Lock" gives "Lock   " + day_month_year(today)
// + "    Page : ".
std::string dated(std::string_view before, const date_time& today, std::string_view after) {
    return std::string(before) + day_month_year(today) + std::string(after);
}

// Rows that are the lines of the shown records, built one at a time.
template <typename Build>
std::function<bool(std::string&)> rows_of_pids(const print_source& s, Build build) {
    // The builder is captured by value and the source by reference. r is a cursor kept across
    // calls, so each call resumes after the last pid it consumed. Negative pids and pids the
    // builder rejects are skipped within the same call, so false means only that the list is
    // exhausted. With pids {3, -1, 5}: the first call builds 3, the second skips -1 and builds 5,
    // and the third returns false.
    return [&s, build, r = std::size_t{0}](std::string& row) mutable {
        while (r < s.pids.size()) {
            const int pid = s.pids[r++];
            if (pid >= 0 && build(row, static_cast<std::uint16_t>(pid))) return true;
        }
        return false;
    };
}

std::function<bool(std::string&)> rows_of_lines(std::vector<std::string> lines) {
    // The lines are moved into the closure, and each call copies the next one out. An empty vector
    // gives no rows at all.
    return [lines = std::move(lines), r = std::size_t{0}](std::string& row) mutable {
        if (r >= lines.size()) return false;
        row = lines[r++];
        return true;
    };
}

// The change log's pieces as the list box shows them, without their line end.
std::vector<std::string> change_log_rows() {
    std::vector<std::string> pieces;
    // When the log cannot be read, any pieces already gathered are dropped and the listing has no
    // rows.
    if (!read_evol(pieces)) return {};
    for (std::string& piece : pieces)
        if (!piece.empty() && piece.back() == '\n') piece.pop_back();
    return pieces;
}

// Mode 1: line i is the row of pid i + 1, whatever order the rows are shown in.
std::function<bool(std::string&)> event_rows(const print_source& s) {
    // The decoded lines sit behind a shared_ptr, so every copy of the std::function shares one
    // vector. The history is decoded once, when the listing is built, not once per row.
    auto lines = std::make_shared<std::vector<readback_line>>(event_lines(s.image, s.rb));
    return rows_of_pids(s, [lines](std::string& row, std::uint16_t pid) {
        // pid p maps to index p - 1, so pid 1 is the first decoded line. Pid 0, or a pid past the
        // decoded lines, has no line and is skipped.
        if (pid == 0 || pid > lines->size()) return false;
        row = (*lines)[pid - 1u].text;
        return true;
    });
}

}  // namespace

bool mode_prints(int mode) {
    return (mode >= mode_key_config && mode <= mode_habil_lock) || mode == mode_change_log ||
           mode == mode_archive;
}

listing list_listing(const print_source& s) {
    listing l;
    const std::string caption_doc(std::string_view(s.caption).substr(0, doc_name_length));
    // A mode that does not print reaches default. The listing then keeps its empty next_row and
    // its default title and header.
    switch (s.mode) {
        case mode_key_config:
            l.title = dated(s.caption + "   ", s.today, "    Page : ");
            l.header = config_header;
            l.doc_name = caption_doc;
            // The pid is passed as the pair number. No stops are requested, because the print uses
            // only the text.
            l.next_row = rows_of_pids(s, [&s](std::string& row, std::uint16_t pid) {
                return print_config(row, nullptr, pid, s.image, s.rb) == 1;
            });
            break;
        case mode_events:
            l.title = dated(s.caption + "   ", s.today, "    Page : ");
            l.header = events_header;
            l.doc_name = caption_doc;
            l.next_row = event_rows(s);
            break;
        case mode_persons:
            l.title = dated("           Répertoire des clefs      "_cp, s.today, "    Page : ");
            l.header = persons_header;
            l.doc_name = "Répertoire des clefs"_cp;
            l.next_row = rows_of_pids(s, [](std::string& row, std::uint16_t pid) {
                return print_affec(row, nullptr, pid, persons_flags, 0) == 1;
            });
            break;
        case mode_locks:
            l.title = dated("           Répertoire des Serrures      "_cp, s.today, "    Page : ");
            l.header = locks_header;
            l.doc_name = "Répertoire des Serrures "_cp;
            l.next_row = rows_of_pids(s, [](std::string& row, std::uint16_t pid) {
                return print_appel_ser(row, nullptr, pid, locks_flags, 0) == 1;
            });
            break;
        case mode_habil_person: {
            std::string person;
            // The title names the current person, built once when the listing is made. The rows
            // below are the locks, built with s.current as their last argument.
            print_affec(person, nullptr, s.current, title_person_flags, s.current);
            l.title = dated(" Habilitation Personne : " + person + "    ", s.today, "    Page : ");
            l.header = habil_person_header;
            l.doc_name = "Habilitation Personne ";
            // s is captured by reference, so s.current is read again for every row.
            l.next_row = rows_of_pids(s, [&s](std::string& row, std::uint16_t pid) {
                return print_appel_ser(row, nullptr, pid, habil_person_flags, s.current) == 1;
            });
            break;
        }
        case mode_habil_lock: {
            std::string lock;
            // The lock in the title comes from s.current, with the narrower title flags.
            print_appel_ser(lock, nullptr, s.current, title_lock_flags, s.current);
            l.title = dated(" Habilitation Serrure: " + lock + " ", s.today, "  Page : ");
            l.header = habil_lock_header;
            l.doc_name = "Habilitation Serrure ";
            l.next_row = rows_of_pids(s, [&s](std::string& row, std::uint16_t pid) {
                return print_affec(row, nullptr, pid, habil_lock_flags, s.current) == 1;
            });
            break;
        }
        case mode_change_log:
            // The change log has no column header, and its title carries no date.
            l.title = "         Evolution des affectation Clés "_cp;
            l.doc_name = "Evolution des affectation Clés "_cp;
            l.next_row = rows_of_lines(change_log_rows());
            break;
        case mode_archive:
            // This title has no date either. rows_of_lines takes s.box by value, so the listing
            // holds its own copy of the box entries.
            l.title = s.caption + "   Page : ";
            l.header = events_header;
            l.doc_name = caption_doc;
            l.next_row = rows_of_lines(s.box);
            break;
        default:
            break;
    }
    return l;
}

}  // namespace warden
