// The rows and captions of the list modes, built by the record line builders.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lists/list_modes.h"
#include "lists/pinfo.h"

namespace warden {

// A row of that line and column stops, carrying that pid.
PINFO make_row(std::string_view text, std::span<const std::uint8_t> stops, std::int16_t pid);

// Row of record `index` of the mode's table, its pid being the index, its marker column read
// against the current record; false past the last record.
bool build_row(const ListMode& mode, std::uint16_t index, std::uint16_t current, PINFO& row);

// The caption of a mode: its text and the line that follows it (the current lock or person, or
// the lock `read_lock`, the lock value of the data read from a key).
std::string list_caption(const ListMode& mode, std::uint16_t current, std::uint32_t read_lock);

}  // namespace warden
