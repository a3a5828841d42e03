// lec_ident and verf_polyn through both links.
#include <vector>

#include "keylink/link.h"
#include "link_fixture.h"

namespace warden::test {
namespace {

const std::string prompt = "\x01 Placer la clef sur lecteur ";
const std::string unreadable = " Erreur de lecture :\r Clef illisible ";
const std::string no_reader = "PAS de LECTEUR detect\xE9";

using Identity = OnLink;

TEST_P(Identity, ReadsTheFamilyCrcAndSerial) {
    const auto key = rig.place(0x0C, serial_a);
    ASSERT_EQ(lec_ident(nullptr), 0);
    EXPECT_EQ(code_clef[0], 0x0C);
    EXPECT_EQ(code_clef[1], key->rom[7]);
    EXPECT_TRUE(std::equal(serial_a.begin(), serial_a.end(), code_clef + 2));
    EXPECT_TRUE(op.messages.empty());
}

TEST_P(Identity, ThePromptClosesWhenAKeyIsPlacedAndTheKeyIsRead) {
    op.on_message = [&](const ShownMessage& m) {
        if (m.text == prompt) rig.place(0x01, serial_a);
        return -1;
    };
    ASSERT_EQ(lec_ident(nullptr), 0);
    EXPECT_EQ(code_clef[0], 0x01);
    ASSERT_EQ(op.messages.size(), 1u);
    EXPECT_EQ(op.messages[0].text, prompt);
    EXPECT_EQ(op.messages[0].templ, tpl_key_prompt);
}

TEST_P(Identity, CancellingThePromptGivesUpSilently) {
    op.answers = {0};
    EXPECT_EQ(lec_ident(nullptr), -1);
    EXPECT_EQ(op.texts(), std::vector<std::string>{prompt});
}

TEST_P(Identity, WithoutAnAdapterTheOperatorIsTold) {
    rig.place(0x01, serial_a);
    rig.faults(1).mute = true;
    EXPECT_EQ(lec_ident(nullptr), -1);
    EXPECT_EQ(op.texts(), std::vector<std::string>{no_reader});
}

TEST_P(Identity, AnIdentityThatDoesNotCheckIsRefused) {
    // A bit of the serial corrupted on the way back: one slot echo through the reader (after
    // the reset character and the command's eight slots), one answer byte through the box
    // (after the reset dialogue and the command).
    rig.place(0x0C, serial_a);
    rig.faults(1).corrupt_answer_in = GetParam() == link_reader ? 1 + 8 + 8 + 3 : 2 + 1 + 2;
    EXPECT_EQ(lec_ident(nullptr), -1);
    // An identity of zeros, as from a line held low, checks but is no key.
    rig.place(0x00, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(lec_ident(nullptr), -1);
    EXPECT_EQ(op.texts(), (std::vector<std::string>{unreadable, unreadable}));
}

TEST_P(Identity, AFamily09KeyGivesItsMemoryKindAndNumber) {
    struct Case {
        std::uint8_t kind;
        bool numbered;
    };
    const std::uint32_t number = 0x2123'4567;
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true},
                         Case{4, true}, Case{8, true}, Case{15, false}}) {
        SCOPED_TRACE(int{c.kind});
        reset_key_memory();
        const auto key = rig.place(sim::SimKey::kind_key(c.kind, number, serial_a));
        key->memory[32] = 0xFF;
        key->memory[34] = 0x77;
        ASSERT_EQ(lec_ident(nullptr), 0);
        // The 35 bytes come after the CRC byte that this family answers first.
        EXPECT_TRUE(std::equal(ram, ram + 35, key->memory.begin()));
        EXPECT_EQ(ram[35], 0);
        EXPECT_EQ(verf_polyn(), c.kind + 112);
        const std::uint8_t expected[4] = {0x67, 0x45, 0x23, 0x21};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(code_clef[9 + i], c.numbered ? expected[i] : 0) << i;
    }
    EXPECT_TRUE(op.messages.empty());
}

TEST_P(Identity, VerfPolynGivesTheReadsCodeWithoutAKey) {
    rig.place(sim::SimKey::kind_key(3, 1, serial_a));
    ASSERT_EQ(lec_ident(nullptr), 0);
    rig.remove();
    EXPECT_EQ(verf_polyn(), reset_no_key);
}

WARDEN_ON_BOTH_LINKS(Identity);

}  // namespace
}  // namespace warden::test
