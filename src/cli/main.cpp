// warden-cli: prints the lines of the locks, the persons, of configurations and event histories
// read back from locks, and of history files, exactly as the program builds them (code page
// 1252, one line per record ended by LF), and a lock's authorization image. It works in the
// current directory and writes nothing there but the files its options name.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_operator.h"
#include "cli/database_read.h"
#include "cli/key_command.h"
#include "cli/options.h"
#include "db/records.h"
#include "keylink/key_memory.h"
#include "lists/list_lines.h"
#include "lists/list_modes.h"
#include "present/config_lines.h"
#include "present/hist_file.h"
#include "present/hist_lines.h"
#include "present/readback.h"
#include "present/record_lines.h"
#include "transfer/lock_image.h"

namespace warden::cli {

namespace {

// Exit statuses: 1 when the work failed, 2 when the command line was wrong, 0 on success.
constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

// Printed on standard output for --help, and on standard error with status 2 for a missing or
// unknown command.
constexpr const char* usage_main =
    "Usage : warden-cli COMMANDE [OPTIONS]\n"
    "Affiche les lignes de la base warden2.gst du répertoire courant, ou d'une image lue\n"
    "dans une serrure, telles que le programme les construit (code page 1252).\n"
    "\n"
    "Commandes :\n"
    "  locks     une ligne par serrure\n"
    "  persons   une ligne par personne\n"
    "  events    les événements d'un historique, le plus récent d'abord\n"
    "  config    les paires de clefs d'une configuration\n"
    "  key       la clef posée sur le lecteur, ou toute sa mémoire dans un fichier\n"
    "  image     l'image d'habilitation d'une serrure, telle que la clef mémoire la porte\n"
    "  archive   l'en-tête et les lignes d'un fichier historique (.hst)\n"
    "\n"
    "warden-cli COMMANDE --help décrit chaque commande.\n";

constexpr const char* usage_locks =
    "Usage : warden-cli locks [--flags HEX] [--person N]\n"
    "Une ligne par serrure de warden2.gst, dans l'ordre des fiches.\n"
    "  --flags HEX   colonnes (7F par défaut) : 02 appellation, 80 habilitation de la\n"
    "                personne courante, 01 numéro et type, 08 secteur, 10 code,\n"
    "                20 capacité, 40 mise à jour\n"
    "  --person N    la personne courante (index de fiche, à partir de 0)\n";

constexpr const char* usage_persons =
    "Usage : warden-cli persons [--flags HEX] [--lock N]\n"
    "Une ligne par personne de warden2.gst, dans l'ordre des fiches.\n"
    "  --flags HEX   colonnes (1F par défaut) : le nom toujours, 20 habilitation sur la\n"
    "                serrure courante, 02 matricule, 04 groupe, 08 clefs, 8000 date du jour\n"
    "  --lock N      la serrure courante (index de fiche, à partir de 0)\n";

constexpr const char* usage_events =
    "Usage : warden-cli events FICHIER --header B0,B1,B2 --lock NUMERO --date \"JJ/MM/AAAA "
    "HH:MM\" [--from N] [--hst HISTORIQUE]\n"
    "Les événements d'un historique, le plus récent d'abord, précédés de la ligne\n"
    "d'avertissement quand la source le demande. Les porteurs des clefs sont cherchés\n"
    "dans warden2.gst quand le répertoire en a un.\n"
    "  FICHIER       l'image de l'historique (octets 0 et 1 : la position d'écriture)\n"
    "  --from N      l'image commence à l'octet N du fichier (0 par défaut), par exemple\n"
    "                dans la mémoire d'une clef lue par warden-cli key --dump\n"
    "  --header      les octets 0, 2 et 3 de la source, en hexadécimal\n"
    "  --lock        la valeur 32 bits de la serrure, en décimal\n"
    "  --date        la date et l'heure du relevé\n"
    "  --hst         enregistre aussi les événements dans ce fichier historique, comme\n"
    "                \"&ENREGISTRER\" : l'extension devient .hst\n";

constexpr const char* usage_archive =
    "Usage : warden-cli archive FICHIER\n"
    "L'en-tête d'un fichier historique (.hst) sur la première ligne, puis ses lignes,\n"
    "telles que la fenêtre Archive les montre.\n";

constexpr const char* usage_config =
    "Usage : warden-cli config FICHIER --header B0,B1,B2 --lock NUMERO [--from N]\n"
    "Les paires de clefs d'une configuration, la paire 0 d'abord, 400 au plus.\n"
    "  FICHIER       l'image de la configuration\n"
    "  --from N      l'image commence à l'octet N du fichier (0 par défaut)\n"
    "  --header      les octets 0, 2 et 3 de la source, en hexadécimal\n"
    "  --lock        la valeur 32 bits de la serrure, en décimal\n";

constexpr const char* usage_image =
    "Usage : warden-cli image N [--out FICHIER]\n"
    "Les 8192 octets de l'image d'habilitation de la serrure N (index de fiche, à partir\n"
    "de 0) de warden2.gst, avec à l'octet 4188 la somme de contrôle de la clef mémoire.\n"
    "Une serrure dont l'image laisserait des personnes de côté est refusée.\n"
    "  --out FICHIER  l'image dans ce fichier au lieu de la sortie standard\n";

// Always returns exit_usage, so a handler can return its result directly.
int usage_error(const char* usage) {
    std::fputs(usage, stderr);
    return exit_usage;
}

// Writes the bytes unchanged, so the lines keep code page 1252 exactly as built; fwrite also keeps
// any zero byte that puts would stop at.
void print_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

int finish() {
    // Individual writes are not checked; the flush and the stream's error flag catch any output
    // error once at the end, so a full disk or a closed pipe still gives status 1.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("warden-cli: écriture impossible sur la sortie standard\n", stderr);
        return exit_failure;
    }
    return 0;
}

// The database the lines are read from; the lists of records need one.
bool load_database(bool required) {
    // An absent file is acceptable only when the caller can do without records. A refused file
    // always fails, with its message already printed by the loader.
    switch (load_database_read_only()) {
        case database_state::loaded:
            return true;
        case database_state::absent:
            if (required)
                std::fputs("warden-cli: pas de fichier warden2.gst dans le répertoire courant\n",
                           stderr);
            return !required;
        case database_state::refused:
            return false;
    }
    // Reached only for a value outside the enumeration; it keeps every path returning a value.
    return false;
}

// The current record of the marker column (0 when not given): an index that must name a record.
bool current_of(const Arguments& args, const char* option, std::size_t count,
                std::uint16_t& current) {
    // current is set to 0 before the lookup, so without the option record 0 is the current one.
    current = 0;
    const auto found = args.options.find(option);
    if (found == args.options.end()) return true;
    std::uint32_t index;
    if (!parse_decimal(option, found->second, index)) return false;
    // With 5 records, indexes 0 to 4 are accepted, and --person 5 prints "pas de fiche de ce
    // numéro (5 en tout)" and gives status 2.
    if (index >= count) {
        std::fprintf(stderr, "warden-cli: %s %s : pas de fiche de ce numéro (%zu en tout)\n",
                     option, found->second.c_str(), count);
        return false;
    }
    current = static_cast<std::uint16_t>(index);
    return true;
}

bool flags_of(const Arguments& args, std::uint16_t& flags) {
    const auto found = args.options.find("--flags");
    // A missing --flags keeps the caller's default; a given one must parse as a 16-bit hexadecimal
    // value, or the command ends with status 2.
    return found == args.options.end() || parse_hex16("--flags", found->second, flags);
}

int run_locks(const Arguments& args) {
    if (args.help) return std::fputs(usage_locks, stdout), 0;
    if (!args.positional.empty()) return usage_error(usage_locks);
    // The default 0x7F leaves out the 0x80 column, the current person's authorization.
    std::uint16_t flags = 0x7F;
    if (!flags_of(args, flags)) return exit_usage;
    // The flags are checked before the database is loaded, so a bad flag gives status 2 without
    // reading the file; the --person check after it needs the loaded count of persons.
    if (!load_database(true)) return exit_failure;
    std::uint16_t person;
    if (!current_of(args, "--person", nb_affec(), person)) return exit_usage;
    std::string text;
    // text is reused for every lock, and a lock for which print_appel_ser returns false gets no
    // line.
    for (std::size_t i = 0; i < nb_ser(); ++i)
        if (print_appel_ser(text, nullptr, static_cast<std::uint16_t>(i), flags, person))
            print_line(text);
    return finish();
}

int run_persons(const Arguments& args) {
    if (args.help) return std::fputs(usage_persons, stdout), 0;
    if (!args.positional.empty()) return usage_error(usage_persons);
    std::uint16_t flags = 0x1F;
    if (!flags_of(args, flags)) return exit_usage;
    if (flags == 0) {
        // Flags 0 ask for the binary entry of a lock image, not a line.
        std::fputs("warden-cli: --flags 0 : au moins une colonne est nécessaire\n", stderr);
        return exit_usage;
    }
    if (!load_database(true)) return exit_failure;
    std::uint16_t lock;
    if (!current_of(args, "--lock", nb_ser(), lock)) return exit_usage;
    std::string text;
    // Only a result of 1 from print_affec prints the person's line.
    for (std::size_t i = 0; i < nb_affec(); ++i)
        if (print_affec(text, nullptr, static_cast<std::uint16_t>(i), flags, lock) == 1)
            print_line(text);
    return finish();
}

// An image read back, as ram would hold it (zero past the file's end), with what was read with it.
struct ReadBack {
    std::vector<std::uint8_t> image;
    readback_context rb;
};

// The positional file and the required options are checked first, and only then are the values
// parsed. Every failure returns false, and the callers turn all of them into status 2, an
// unreadable file included.
bool load_image(const Arguments& args, const char* usage, ReadBack& out) {
    if (args.positional.size() != 1 || !args.options.contains("--header") ||
        !args.options.contains("--lock")) {
        usage_error(usage);
        return false;
    }
    if (!parse_header(args.options.at("--header"), out.rb.header) ||
        !parse_decimal("--lock", args.options.at("--lock"), out.rb.lock))
        return false;
    std::uint32_t from = 0;
    if (args.options.contains("--from") &&
        !parse_decimal("--from", args.options.at("--from"), from))
        return false;
    const std::string& name = args.positional[0];
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    if (!in.is_open()) {
        std::fprintf(stderr, "warden-cli: %s : lecture impossible\n", name.c_str());
        return false;
    }
    // Opened at the end, tellg gives the file's size. An offset equal to the size is accepted and
    // yields an image of all zeros.
    if (static_cast<std::streamoff>(in.tellg()) < static_cast<std::streamoff>(from)) {
        std::fprintf(stderr, "warden-cli: --from %u : au-delà de la fin de %s\n", from,
                     name.c_str());
        return false;
    }
    in.seekg(from);
    // One byte more than ram_size is requested, so that a source longer than any read-back image
    // can be detected; a shorter source leaves zeros past its end.
    out.image.assign(ram_size + 1, 0);
    in.read(reinterpret_cast<char*>(out.image.data()),
            static_cast<std::streamsize>(out.image.size()));
    // A short read sets eof and fail but not bad, so only a real read error stops here.
    if (in.bad()) {
        std::fprintf(stderr, "warden-cli: %s : lecture impossible\n", name.c_str());
        return false;
    }
    // A count of ram_size + 1 means bytes remain past a full image, so the file is refused.
    if (static_cast<std::size_t>(in.gcount()) > ram_size) {
        std::fprintf(stderr, "warden-cli: %s : plus de %zu octets, ce n'est pas une image lue\n",
                     name.c_str(), ram_size);
        return false;
    }
    // Drops the probe byte, which is still zero whenever this point is reached.
    out.image.resize(ram_size);
    return true;
}

// Saves the events as the events window's "&ENREGISTRER" does, under the name it would give.
bool save_history(const std::string& chosen, const ReadBack& read,
                  const std::vector<readback_line>& lines) {
    hist_file history;
    // The file's caption is the caption the events list gives for this lock.
    history.caption = list_caption(*list_mode(mode_events), 0, read.rb.lock);
    for (const readback_line& line : lines)
        history.lines.push_back(line.text);
    // hst_name gives the chosen name the .hst extension; that final name is the one shown in any
    // error.
    const std::string name = hst_name(chosen);
    const hist_write written = write_hist_file(name, history);
    if (written == hist_write::done) return true;
    std::fprintf(
        stderr, "warden-cli: %s : %s\n", name.c_str(),
        written == hist_write::not_created ? "création impossible" : "écriture impossible");
    return false;
}

int run_events(const Arguments& args) {
    if (args.help) return std::fputs(usage_events, stdout), 0;
    // Without --date, only the usage text is printed, before any file is read.
    if (!args.options.contains("--date")) return usage_error(usage_events);
    ReadBack read;
    if (!load_image(args, usage_events, read)) return exit_usage;
    if (!parse_collection_date(args.options.at("--date"), read.rb.collected)) return exit_usage;
    // The database is optional here: without warden2.gst the events still print, without the
    // holders' names.
    if (!load_database(false)) return exit_failure;
    const std::vector<readback_line> lines = event_lines(read.image, read.rb);
    const auto hst = args.options.find("--hst");
    // The history file is written before anything is printed, so a failure to write it ends with
    // status 1 and prints no lines.
    if (hst != args.options.end() && !save_history(hst->second, read, lines)) return exit_failure;
    for (const readback_line& line : lines)
        print_line(line.text);
    return finish();
}

int run_archive(const Arguments& args) {
    if (args.help) return std::fputs(usage_archive, stdout), 0;
    if (args.positional.size() != 1) return usage_error(usage_archive);
    const std::string& name = args.positional[0];
    hist_file history;
    // A file that cannot be opened or lacks the history mark ends with status 2.
    switch (read_hist_file(name, history)) {
        case hist_read::done:
            break;
        case hist_read::not_opened:
            std::fprintf(stderr, "warden-cli: %s : lecture impossible\n", name.c_str());
            return exit_usage;
        case hist_read::not_history:
            std::fprintf(stderr, "warden-cli: %s : pas un fichier historique (marque absente)\n",
                         name.c_str());
            return exit_usage;
    }
    // The caption comes first, then the lines in the order the file holds them.
    print_line(history.caption);
    for (const std::string& line : history.lines)
        print_line(line);
    return finish();
}

int run_config(const Arguments& args) {
    if (args.help) return std::fputs(usage_config, stdout), 0;
    ReadBack read;
    if (!load_image(args, usage_config, read)) return exit_usage;
    if (!load_database(false)) return exit_failure;
    for (const readback_line& line : config_lines(read.image, read.rb))
        print_line(line.text);
    return finish();
}

// The image written whole, or nothing: a file that could not be written completely is removed.
bool write_image(const std::vector<std::uint8_t>& image, const std::string* out) {
    // Without --out the image goes to standard output, which is flushed but never closed.
    std::FILE* f = out ? std::fopen(out->c_str(), "wb") : stdout;
    bool written = f && std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // The result of the close or flush counts as well, because buffered bytes may fail only then;
    // written stays false after a short fwrite.
    if (f) written = (out ? std::fclose(f) : std::fflush(f)) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "warden-cli: %s : écriture impossible\n",
                     out ? out->c_str() : "sortie standard");
        // Only a named file is removed; bytes already sent to standard output cannot be taken
        // back.
        if (out) std::remove(out->c_str());
    }
    return written;
}

int run_image(const Arguments& args) {
    if (args.help) return std::fputs(usage_image, stdout), 0;
    if (args.positional.size() != 1) return usage_error(usage_image);
    std::uint32_t index;
    if (!parse_decimal("N", args.positional[0], index)) return exit_usage;
    if (!load_database(true)) return exit_failure;
    if (index >= nb_ser()) {
        std::fprintf(stderr, "warden-cli: %u : pas de serrure de ce numéro (%zu en tout)\n", index,
                     nb_ser());
        return exit_usage;
    }
    const auto lock = static_cast<std::uint16_t>(index);
    // A lock that verif_image refuses ends with status 1, before any image is built.
    if (!verif_image(nullptr, lock)) return exit_failure;
    // The image starts as ram_size zero bytes and gen_ram_config fills it. The checksum byte is
    // set last, so its value is computed from the generated contents.
    std::vector<std::uint8_t> image(ram_size, 0);
    gen_ram_config(image, lock);
    image[lock_image::checksum] = image_checksum(image);
    const auto out = args.options.find("--out");
    return write_image(image, out == args.options.end() ? nullptr : &out->second) ? 0
                                                                                  : exit_failure;
}

// One subcommand: its name, the options that split_arguments is allowed to accept for it, and its
// handler.
struct Command {
    const char* name;
    std::vector<std::string> options;
    int (*run)(const Arguments&);
};

int run(int argc, char** argv) {
    // Each command lists its own options; split_arguments gets that list and the arguments from
    // argv[2] on.
    const Command commands[] = {
        {"locks", {"--flags", "--person"}, run_locks},
        {"persons", {"--flags", "--lock"}, run_persons},
        {"events", {"--header", "--lock", "--date", "--from", "--hst"}, run_events},
        {"config", {"--header", "--lock", "--from"}, run_config},
        {"key", {"--port", "--dump"}, run_key},
        {"image", {"--out"}, run_image},
        {"archive", {}, run_archive},
    };
    if (argc < 2) return usage_error(usage_main);
    const std::string name = argv[1];
    // --help or -h in place of a command prints the main usage with status 0; a command's own
    // --help is left to its handler.
    if (name == "--help" || name == "-h") return std::fputs(usage_main, stdout), 0;
    for (const Command& command : commands) {
        if (name != command.name) continue;
        Arguments args;
        if (!split_arguments(argc, argv, 2, command.options, args)) return exit_usage;
        return command.run(args);
    }
    // A name that matches no entry is reported, and the main usage follows with status 2.
    std::fprintf(stderr, "warden-cli: commande inconnue : %s\n", name.c_str());
    return usage_error(usage_main);
}

}  // namespace

}  // namespace warden::cli

int main(int argc, char** argv) {
    warden::cli::CliOperator cli_operator;
    // Installed before run, so every message from the core goes to standard error and every
    // question is answered no. It is reset to the silent default before the local operator goes
    // out of scope.
    warden::install_operator(&cli_operator);
    const int status = warden::cli::run(argc, argv);
    warden::install_operator(nullptr);
    return status;
}
