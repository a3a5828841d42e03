/*
 * Implements the key command: it picks the reader port, opens the link in key mode and reads the
 * key's identity. It then either names the key and its holder, or reads the key's whole memory
 * into a file and describes the history layout found there. The dump goes through a temporary file
 * and a rename, so that a failed write leaves no partial file under the chosen name. Lines go to
 * standard output in code page 1252, converted from UTF-8 where the text is written here.
 */
#include "cli/key_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp1252.h"
#include "base/key_names.h"
#include "cli/database_read.h"
#include "keylink/com_port.h"
#include "keylink/key_memory.h"
#include "keylink/termios_port.h"
#include "transfer/history_key.h"
#include "transfer/key_info.h"

namespace warden::cli {

namespace {

constexpr int exit_failure = 1;
constexpr int exit_usage = 2;

// Writes the bytes unchanged, including any zero byte, followed by LF.
void print_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// Text written here in UTF-8, printed in the code page of every other line.
void print_utf8(const std::string& text) {
    print_line(cp1252_from_utf8(text));
}

// "COM1".."COM4": only that port is probed.
bool choose_port(const Arguments& args) {
    const auto found = args.options.find("--port");
    // Without --port the port opener is left as it is.
    if (found == args.options.end()) return true;
    const std::string& name = found->second;
    // Only exactly four characters, "COM" and a digit from 1 to 4, pass: "COM5", "com1" and
    // "COM10" are refused, and the command exits with status 2.
    if (name.size() != 4 || !name.starts_with("COM") || name[3] < '1' || name[3] > '4') {
        std::fprintf(stderr, "warden-cli: --port %s : COM1, COM2, COM3 ou COM4 attendu\n",
                     name.c_str());
        return false;
    }
    const int port = name[3] - '0';
    // The opener answers only for the chosen number: with --port COM3, a probe of port 1 gets
    // nullptr and port 3 gets the port opened on com_device(3).
    set_port_opener([port](int n) -> std::unique_ptr<SerialPort> {
        if (n != port) return nullptr;
        return TermiosPort::open(com_device(n));
    });
    return true;
}

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    // The width comes from digits: hex(0x1A2B, 8) gives "00001A2B".
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string lock_text(std::uint32_t lock) {
    std::string text;
    // Lock value 0x2000000C gives "serrure       12 Warden2   (valeur 536870924)": 12
    // right-aligned in 8 columns, a blank, then the 9-character model name.
    print_type_ser(text, lock);
    return "serrure " + text + " (valeur " + std::to_string(lock) + ")";
}

std::string verdict(bool ok) {
    return ok ? "bonne" : "FAUSSE";
}

// How the parts of a record feed the commands that decode them.
void print_commands(const hist_bank_report& bank, bool record, const std::string& file) {
    // A full-size record uses one fixed layout, and a bank uses the layout its lock value selects.
    // The printed --from offsets are the bank base plus the layout's start, so they address the
    // dumped file directly.
    const hist_layout& layout = record ? hist_full_size_layout() : hist_bank_layout(bank.lock);
    char header[16];
    std::snprintf(header, sizeof header, "%02X,%02X,%02X", bank.header[0], bank.header[1],
                  bank.header[2]);
    const std::string options =
        std::string(" --header ") + header + " --lock " + std::to_string(bank.lock);
    print_utf8("    warden-cli config " + file + " --from " +
               std::to_string(bank.base + layout.config_start) + options);
    print_utf8("    warden-cli events " + file + " --from " +
               std::to_string(bank.base + layout.history_start) + options +
               " --date \"JJ/MM/AAAA HH:MM\"");
}

void print_bank(const hist_bank_report& bank, bool record) {
    // A full-size record line is only indented; a bank line names its index (base divided by
    // hist_bank_size) and its byte address.
    std::string line = record ? "  "
                              : "  banque " + std::to_string(bank.base / hist_bank_size) +
                                    " (adresse " + std::to_string(bank.base) + ") : ";
    // An empty bank gets only "vide"; the early return skips the lock, the marker and the sums.
    if (bank.empty) return print_utf8(line + "vide");
    line += lock_text(bank.lock);
    if (bank.checksums_apply) line += ", marqueur " + hex(bank.marker, 8);
    // The marker's verdict is added only when the report says the marker was checked.
    if (bank.marker_checked) line += bank.marker == hist_bank_marker ? " bon" : " FAUX";
    if (bank.checksums_apply)
        line += ", somme configuration " + verdict(bank.config_sum_ok) + ", somme historique " +
                verdict(bank.history_sum_ok);
    else
        line += ", sans marqueur ni sommes de contrôle (serrure numérotée sous 10)";
    print_utf8(line);
}

void print_layout(std::span<const std::uint8_t> memory, const std::string& file) {
    const hist_key_report report = describe_history_key(memory);
    // When the announced full-size record does not fit in the memory read, only this warning is
    // printed and no layout is described.
    if (!report.fits) {
        print_utf8("Enregistrement pleine taille annoncé (octet 0 = 9) sur une clef de " +
                   std::to_string(memory.size()) + " octets : illisible");
        return;
    }
    print_utf8(report.full_size ? "Enregistrement pleine taille :" : "Banques de 2048 octets :");
    for (const hist_bank_report& bank : report.banks) {
        print_bank(bank, report.full_size);
        if (!bank.empty) print_commands(bank, report.full_size, file);
    }
}

// Writes the file whole or not at all.
bool write_dump(const std::string& name, std::span<const std::uint8_t> memory) {
    // The ".part" file is renamed over the target only after a successful close, so an existing
    // file of that name is never replaced by a partial one.
    const std::string part = name + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(memory.data()),
                  static_cast<std::streamsize>(memory.size()));
        // Closing before the check makes errors in flushing the buffered bytes show in the stream
        // state too.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(part, name, error);
    if (error) std::filesystem::remove(part, error);
    return !error;
}

int dump(const std::string& name) {
    // A size of 0 means the key's family byte has no 2048- or 8192-byte memory.
    const int size = hist_key_size(code_clef[0]);
    if (size == 0) {
        std::fprintf(stderr,
                     "warden-cli: la clef de famille %02X n'a pas de mémoire de 2048 ou "
                     "8192 octets\n",
                     code_clef[0]);
        return exit_failure;
    }
    // Only a return value of 2 counts as a read to the end; any other value fails the dump with
    // status 1.
    if (lec_ram_clef(silent_read, 0, size, nullptr) != 2) {
        std::fputs("warden-cli: la clef n'a pas pu être lue jusqu'au bout\n", stderr);
        return exit_failure;
    }
    // The bytes just read are the first size bytes of the global ram buffer.
    const std::span<const std::uint8_t> memory(ram, static_cast<std::size_t>(size));
    if (!write_dump(name, memory)) {
        std::fprintf(stderr, "warden-cli: %s : écriture impossible\n", name.c_str());
        return exit_failure;
    }
    print_utf8(std::to_string(size) + " octets écrits dans " + name);
    print_layout(memory, name);
    return 0;
}

void identify() {
    // The holder is named when the directory has a database that can be read as it is.
    load_database_read_only();
    // The load result above is ignored, so a missing or refused database does not stop
    // identification; the key is then shown without its holder.
    const KeyIdentity id = identify_key();
    print_line("Famille : " + id.family);
    print_line("N\xB0 Clef : " + id.serial);
    print_line("Type : " + id.type);
    // Empty assignment and state texts print no line.
    if (!id.affectation.empty()) print_line(id.affectation);
    if (!id.etat.empty()) print_line(id.etat);
}

}  // namespace

int run_key(const Arguments& args) {
    // The comma operator discards fputs's result, so --help always ends with status 0.
    if (args.help) return std::fputs(usage_key, stdout), 0;
    if (!args.positional.empty()) {
        std::fputs(usage_key, stderr);
        return exit_usage;
    }
    if (!choose_port(args)) return exit_usage;
    // A 0 from com_init or a -1 from lec_ident ends with status 1, which is the exit status the
    // usage text gives for a missing reader or key.
    if (com_init(nullptr, mode_key) == 0) return exit_failure;
    if (lec_ident(nullptr) == -1) return exit_failure;
    const auto found = args.options.find("--dump");
    // --dump replaces identification: only one of the two runs.
    if (found != args.options.end()) return dump(found->second);
    identify();
    return 0;
}

}  // namespace warden::cli
