// The configuration and history lines over any header, lock value, collection date and image:
// header bytes 0-2, lock value 3-6 (little-endian), date 7-12, then the image (8192 bytes at
// most, as ram holds).
#include <algorithm>

#include "base/bytes.h"
#include "keylink/key_memory.h"
#include "readback_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace warden;
    constexpr std::size_t fields = 13;
    if (size < fields || size - fields > ram_size) return -1;
    fuzz::load_sample_database();
    readback_context rb;
    std::copy_n(data, 3, rb.header);
    rb.lock = get_u32(data + 3);
    rb.collected = fuzz::collection_date(data + 7);
    fuzz::decode_all({data + fields, size - fields}, rb);
    return 0;
}
