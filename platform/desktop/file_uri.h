// The local file a URI names, as the desktop hands URIs over.
#pragma once
#include <string>
#include <string_view>

#include "platform/platform_api.h"

namespace vellato::desktop {

// The path of a file:// URI, its %XX escapes decoded: false, leaving `path`
// unspecified, for another scheme, another host than none or "localhost", a
// path that is not whole, a bad escape, or one that decodes to a zero byte.
VELLATO_PLATFORM_API bool filePathOfUri(std::string_view uri, std::string& path);

}  // namespace vellato::desktop
