/*
 * Clears 5000 bytes of ram and writes the lock number at image_number, most significant byte
 * first; it returns true in every case.
 */
#include "transfer/transfer_image.h"

#include <algorithm>

#include "base/bytes.h"
#include "db/records.h"
#include "keylink/key_memory.h"

namespace warden {

bool image_for_transfer(Owner, std::uint16_t lock) {
    std::fill_n(ram, 5000, 0);
    const std::uint32_t number = get_u32(ser(lock) + ser_rec::number);
    for (int i = 0; i < 4; ++i)
        ram[image_number + i] = static_cast<std::uint8_t>(number >> (24 - 8 * i));
    return true;
}

}  // namespace warden
