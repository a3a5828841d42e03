// The fuzzers that read the data files of a working directory run in a directory of their own,
// removed when the run ends, so that parallel runs never share a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace warden::fuzz {

// On its first call, creates a fresh directory under TMPDIR (or /tmp) and makes it the working
// directory. Called from the first input rather than at start-up, so that the paths on the
// command line (corpus, a crash to replay) are read from where the fuzzer was started.
void enter_scratch_dir();

// Puts exactly these bytes in the named file of the working directory.
void put_file(const char* name, std::span<const std::uint8_t> bytes);

}  // namespace warden::fuzz
