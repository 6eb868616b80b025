// Case-insensitive comparison of ASCII names (classes, messages, modules).
#pragma once
#include <string_view>

namespace vellato::platform {

bool sameName(std::string_view a, std::string_view b);

}  // namespace vellato::platform
