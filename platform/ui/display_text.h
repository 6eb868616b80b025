// Texts in the model are bytes. A front-end shows them as UTF-8 when they
// are valid UTF-8, else as Windows-1252 (the code page the files and the
// program's own texts were written in).
#pragma once
#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace vellato::platform {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
VELLATO_PLATFORM_API bool isValidUtf8(std::string_view bytes);
// The text as valid UTF-8 for those that take nothing else (the session
// bus): unchanged when valid, else each byte that starts no valid sequence
// replaced by U+FFFD.
VELLATO_PLATFORM_API std::string validUtf8(std::string_view bytes);
// The text as UTF-8: unchanged when valid, else decoded from Windows-1252
// (its five unassigned bytes become the C1 code points of the same value).
VELLATO_PLATFORM_API std::string displayText(std::string_view bytes);

}  // namespace vellato::platform
