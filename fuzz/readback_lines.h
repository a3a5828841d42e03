// What the read-back fuzzers share: a small database that names some keys, a collection date
// from any bytes, and every line of a configuration and of a history built from one image.
#pragma once

#include <cstdint>
#include <span>

#include "present/readback.h"

namespace warden::fuzz {

// Three persons (a plain key, a holder key of type 0x73, a pair of 0x0C keys) and two locks,
// put in the block once.
void load_sample_database();

// A valid collection date (as the date dialog gives one) chosen by six bytes.
date_time collection_date(const std::uint8_t* bytes);

// Builds every configuration line and every event line, the warning line first when the
// history calls for it. Aborts when the image was changed or a decoder gave no end.
void decode_all(std::span<const std::uint8_t> image, const readback_context& rb);

}  // namespace warden::fuzz
