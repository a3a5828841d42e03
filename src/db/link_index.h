// The links of one lock and of one person, found without walking the whole links section: the
// link indexes grouped by the lock field and by the person field (bits 0..14), each group in
// link order. The grouping is made from the links section on first use, and again after links
// were added, removed, renumbered or reloaded (links_changed); changing a link's flags keeps it,
// since the flags are read from the links themselves.
#pragma once

#include <cstdint>
#include <span>

namespace warden {

// Called by whatever adds, removes or renumbers links or replaces the block.
void links_changed();

// The indexes of the links naming that lock, or that person, in increasing order.
std::span<const std::uint32_t> liens_ser(std::uint16_t lock);
std::span<const std::uint32_t> liens_affec(std::uint16_t person);

}  // namespace warden
