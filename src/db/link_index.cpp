/*
 * Keeps two groupings of the link indexes, one by lock field and one by person field, each built
 * with a counting sort. links_changed only bumps a generation counter. The next liens_ser or
 * liens_affec call rebuilds both groupings when that counter or the link count differs from the
 * values they were built for. The returned spans point into the grouping, so they hold only until
 * the next rebuild.
 */
#include "db/link_index.h"

#include <vector>

#include "base/bytes.h"
#include "db/records.h"

namespace warden {

namespace {

// Links grouped by one field: the links of index value v are links[start[v] .. start[v + 1]).
static_assert(max_records == lien_rec::index_mask + 1);

struct Groups {
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> links;

    // Counting sort. Each value is first counted into start[v+1], then prefix sums turn the counts
    // into offsets, and a copy of the offsets places each link. For fields 2, 0, 2 this gives
    // start 0, 1, 1, 3 and links 1, 0, 2. Only the index_mask bits of the field are used.
    void build(std::size_t field, std::size_t count) {
        start.assign(max_records + 1, 0);
        for (std::size_t i = 0; i < count; ++i)
            ++start[(get_u16(lien(i) + field) & lien_rec::index_mask) + 1];
        for (std::size_t v = 1; v <= max_records; ++v)
            start[v] += start[v - 1];
        links.resize(count);
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < count; ++i)
            links[next[get_u16(lien(i) + field) & lien_rec::index_mask]++] =
                static_cast<std::uint32_t>(i);
    }

    std::span<const std::uint32_t> of(std::uint16_t value) const {
        // Without this check, start[value + 1] would be read past its end.
        if (value >= max_records) return {};
        return {links.data() + start[value], links.data() + start[value + 1]};
    }
};

struct LinkIndex {
    std::uint64_t generation = 0;
    // Starting at all ones, this differs from generation 0, so the first call always builds.
    std::uint64_t built = ~std::uint64_t{0};
    std::size_t count = 0;
    Groups by_lock;
    Groups by_person;
};

LinkIndex grouping;

const LinkIndex& current() {
    // The length is checked too: a section whose length changed is never read through an old
    // grouping, whoever changed it.
    if (grouping.built != grouping.generation || grouping.count != nb_lien()) {
        grouping.count = nb_lien();
        grouping.by_lock.build(lien_rec::lock, grouping.count);
        grouping.by_person.build(lien_rec::person, grouping.count);
        grouping.built = grouping.generation;
    }
    return grouping;
}

}  // namespace

void links_changed() {
    ++grouping.generation;
}

std::span<const std::uint32_t> liens_ser(std::uint16_t lock) {
    return current().by_lock.of(lock);
}

std::span<const std::uint32_t> liens_affec(std::uint16_t person) {
    return current().by_person.of(person);
}

}  // namespace warden
