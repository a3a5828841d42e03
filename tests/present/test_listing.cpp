/*
 * Checks how a listing is laid out on pages. RecordingDevice turns every drawing call into one
 * text line, so each test compares the whole call sequence with an expected list. rows_listing
 * supplies a set number of numbered rows, and page_of sizes a page so that it holds an exact
 * number of rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "present/listing.h"

namespace warden::test {
namespace {

// Writes down what a printer is asked to do, one call a line.
class RecordingDevice : public listing_device {
public:
    // One entry per device call, in call order; a page break is the single word page.
    std::vector<std::string> calls;

    void new_page() override { calls.push_back("page"); }
    void title_text(int x, int y, std::string_view text) override {
        calls.push_back(at("title", x, y) + std::string(text));
    }
    void body_text(int x, int y, std::string_view text) override {
        calls.push_back(at("body", x, y) + std::string(text));
    }
    void rule(int x0, int x1, int y) override {
        calls.push_back("rule " + std::to_string(x0) + "-" + std::to_string(x1) + " " +
                        std::to_string(y));
    }

private:
    static std::string at(const char* what, int x, int y) {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " ";
    }
};

listing rows_listing(int count) {
    listing l;
    l.title = "Titre    Page : ";
    l.header = "Colonnes";
    // r counts the rows handed out and numbers them from 1. It answers false once count rows are
    // given, so rows_listing(0) yields no row.
    l.next_row = [count, r = 0](std::string& row) mutable {
        if (r == count) return false;
        row = "ligne " + std::to_string(++r);
        return true;
    };
    return l;
}

// h = 10, w = 5: a page of height 15h + (N - 1)h holds N rows.
listing_metrics page_of(int rows) {
    // For example, N = 3 gives 150 + 20 = 170.
    return {10, 5, 150 + (rows - 1) * 10};
}

TEST(Listing, RowsPerPageFollowTheBreakRule) {
    const struct {
        int h, page_height;
        std::size_t rows;
    } cases[] = {
        {10, 150, 1}, {10, 159, 1}, {10, 160, 2}, {10, 1000, 86},
        {10, 149, 1}, {10, 0, 1},   {0, 1000, 1},  // no font measure: one row a page rather than a
                                                   // division by zero
    };
    // Each case is (page_height - 15h) / h + 1 rows, never fewer than one: 1000 gives 850 / 10 + 1
    // = 86, 159 still gives 1 and 160 gives 2.
    for (const auto& c : cases)
        EXPECT_EQ(rows_per_page({c.h, 5, c.page_height}), c.rows) << c.h << " " << c.page_height;
}

TEST(Listing, ThePageHeadAndRowsInBodyFontMeasures) {
    RecordingDevice device;
    EXPECT_EQ(print_listing(rows_listing(2), {11, 6, 2000}, device), 1u);
    // With h = 11 and w = 6, every item starts at x = 3w = 18. The title sits at 3h and the header
    // at 5h. The rule runs from 3w to 90w at 6.5h, and rows start at 7h = 77, one h apart.
    const std::vector<std::string> expected = {
        "title 18,33 Titre    Page :   1  ",
        "body 18,55 Colonnes",
        "rule 18-540 71",  // 6.5h without its fraction
        "body 18,77 ligne 1",
        "body 18,88 ligne 2",
    };
    EXPECT_EQ(device.calls, expected);
}

TEST(Listing, RowNPlusOneStartsTheNextPageWithItsNumber) {
    RecordingDevice device;
    // Three rows fill a page, so the fourth opens page 2 with a page call and a repeated head; no
    // page call comes before the first page.
    EXPECT_EQ(print_listing(rows_listing(4), page_of(3), device), 2u);
    const std::vector<std::string> expected = {
        "title 15,30 Titre    Page :   1  ",
        "body 15,50 Colonnes",
        "rule 15-450 65",
        "body 15,70 ligne 1",
        "body 15,80 ligne 2",
        "body 15,90 ligne 3",
        "page",
        "title 15,30 Titre    Page :   2  ",
        "body 15,50 Colonnes",
        "rule 15-450 65",
        "body 15,70 ligne 4",
    };
    EXPECT_EQ(device.calls, expected);

    RecordingDevice exact;
    // Three rows exactly fit one page: title, header, rule and three rows, with no trailing page
    // call.
    EXPECT_EQ(print_listing(rows_listing(3), page_of(3), exact), 1u);
    EXPECT_EQ(exact.calls.size(), 6u);
}

TEST(Listing, AListWithoutRowsDrawsNothing) {
    RecordingDevice device;
    EXPECT_EQ(print_listing(rows_listing(0), page_of(3), device), 0u);
    EXPECT_TRUE(device.calls.empty());
    // A default listing has no next_row and still prints no page.
    listing no_source;
    EXPECT_EQ(print_listing(no_source, page_of(3), device), 0u);
    EXPECT_TRUE(device.calls.empty());
}

TEST(Listing, PageTitles) {
    // The number is right-aligned in three characters and followed by two spaces.
    EXPECT_EQ(page_title("T Page : ", 1), "T Page :   1  ");
    EXPECT_EQ(page_title("", 12), "  12  ");
}

}  // namespace
}  // namespace warden::test
