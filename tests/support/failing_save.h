// Saves that break at a chosen system call, as a full disk or a lost device would break them.
#pragma once

#include <cerrno>

#include "db/files.h"

namespace warden::test {

// From the nth call of that kind on, every such call of a save fails with the error given,
// until the end of the scope.
class FailingSave {
public:
    explicit FailingSave(SaveCall which, int nth = 1, int error = EIO) {
        set_save_fault([which, nth, error, seen = 0](SaveCall call) mutable {
            return call == which && ++seen >= nth ? error : 0;
        });
    }
    ~FailingSave() { set_save_fault({}); }
    FailingSave(const FailingSave&) = delete;
    FailingSave& operator=(const FailingSave&) = delete;
};

}  // namespace warden::test
