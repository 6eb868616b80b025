// The local file a URI handed over by the desktop names.
#include "platform/desktop/file_uri.h"

#include <gtest/gtest.h>

#include <string>

namespace vellato::testing {
namespace {

TEST(FileUri, LocalFileUrisGiveTheirDecodedPathAndOthersAreRefused) {
  struct Case {
    const char* uri;
    const char* path;  // nullptr: refused
  };
  // Only an empty host or exactly "localhost" is accepted. "%25" decodes to "%". An escape that is
  // cut short, is not hex, or decodes to a zero byte is refused, and so are a query or a fragment.
  static constexpr Case kCases[] = {
      {"file:///home/ann/song.mid", "/home/ann/song.mid"},
      {"FILE:///a.kar", "/a.kar"},
      {"file://localhost/a%20b/%C3%A9t%C3%A9.mid", "/a b/\xC3\xA9t\xC3\xA9.mid"},
      {"file:///100%25.mid", "/100%.mid"},
      {"file:///semi;colon&amp.mid", "/semi;colon&amp.mid"},
      {"file://otherhost/a.mid", nullptr},
      {"file://localhostile/a.mid", nullptr},
      {"file:a.mid", nullptr},
      {"file://", nullptr},
      {"http://example.com/a.mid", nullptr},
      {"/home/ann/song.mid", nullptr},
      {"file:///a%2", nullptr},
      {"file:///a%zz.mid", nullptr},
      {"file:///a%00.mid", nullptr},
      {"file:///a.mid?x=1", nullptr},
      {"file:///a.mid#part", nullptr},
  };
  for (const Case& c : kCases) {
    // The path starts non-empty, so an accepted URI must actually overwrite it to match.
    std::string path = "left";
    const bool taken = desktop::filePathOfUri(c.uri, path);
    EXPECT_EQ(taken, c.path != nullptr) << c.uri;
    // Checking c.path as well keeps a wrongly accepted URI from being compared with a null
    // pointer.
    if (taken && c.path != nullptr) {
      EXPECT_EQ(path, c.path) << c.uri;
    }
  }
}

}  // namespace
}  // namespace vellato::testing
