#include "platform/files/profile.h"

#include <string.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/guarded.h"
#include "platform/base/text.h"
#include "platform/files/atomic_file.h"
#include "platform/files/ini_document.h"
#include "platform/files/paths.h"
#include "platform/files/user_file.h"

namespace vellato {
namespace {

// A profile is a few kilobytes; anything far larger is not ours to rewrite.
constexpr size_t kMaxProfileBytes = 4u << 20;

// One read-modify-write at a time, so concurrent writers lose no update.
std::mutex profileMutex;

// Missing and unreadable profiles both read as empty: callers get defaults.
IniDocument load(const std::string& path) {
  std::string text;
  if (!path.empty()) files::readWholeFile(path, text, kMaxProfileBytes);
  return IniDocument(text);
}

// Classic list form: each name zero-terminated, one more zero at the end; a
// list cut short still ends with two zeros. Returns the length without the
// final zero.
int16_t copyList(const std::vector<std::string>& names, LPSTR buffer, int16_t size) {
  std::string list;
  for (const std::string& name : names) list += name + '\0';
  size_t room = static_cast<size_t>(size);
  if (list.size() + 1 <= room) {
    memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && room > 1) buffer[1] = '\0';
    return static_cast<int16_t>(list.size());
  }
  if (room < 2) {
    buffer[0] = '\0';
    return 0;
  }
  memcpy(buffer, list.data(), room - 2);
  buffer[room - 2] = '\0';
  buffer[room - 1] = '\0';
  return static_cast<int16_t>(room - 2);
}

int16_t getString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                  int16_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  std::lock_guard<std::mutex> lock(profileMutex);
  IniDocument document = load(path);
  if (section == nullptr) return copyList(document.sections(), buffer, size);
  if (key == nullptr) return copyList(document.keys(section), buffer, size);
  std::optional<std::string> found = document.value(section, key);
  const std::string_view text = found ? std::string_view(*found) : std::string_view(defaultValue ? defaultValue : "");
  return static_cast<int16_t>(base::copyText(buffer, static_cast<size_t>(size), text));
}

// Optional sign, then decimal digits; wraps to 16 bits as the classic call did.
std::optional<UINT> leadingNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  uint32_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = (magnitude * 10u + static_cast<uint32_t>(text[i] - '0')) & 0xFFFFu;
  return static_cast<UINT>(negative ? (0x10000u - magnitude) & 0xFFFFu : magnitude);
}

UINT getInt(const std::string& path, LPCSTR section, LPCSTR key, int16_t defaultValue) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  std::lock_guard<std::mutex> lock(profileMutex);
  std::optional<std::string> found = load(path).value(section, key);
  std::optional<UINT> number = found ? leadingNumber(*found) : std::nullopt;
  return number ? *number : static_cast<UINT>(defaultValue);
}

BOOL write(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR value) {
  if (path.empty() || section == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(profileMutex);
  std::string old;
  // An unreadable profile is not rewritten: that would lose its content.
  if (files::readWholeFile(path, old, kMaxProfileBytes) == files::ReadResult::Failed) return FALSE;
  IniDocument document(old);
  if (key == nullptr)
    document.removeSection(section);
  else if (value == nullptr)
    document.removeKey(section, key);
  else if (!document.set(section, key, value))
    return FALSE;
  std::string text = document.text();
  if (text == old) return TRUE;
  // Our own folder is made on demand; a folder the caller named must exist.
  std::string folder = configFolder();
  if (path.compare(0, folder.size() + 1, folder + "/") == 0 && path.find('/', folder.size() + 1) == std::string::npos)
    makeFolders(folder);
  return replaceFileAtomically(path, text) ? TRUE : FALSE;
}

}  // namespace
}  // namespace vellato

using namespace vellato;

UINT GetProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue) {
  return base::guarded(static_cast<UINT>(defaultValue),
                       [&] { return getInt(profilePath(), section, key, defaultValue); });
}

int16_t GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t size) {
  return base::guarded(int16_t{0}, [&] { return getString(profilePath(), section, key, defaultValue, buffer, size); });
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return base::guarded(BOOL{FALSE}, [&] { return write(profilePath(), section, key, value); });
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file) {
  return base::guarded(static_cast<UINT>(defaultValue),
                       [&] { return getInt(privateProfilePath(file), section, key, defaultValue); });
}

int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t size,
                                LPCSTR file) {
  return base::guarded(int16_t{0},
                       [&] { return getString(privateProfilePath(file), section, key, defaultValue, buffer, size); });
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  return base::guarded(BOOL{FALSE}, [&] { return write(privateProfilePath(file), section, key, value); });
}
