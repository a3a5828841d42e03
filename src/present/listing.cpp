/*
 * Draws a listing into pages on a listing_device: print_listing pulls rows one at a time through
 * next_row, opens a page with its head before the first row and whenever the current page is full,
 * and places every row by the page_layout.
 */
#include "present/listing.h"

#include "base/text_columns.h"

namespace warden {

namespace {

void page_head(const listing& l, const page_layout& at, unsigned page, listing_device& device) {
    device.title_text(at.x, at.title_y, page_title(l.title, page));
    device.body_text(at.x, at.header_y, l.header);
    device.rule(at.x, at.rule_end_x, at.rule_y);
}

}  // namespace

page_layout page_layout_of(const listing_metrics& m) {
    // The rule's height drops the fraction of 6.5h.
    return {3 * m.w, 3 * m.h, 5 * m.h, 13 * m.h / 2, 90 * m.w, 7 * m.h, m.h};
}

std::size_t rows_per_page(const listing_metrics& m) {
    // With page_height 1000 and h 20, room is 700, and 700 / 20 + 1 gives 36 rows, rows 0 to 35.
    const long room = static_cast<long>(m.page_height) - 15L * m.h;
    // h <= 0 is caught here, before the division by h.
    if (m.h <= 0 || room < 0) return 1;
    return static_cast<std::size_t>(room / m.h) + 1;
}

std::string page_title(std::string_view title, unsigned page) {
    std::string line(title);
    line += "  ";
    append_decimal(line, page, 1);
    line += "  ";
    return line;
}

unsigned print_listing(const listing& l, const listing_metrics& m, listing_device& device) {
    const page_layout at = page_layout_of(m);
    const std::size_t per_page = rows_per_page(m);
    unsigned page = 0;
    std::size_t k = 0;
    std::string row;
    while (l.next_row && l.next_row(row)) {
        // page 0 means nothing is drawn yet, so the first row opens page 1 without new_page;
        // new_page is only called between two pages.
        if (page == 0 || k == per_page) {
            if (page > 0) device.new_page();
            ++page;
            k = 0;
            page_head(l, at, page, device);
        }
        device.body_text(at.x, at.first_row_y + static_cast<int>(k) * at.row_step, row);
        ++k;
    }
    return page;
}

}  // namespace warden
