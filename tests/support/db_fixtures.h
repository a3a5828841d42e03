// Small databases built byte by byte for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace warden::test {

// A person record with a name and one key serial in both key fields.
std::vector<std::uint8_t> person_record(const std::string& name, std::uint64_t serial,
                                        std::uint8_t type = 0x01);
// A lock record with a number (model bits included), an appellation and the byte 42 option.
std::vector<std::uint8_t> lock_record(std::uint32_t number, const std::string& appellation,
                                      std::uint8_t model_byte = 0x12);

// Replaces the database in memory with these persons, locks and links {person word, lock word}.
void build_database(const std::vector<std::vector<std::uint8_t>>& persons,
                    const std::vector<std::vector<std::uint8_t>>& locks,
                    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& links);

// The bytes of a database file.
std::vector<std::uint8_t> file_bytes(std::uint32_t magic, std::uint32_t lg_affec,
                                     std::uint32_t lg_ser, std::uint32_t lg_lien,
                                     std::uint8_t save_count,
                                     const std::vector<std::uint8_t>& body);

}  // namespace warden::test
