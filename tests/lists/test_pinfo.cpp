/*
 * Tests trim_columns, which removes the blanks around the cells of a PINFO row for its first n
 * columns and moves the row's stops to match, with cell_text reading each cell back. make_row
 * builds the row text and stops from the given cells. The last test checks the column tables:
 * their counts, some widths, and that every title id loads a non-empty string.
 */
#include <gtest/gtest.h>

#include "base/cp1252.h"
#include "lists/column_tables.h"
#include "lists/pinfo.h"
#include "res/string_table.h"
#include "row_fixtures.h"

namespace warden::test {
namespace {

// Reads the first n cells through cell_text, in column order.
std::vector<std::string> cells(const PINFO& row, int n) {
    std::vector<std::string> out;
    for (int c = 0; c < n; ++c)
        out.emplace_back(cell_text(row, c));
    return out;
}

// Only blanks at each end go; the blank inside "DUPONT JEAN" stays.
TEST(RowTrimming, CellsLoseOuterBlanksAndKeepInnerOnes) {
    PINFO row = make_row({"   DUPONT JEAN  ", "  12 ", "AB    ", " x "});
    trim_columns(row, 4);
    EXPECT_EQ(cells(row, 4), (std::vector<std::string>{"DUPONT JEAN", "12", "AB", "x"}));
}

TEST(RowTrimming, ABlankCellShowsAsWideAsItsColumn) {
    PINFO row = make_row({" NAME ", "      ", " 7 "});
    trim_columns(row, 3);
    // Six columns wide, the last one being the separator that becomes the terminator.
    EXPECT_EQ(cells(row, 3), (std::vector<std::string>{"NAME", "     ", "7"}));
}

// A single character keeps none of the blanks after it.
TEST(RowTrimming, AOneCharacterCellLosesItsTrailingBlanks) {
    PINFO row = make_row({"  A     ", " B "});
    trim_columns(row, 2);
    EXPECT_EQ(cells(row, 2), (std::vector<std::string>{"A", "B"}));
}

// With n = 2 only the first two cells are trimmed; 6 is where make_row put the third cell, after
// two 3-character cells.
TEST(RowTrimming, OnlyTheListsColumnsAreCut) {
    PINFO row = make_row({" A ", " B ", " C "});
    trim_columns(row, 2);
    EXPECT_EQ(cell_text(row, 1), "B");
    EXPECT_EQ(row.stops[2], 6);  // the third column is left as built
}

// Stop 0 set to 0 leaves the row with no end stop, and trimming must leave its text as it was.
TEST(RowTrimming, ARowWithoutItsEndStopIsNeverWrittenBeforeItsText) {
    PINFO row;
    std::strcpy(row.text, " ONLY ");
    row.stops[0] = 0;  // no end stop at all
    trim_columns(row, 3);
    EXPECT_EQ(cell_text(row, 0), " ONLY ");
}

// Titles are string ids resolved by load_string; the two with accented text are compared in the
// cp1252 encoding the _cp literals produce.
TEST(ColumnTables, TitlesAndWidthsOfEveryTable) {
    EXPECT_EQ(acdSerrure.size(), 7u);
    EXPECT_EQ(acdclef.size(), 7u);
    EXPECT_EQ(habilser_clef.size(), 8u);
    EXPECT_EQ(habilclef_ser.size(), 8u);
    EXPECT_EQ(l_config_ser.size(), 5u);
    EXPECT_EQ(l_hist_ser.size(), 5u);
    EXPECT_EQ(load_string(acdSerrure[5].title), std::string_view(" Capacité "_cp));
    EXPECT_EQ(load_string(habilser_clef[1].title), "Habil");
    EXPECT_EQ(load_string(l_hist_ser[4].title), std::string_view(" N° d'ordre"_cp));
    EXPECT_EQ(habilclef_ser[2].width, 70);
    EXPECT_EQ(l_hist_ser[0].width, 200);
    for (ColumnTable t :
         {acdSerrure, acdclef, habilser_clef, habilclef_ser, l_config_ser, l_hist_ser})
        for (const APPCOLUMNDEF& c : t)
            EXPECT_FALSE(load_string(c.title).empty()) << c.title;
}

}  // namespace
}  // namespace warden::test
