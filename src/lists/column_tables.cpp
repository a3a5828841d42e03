/*
 * Holds the column arrays of the six list kinds, each exposed as a span over its constant array.
 * The tables share title ids: the two authorization tables reuse the directory columns with column
 * 2011 inserted second.
 */
#include "lists/column_tables.h"

#include <array>

namespace warden {

namespace {

// Widths add up to 643 pixels.
constexpr std::array<APPCOLUMNDEF, 7> serrure{
    {{1001, 150}, {1002, 100}, {1003, 78}, {1004, 80}, {1005, 60}, {1006, 95}, {1007, 80}}};
constexpr std::array<APPCOLUMNDEF, 7> clef{
    {{2001, 150}, {2002, 75}, {2003, 75}, {2004, 70}, {2005, 108}, {2006, 70}, {2007, 108}}};
// The lock directory columns with 2011 at 40 pixels in second place; 1004 and 1005 narrowed to 70.
constexpr std::array<APPCOLUMNDEF, 8> ser_of_clef{{{1001, 150},
                                                   {2011, 40},
                                                   {1002, 100},
                                                   {1003, 78},
                                                   {1004, 70},
                                                   {1005, 70},
                                                   {1006, 95},
                                                   {1007, 80}}};
// The person directory columns with 2011 inserted second; 2002 and 2003 narrowed from 75 to 70.
constexpr std::array<APPCOLUMNDEF, 8> clef_of_ser{{{2001, 150},
                                                   {2011, 40},
                                                   {2002, 70},
                                                   {2003, 70},
                                                   {2004, 70},
                                                   {2005, 108},
                                                   {2006, 70},
                                                   {2007, 108}}};
// Person titles reused in another order, with 2005 and 2007 widened to 120.
constexpr std::array<APPCOLUMNDEF, 5> config{
    {{2001, 150}, {2005, 120}, {2004, 105}, {2007, 120}, {2006, 105}}};
// Titles 1008 and 1009 appear in no other table.
constexpr std::array<APPCOLUMNDEF, 5> hist{
    {{2001, 200}, {2005, 120}, {2004, 105}, {1008, 170}, {1009, 80}}};

}  // namespace

// Each span points at a static array, so its size is that array's column count (7, 8 or 5) and it
// stays valid for the whole run.
const ColumnTable acdSerrure{serrure};
const ColumnTable acdclef{clef};
const ColumnTable habilser_clef{ser_of_clef};
const ColumnTable habilclef_ser{clef_of_ser};
const ColumnTable l_config_ser{config};
const ColumnTable l_hist_ser{hist};

}  // namespace warden
