#include "keylink/key_memory.h"

namespace warden {

std::uint8_t ram[ram_size] = {};
std::uint8_t code_clef[13] = {};
std::uint8_t sum_1 = 0;
std::uint8_t code_verf[4] = {};
std::uint32_t nbr_ser = 0;

}  // namespace warden
