// Which lines of a draft are its header lines: the compose window counts
// them, and sending takes the same lines as the header.
#pragma once

#include <string_view>

namespace taruvo {

// Whether a line begins (without regard to case) with a draft header field
// name: To:, Cc:, Bcc:, Subject:, Sub:, From:, Reply-To:, Sender:, and
// Message-ID: when allowed.
bool IsDraftHeaderLine(std::u16string_view line, bool allowMessageId);

}  // namespace taruvo
