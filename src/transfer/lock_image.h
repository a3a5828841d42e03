// The authorization image of one lock: the keys of the persons it must open for, as the memory
// key and the interface box carry them to the lock. Offsets are the addresses the transfers use.
//
//   160..163              the lock number, most significant byte first
//   164..                 key-type map, 2 bits a slot, four slots a byte (slot 0 in bits 7..6):
//                         0 empty, 1 type 0x01, 2 type 0x73, 3 any other type
//   328 + 644 p + s       plane p (0 least significant .. 5 most significant) of the serial of
//                         the key in slot s; bit 7 of plane 5 marks a 0x73 key tied to this lock
//   4188                  on the memory-key path, the sum of bytes 164..4187
//
// Person n of the image takes slots 2n (first key) and 2n + 1 (second key). The transfers carry
// slots 0..639, so an image holds at most 320 persons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/operator.h"

namespace warden {

namespace lock_image {
inline constexpr std::size_t cleared = 5000;  // bytes zeroed before the image is built
inline constexpr std::size_t number = 160;
inline constexpr std::size_t type_map = 164;
inline constexpr std::size_t planes = 328;
inline constexpr std::size_t plane_size = 644;
inline constexpr std::size_t checksum = 4188;
inline constexpr std::size_t carried_slots = 640;  // what the transfers carry
inline constexpr std::size_t carried_persons = carried_slots / 2;
}  // namespace lock_image

// Builds in `image` (at least lock_image::cleared bytes) the image of lock `lock` from the
// persons holding an active ordinary authorization on it, in person order. Persons past the
// 320th are left out rather than spilling into the next plane; the result is how many were left
// out (0 when every authorized person is in the image).
std::size_t gen_ram_config(std::span<std::uint8_t> image, std::uint16_t lock);

// The sum modulo 256 of bytes 164..4187 of a built image, as the memory key carries it at 4188.
std::uint8_t image_checksum(std::span<const std::uint8_t> image);

// 1 when every person authorized on the lock fits in its image; otherwise tells the operator how
// many persons are authorized against the 320 an image holds, and returns 0: the lock must not
// be programmed.
int verif_image(Owner owner, std::uint16_t lock);

}  // namespace warden
