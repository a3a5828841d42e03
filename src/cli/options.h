// The command line's words: options with their values, and the numbers, bytes and dates they
// hold. Every parser says what it refused on the standard error stream and returns false.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "present/dates.h"

namespace warden::cli {

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;  // "--flags" -> "7F"
    bool help = false;
};

// Splits the words after the command; `known` lists the options that take a value. False on an
// unknown option, an option without its value, or one given twice.
bool split_arguments(int argc, char** argv, int first, const std::vector<std::string>& known,
                     Arguments& out);

bool parse_hex16(const std::string& option, const std::string& text, std::uint16_t& value);
bool parse_decimal(const std::string& option, const std::string& text, std::uint32_t& value);
// Three hexadecimal bytes separated by commas: "9,08,0B".
bool parse_header(const std::string& text, std::uint8_t (&bytes)[3]);
// "DD/MM/YYYY HH:MM", read as the collection-date dialog reads it.
bool parse_collection_date(const std::string& text, date_time& collected);

}  // namespace warden::cli
