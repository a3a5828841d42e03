/*
 * Exercises the lock form against a database of two locks built under a fixed clock. new_lock_form
 * fills defaults from today, and lock_form_of turns a stored record into form texts. store_lock
 * checks a form, then adds or rewrites the record and saves warden2.gst. Before storing, the tests
 * set parm_ram[2] to 0 to add a lock, or to 1 together with set_current_record to rewrite the
 * current one. Each refusal leaves exactly one info message and the lock count unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/parm_ram.h"
#include "db/records.h"
#include "db_fixtures.h"
#include "present/lock_form.h"
#include "present_fixture.h"
#include "workdir.h"

namespace warden::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 7 March 2013: a new lock's battery is due on 7 March 2017.
class LockForms : public PresentTest {
protected:
    LockForms() {
        // Every default and expected date in these tests relies on this fixed day of 7 March 2013.
        install_clock(fixed_clock);
        // Lock 0: PORTE B, number 5, Warden2 with 80 keys, sent on 5/6/2013, client family 0x0B.
        Bytes porte = lock_record(0x20000005, "PORTE B");
        const std::uint8_t dates[] = {1, 2, 0xDD, 0x07, 3, 4, 0xE1, 0x07};
        // These bytes are what lock_form_of shows as the date 01 02 2013 and the battery date 03
        // 04 2017.
        std::copy(dates, dates + 8, porte.begin() + ser_rec::date);
        const std::uint8_t transfer[] = {5, 6, 0xDD, 0x07, 0x0B};
        // The fifth transfer byte, 0x0B, is the client family that lock_form_of shows as 0b and
        // that a changed lock keeps.
        std::copy(transfer, transfer + 5, porte.begin() + ser_rec::transfer);
        // Lock 1 is CAVE, number 7, whose name later collides with cave regardless of case.
        build_database({}, {porte, lock_record(7, "CAVE", 0x01)}, {});
    }

    // The form of a new lock with these texts.
    static LockForm typed(const std::string& number, const std::string& appellation,
                          int model = model_warden2, bool keys80 = true) {
        LockForm form = new_lock_form();
        form.number = number;
        form.appellation = appellation;
        form.model = model;
        form.keys80 = keys80;
        return form;
    }

    TempWorkdir dir;
};

TEST_F(LockForms, ANewLockStartsFromToday) {
    const LockForm form = new_lock_form();
    // A new form pads day and month with spaces to two places, unlike the zero-padded date of a
    // stored lock; the battery date is four years after today.
    EXPECT_EQ(form.date, " 7/ 3/2013");
    EXPECT_EQ(form.battery, " 7/ 3/2017");
    EXPECT_EQ(form.model, model_warden2);
    EXPECT_TRUE(form.keys80);
    EXPECT_EQ(form.family, "??");
}

TEST_F(LockForms, AStoredLockShowsItsFields) {
    const LockForm form = lock_form_of(0);
    EXPECT_EQ(form.number, "00000005");
    EXPECT_EQ(form.appellation, "PORTE B");
    EXPECT_EQ(form.model, model_warden2);
    EXPECT_TRUE(form.keys80);  // byte 42 = 0x12
    EXPECT_EQ(form.date, " 01 02 2013 ");
    EXPECT_EQ(form.battery, " 03 04 2017 ");
    // The family is the client-family byte written as two lowercase hex digits.
    EXPECT_EQ(form.family, "0b");
}

TEST_F(LockForms, ChecksInOrderEachWithItsMessage) {
    struct Case {
        std::string number;
        std::string appellation;
        int model;
        std::string date;
        std::string message;  // empty: stored
    };
    const std::string zero = " Le Numero de serrure  doit être different de 0"_cp.c_str();
    const std::string big = " Le Numero de serrure  doit être inferieur à  200 000 000"_cp.c_str();
    const std::string used = " Numero Serrure deja utilisé "_cp.c_str();
    const std::string name_used = "Appellation deja utilisée"_cp.c_str();
    // Number checks come before the name, so 0 with an empty name reports the zero number. Text
    // that is not a number counts as zero, and a negative number counts as too large. 268435455 is
    // the largest number accepted and 268435456 the first refused. Names are compared without
    // regard to case, and number 5 is free again under the Warden model.
    const Case cases[] = {
        {"0", "", model_warden2, "", zero},
        {"abc", "X", model_warden2, "", zero},
        {"268435456", "X", model_warden2, "", big},
        {"-5", "X", model_warden2, "", big},
        {"5", "", model_warden2, "", used},
        {"6", "", model_warden2, "", " Nom obligatoire "},
        {"6", "porte b", model_warden2, "", name_used},
        {"6", "GARAGE", model_warden2, "31/04/2013", " Date  Invalide "},
        {"5", "GARAGE", model_warden, "", ""},  // the same number under another model
        {"268435455", "GRENIER", model_warden2, "", ""},
    };
    for (const Case& c : cases) {
        // Each case starts with no messages and in add mode, so no earlier case can leave either
        // behind.
        op.messages.clear();
        parm_ram[2] = 0;
        LockForm form = typed(c.number, c.appellation, c.model);
        if (!c.date.empty()) form.date = c.date;
        const std::size_t before = nb_ser();
        const int stored = store_lock(nullptr, form);
        if (c.message.empty()) {
            EXPECT_EQ(stored, 1) << c.number;
            EXPECT_TRUE(op.messages.empty()) << c.number;
            EXPECT_EQ(nb_ser(), before + 1) << c.number;
        } else {
            EXPECT_EQ(stored, 0) << c.number;
            ASSERT_EQ(op.messages.size(), 1u) << c.number;
            EXPECT_EQ(op.messages[0].text, c.message) << c.number;
            EXPECT_EQ(op.messages[0].templ, tpl_info);
            EXPECT_EQ(nb_ser(), before) << c.number;
        }
    }
}

TEST_F(LockForms, ANewLockIsStoredWithItsModelOptionAndDatesAndSaved) {
    parm_ram[2] = 0;
    LockForm form = typed("123",
                          "entr\xE9"
                          "e",
                          model_warden2, false);
    form.date = "1/2/13";
    form.secteur = "NORD-EST-X";
    form.code = "ABCDEFG";
    ASSERT_EQ(store_lock(nullptr, form), 1);
    const std::uint8_t* r = ser(2);
    Bytes expected(64, 0);
    // Warden2 puts 0x2 in the top nibble of the number: 123 becomes 0x2000007B.
    put_u32(expected.data(), 0x2000007B);
    // The name is stored upper-cased, accented letter included, in a 16-byte field.
    put_field_text(expected.data() + 4, 16,
                   "ENTR\xC9"
                   "E");
    // The typed date 1/2/13 is stored with a four-digit year, while the battery date keeps today's
    // default of 7 March 2017 rather than following the typed date.
    const std::uint8_t dates[] = {1, 2, 0xDD, 0x07, 7, 3, 0xE1, 0x07};
    std::copy(dates, dates + 8, expected.begin() + 20);
    // Secteur and code are cut to one byte less than their 8- and 6-byte fields.
    put_field_text(expected.data() + 28, 8, "NORD-ES");
    put_field_text(expected.data() + 36, 6, "ABCDE");
    // 0x22 marks Warden2 without the 80-key option; the stored lock with that option has 0x12.
    expected[42] = 0x22;
    EXPECT_EQ(Bytes(r, r + 64), expected);
    const Bytes file = read_bytes("warden2.gst");
    // The new record is appended as the last 64 bytes of the saved file.
    EXPECT_EQ(Bytes(file.end() - 64, file.end()), expected);

    // "Warden" takes byte 42 = 1 whatever the option; "Wdn_lx" 3.
    ASSERT_EQ(store_lock(nullptr, typed("124", "B", model_warden)), 1);
    EXPECT_EQ(ser(3)[ser_rec::model], 1);
    ASSERT_EQ(store_lock(nullptr, typed("125", "C", model_wdn_lx)), 1);
    EXPECT_EQ(ser(4)[ser_rec::model], 3);
    // Wdn_lx puts 0x1 in the top nibble: 125 becomes 0x1000007D.
    EXPECT_EQ(get_u32(ser(4)), 0x1000007Du);
}

TEST_F(LockForms, AChangedLockKeepsItsFamilyAndLosesItsTransferDate) {
    parm_ram[2] = 1;
    set_current_record(0);
    LockForm form = lock_form_of(0);
    form.keys80 = false;
    form.secteur = "SUD";
    ASSERT_EQ(store_lock(nullptr, form), 1);  // its own number and name are no collision
    EXPECT_TRUE(op.messages.empty());
    const std::uint8_t* r = ser(0);
    EXPECT_EQ(get_u32(r), 0x20000005u);
    EXPECT_EQ(field_text(r + ser_rec::secteur, 8), "SUD");
    // Clearing keys80 turns the model byte from 0x12 to 0x22.
    EXPECT_EQ(r[ser_rec::model], 0x22);
    // The first four transfer bytes are zeroed while the family byte after them is kept.
    EXPECT_EQ(get_u32(r + ser_rec::transfer), 0u);
    EXPECT_EQ(r[ser_rec::client_family], 0x0B);
    EXPECT_EQ(nb_ser(), 2u);
    EXPECT_TRUE(std::filesystem::exists("warden2.gst"));

    // Taking the other lock's name is refused; nothing changes.
    form.appellation = "cave";
    EXPECT_EQ(store_lock(nullptr, form), 0);
    // The refused rename leaves the stored record as it was.
    EXPECT_EQ(field_text(ser(0) + ser_rec::appellation, 16), "PORTE B");
}

}  // namespace
}  // namespace warden::test
