// Keys offered on the simulated reader, one at each key prompt, for the key dialogs' tests.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "scripted_operator.h"
#include "sim/sim_rig.h"

namespace warden::test {

// Places the next key at each key prompt and cancels the prompt when none is left; takes the
// key away when asked to change it. Every other message is answered "&OK".
class KeyOffer {
public:
    KeyOffer(ScriptedOperator& op, sim::SimRig& rig) : rig_(rig) {
        op.on_message = [this](const ShownMessage& m) { return answer(m); };
    }

    std::deque<std::shared_ptr<sim::SimKey>> keys;

private:
    int answer(const ShownMessage& m) {
        if (!m.text.empty() && m.text[0] == '\x01') {
            if (keys.empty()) return 0;
            rig_.place(keys.front());
            keys.pop_front();
            return 1;
        }
        if (m.text == " Changer de clef  ") rig_.remove();
        return 1;
    }

    sim::SimRig& rig_;
};

inline std::shared_ptr<sim::SimKey> key(std::uint8_t family, std::uint8_t last) {
    return std::make_shared<sim::SimKey>(family, std::array<std::uint8_t, 6>{last, 2, 3, 4, 5, 6});
}

// A family 0x09 key of a kind: 0 PROG, 3 holder (TITUL / ACCES(T)), 4 INIT.
inline std::shared_ptr<sim::SimKey> kind_key(std::uint8_t kind, std::uint8_t last,
                                             std::uint32_t number = 0) {
    return sim::SimKey::kind_key(kind, number, {last, 2, 3, 4, 5, 9});
}

}  // namespace warden::test
