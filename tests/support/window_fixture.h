// The ground of a window test: a fresh working directory, the scripted operator and, when one is
// given, the tests' clock; all put back when the fixture goes. For the window tests only.
#pragma once

#include "base/clock.h"
#include "scripted_operator.h"
#include "workdir.h"

namespace warden::test {

struct WindowFixture {
    explicit WindowFixture(date_time (*clock)() = nullptr) { install_clock(clock); }
    ~WindowFixture() { install_clock(nullptr); }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    TempWorkdir dir;
    ScriptedOperator op;
};

}  // namespace warden::test
