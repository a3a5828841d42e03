// The image a transfer carries, built for the lock being programmed.
#pragma once

#include <cstdint>

#include "base/operator.h"

namespace warden {

// Where the image's pieces sit in ram, which are also the addresses they are written to.
inline constexpr int image_number = 160;  // the lock number, most significant byte first
inline constexpr int image_map = 164;     // 160 bytes of key-type map
inline constexpr int image_map_end = 324;
inline constexpr int image_planes = 328;  // serial plane p at 328 + 644 p, 640 slots carried
inline constexpr int image_plane_stride = 644;
inline constexpr int image_plane_slots = 640;
inline constexpr int image_sum = 4188;  // memory key only: sum of 164..4187

// Builds the image of lock `lock` in ram. False, after telling the operator, when the lock cannot
// be programmed with it; nothing is built then.
bool image_for_transfer(Owner owner, std::uint16_t lock);

}  // namespace warden
