/*
 * Builds a lock's authorization image in a byte buffer, sums it, and checks that the image holds
 * every authorized person. gen_ram_config clears the buffer and writes the lock number. It then
 * takes each authorized person's affec_entry and hands its two keys to place_key. place_key
 * spreads a serial over the six planes and ORs its 2-bit code into the type map, which works only
 * because the buffer was cleared first.
 */
#include "transfer/lock_image.h"

#include <algorithm>
#include <string>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/key_names.h"
#include "base/text_columns.h"
#include "db/authorizations.h"
#include "db/records.h"

namespace warden {

namespace {

// 0 is never returned, so 0 stays the code of a slot that the clearing left empty.
std::uint8_t map_value(std::uint8_t type) {
    if (type == type_acces) return 1;
    if (type == type_titul) return 2;
    return 3;
}

// One key into its slot: the serial (most significant byte first) spread over the six planes,
// its map value, and the holder mark in plane 5.
void place_key(std::span<std::uint8_t> image, std::size_t slot, std::uint8_t type,
               const std::uint8_t* serial, bool holder_here) {
    using namespace lock_image;
    // Plane p gets serial[5 - p]: for serial bytes 00 00 12 34 56 78, plane 0 gets 0x78 and plane
    // 5 gets 0x00.
    for (std::size_t p = 0; p < 6; ++p)
        image[planes + plane_size * p + slot] = serial[5 - p];
    const std::uint8_t value = map_value(type);
    // Slot 1 lands in byte 164, bits 5..4; keys of value 1 in slots 0 and 1 give 0x40 | 0x10 =
    // 0x50.
    image[type_map + slot / 4] |= static_cast<std::uint8_t>(value << (6 - 2 * (slot % 4)));
    if (type == type_titul && holder_here) image[planes + plane_size * 5 + slot] |= 0x80;
}

}  // namespace

std::size_t gen_ram_config(std::span<std::uint8_t> image, std::uint16_t lock) {
    using namespace lock_image;
    std::fill_n(image.begin(), cleared, std::uint8_t{0});
    // An unknown lock leaves a cleared image and reports 0 persons left out.
    if (lock >= nb_ser()) return 0;
    const std::uint32_t value = get_u32(ser(lock) + ser_rec::number);
    for (std::size_t k = 0; k < 4; ++k)
        image[number + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));

    const std::vector<std::uint16_t> authorized = habil_ser(lock);
    const std::size_t placed = std::min(authorized.size(), carried_persons);
    std::uint8_t entry[affec_entry_size];
    for (std::size_t n = 0; n < placed; ++n) {
        affec_entry(authorized[n], lock, entry);
        place_key(image, 2 * n, entry[0], entry + 1, entry[15] & 0x0F);
        place_key(image, 2 * n + 1, entry[7], entry + 8, entry[15] & 0xF0);
    }
    return authorized.size() - placed;
}

std::uint8_t image_checksum(std::span<const std::uint8_t> image) {
    std::uint8_t sum = 0;
    for (std::size_t i = lock_image::type_map; i < lock_image::checksum; ++i)
        sum = static_cast<std::uint8_t>(sum + image[i]);
    return sum;
}

int verif_image(Owner owner, std::uint16_t lock) {
    const std::size_t authorized = habil_ser(lock).size();
    if (authorized <= lock_image::carried_persons) return 1;
    std::string text = " Programmation refusée : ";
    append_decimal(text, static_cast<std::uint32_t>(authorized), 1);
    text += " personnes habilitées sur cette serrure \r\n une serrure en reçoit 320 au plus ";
    Message(owner, cp1252_from_utf8(text), tpl_info);
    return 0;
}

}  // namespace warden
