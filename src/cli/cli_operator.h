// The operator as the command line sees it: messages go to the standard error stream and every
// question is answered "no", so that loading never converts, imports or writes a file.
#pragma once

#include "base/operator.h"

namespace warden::cli {

class CliOperator final : public SilentOperator {
public:
    std::int16_t message(Owner, std::string_view text, int templ) override;
    void message_box(Owner, std::string_view text, std::string_view caption) override;
};

}  // namespace warden::cli
