// Dialogs from templates, the dialog-item helpers and scroll bars, with C linkage.
//
// Failures. Nothing thrown ever leaves these functions. A failing call returns
// FALSE for a BOOL, 0 for a window handle, a number or an LRESULT, nullptr for
// a template, -1 for DialogBox and its kin, and does nothing for a void
// function.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"
#include "platform/ui/messages.h"

VELLATO_BEGIN_C

// One control of a template; the rectangle is in dialog units.
typedef struct DLGITEMTEMPLATE {
  int16_t id;        // -1 for controls the program never addresses
  LPCSTR className;  // BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX, SCROLLBAR, a custom-control name or a registered class
  LPCSTR text;
  int16_t x, y, cx, cy;
  DWORD style;  // WS_CHILD is added; a control without WS_VISIBLE starts hidden
} DLGITEMTEMPLATE;

// A dialog template: data, registered under a resource number.
typedef struct DLGTEMPLATE {
  LPCSTR className;  // 0 or "bordlg" for a standard dialog
  LPCSTR caption;
  int16_t x, y, cx, cy;  // dialog units
  DWORD style;
  LPCSTR fontName;  // 0: the front-end's dialog font
  int16_t pointSize;
  const DLGITEMTEMPLATE* items;
  UINT itemCount;
} DLGTEMPLATE;

// The template stays the caller's; it must outlive the dialogs made from it.
VELLATO_PLATFORM_API BOOL RegisterDialogTemplate(HINSTANCE instance, UINT resourceId,
                                                 const DLGTEMPLATE* dialogTemplate);
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, LPCSTR templateName);

// templateName: MAKEINTRESOURCE(number). The owner is disabled while a
// modal dialog runs; DialogBox returns EndDialog's result, -1 on failure.
VELLATO_PLATFORM_API HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
VELLATO_PLATFORM_API HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                                    DLGPROC dialogProc, LPARAM initParam);
VELLATO_PLATFORM_API int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
VELLATO_PLATFORM_API int16_t DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                                    DLGPROC dialogProc, LPARAM initParam);
VELLATO_PLATFORM_API BOOL EndDialog(HWND dialog, int16_t result);
VELLATO_PLATFORM_API BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

VELLATO_PLATFORM_API void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text);
VELLATO_PLATFORM_API int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t maxCount);
VELLATO_PLATFORM_API void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL isSigned);
// The leading number of the item's text; 0 with *translated FALSE when there is none or it does not fit.
VELLATO_PLATFORM_API UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL isSigned);
VELLATO_PLATFORM_API BOOL CheckDlgButton(HWND dialog, int16_t id, UINT check);
VELLATO_PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int16_t id);
VELLATO_PLATFORM_API BOOL CheckRadioButton(HWND dialog, int16_t firstId, int16_t lastId, int16_t checkId);
VELLATO_PLATFORM_API LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT msg, WPARAM wParam, LPARAM lParam);

// Scroll bars: bar is SB_CTL for a scroll bar control.
VELLATO_PLATFORM_API int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw);
VELLATO_PLATFORM_API int16_t GetScrollPos(HWND hwnd, int16_t bar);
VELLATO_PLATFORM_API void SetScrollRange(HWND hwnd, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw);
VELLATO_PLATFORM_API void GetScrollRange(HWND hwnd, int16_t bar, int16_t* minPos, int16_t* maxPos);

VELLATO_END_C
