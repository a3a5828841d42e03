// A printed listing: a title line, a column-header line and one text line per row, laid out in
// pages. Everything is measured in the body font: h its character cell height, w its average
// character width, both in the printer's device units. A page holds its title at (3w, 3h), the
// column header at (3w, 5h), a rule from 3w to 90w at 6.5h, and row k (from 0) at (3w, 7h + kh).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace warden {

struct listing {
    std::string title;     // the title line, before its page number
    std::string header;    // the column-header line
    std::string doc_name;  // the print job's name
    // The next row in the order shown, into `row`; false after the last.
    std::function<bool(std::string& row)> next_row;
};

struct listing_metrics {
    int h = 0;            // the body font's cell height
    int w = 0;            // the body font's average character width
    int page_height = 0;  // the printable height
};

struct page_layout {
    int x;           // left edge of every line
    int title_y;     // top of the title line
    int header_y;    // top of the column-header line
    int rule_y;      // the rule under the header
    int rule_end_x;  // the rule runs from x to here
    int first_row_y;
    int row_step;
};

page_layout page_layout_of(const listing_metrics& m);

// Rows one page holds: row k of a page is there while 7h + kh + 8h stays within the page height;
// the first row of a page always is.
std::size_t rows_per_page(const listing_metrics& m);

// The title line of a page: the title, then "  %u  " with the page number.
std::string page_title(std::string_view title, unsigned page);

// What a printer does with a listing; texts are code page 1252 lines, y the top of their line.
class listing_device {
public:
    virtual ~listing_device() = default;
    // Ends the page drawn so far and starts the next.
    virtual void new_page() = 0;
    virtual void title_text(int x, int y, std::string_view text) = 0;
    virtual void body_text(int x, int y, std::string_view text) = 0;
    virtual void rule(int x0, int x1, int y) = 0;
};

// Draws the rows page by page, each page with its head; a listing without rows draws nothing.
// The rows are taken one at a time, so that only the page being drawn is ever held. The number
// of pages drawn.
unsigned print_listing(const listing& l, const listing_metrics& m, listing_device& device);

}  // namespace warden
