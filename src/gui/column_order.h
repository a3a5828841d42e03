// The order of a list column as a French operator reads it: accented letters beside their base
// letter ("ÉMILE" between "EDOUARD" and "EMMA", "ÇA" beside "CA", "Œ" as "OE"), letter case not
// counted, numbers compared as text ("10" before "9"), and hyphens and apostrophes passed over
// as the platform's word comparison does ("JEAN-PIERRE" after "JEANNOT").
#pragma once

#include <QCollatorSortKey>
#include <string_view>

namespace warden {

// What a cell sorts by: two cells compare as their keys do (negative, 0 or positive). A sort
// makes one key per row rather than comparing texts at each step.
QCollatorSortKey sort_key(std::string_view cell);

}  // namespace warden
