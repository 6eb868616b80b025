// Dialog templates registered by resource number. The program registers its
// own; lookups ignore the instance, since one program runs per process.
#include <map>

#include "platform/base/guarded.h"
#include "platform/ui/dialog.h"

namespace {
std::map<UINT, const DLGTEMPLATE*>& templates() {
  static std::map<UINT, const DLGTEMPLATE*> t;
  return t;
}
}  // namespace

BOOL RegisterDialogTemplate(HINSTANCE, UINT resourceId, const DLGTEMPLATE* dialogTemplate) {
  return vellato::base::guarded(FALSE, [&]() -> BOOL {
    if (dialogTemplate == nullptr) return FALSE;
    templates()[resourceId] = dialogTemplate;
    return TRUE;
  });
}

const DLGTEMPLATE* FindDialogTemplate(HINSTANCE, LPCSTR templateName) {
  return vellato::base::guarded(nullptr, [&]() -> const DLGTEMPLATE* {
    if (!IS_INTRESOURCE(templateName)) return nullptr;
    const auto it = templates().find(static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName)));
    return it != templates().end() ? it->second : nullptr;
  });
}
