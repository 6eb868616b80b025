// Dialog templates registered by resource number. The program registers its
// own; lookups ignore the instance, since one program runs per process.
#include <map>

#include "platform/ui/dialog.h"

namespace {
std::map<UINT, const DLGTEMPLATE*>& templates() {
  static std::map<UINT, const DLGTEMPLATE*> t;
  return t;
}
}  // namespace

BOOL RegisterDialogTemplate(HINSTANCE, UINT resourceId, const DLGTEMPLATE* dialogTemplate) {
  if (dialogTemplate == nullptr) return FALSE;
  try {
    templates()[resourceId] = dialogTemplate;
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

const DLGTEMPLATE* FindDialogTemplate(HINSTANCE, LPCSTR templateName) {
  if (!IS_INTRESOURCE(templateName)) return nullptr;
  const auto it = templates().find(static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)));
  return it != templates().end() ? it->second : nullptr;
}
