// The file choosers (open and save), with C linkage. Each is a modal
// platform dialog: the program's template when it asks for one, else the
// platform's own. The chooser lists places (the root, the home folder and
// mounted volumes), the current folder's sub-folders and the files that match
// the chosen type; the name field takes a name, a path, a folder (opened) or
// a pattern (filters the list).
//
// Failures. Nothing thrown ever leaves these functions. GetOpenFileName and
// GetSaveFileName return FALSE when the user cancels or the chooser cannot
// run; CommDlgExtendedError then tells which (0 for a cancel or a quit
// request). Program's thread only.
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

typedef UINT (*LPOFNHOOKPROC)(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

typedef struct OPENFILENAME {
  HWND hwndOwner;
  HINSTANCE hInstance;   // where lpTemplateName is registered
  LPCSTR lpstrFilter;    // pairs of texts (shown name, patterns separated by ';'), ended by an empty one
  DWORD nFilterIndex;    // the chosen pair, from 1; set to the one in force when a name is confirmed
  LPSTR lpstrFile;       // in: the initial name; out: the full path
  DWORD nMaxFile;        // room in lpstrFile, terminator included
  LPSTR lpstrFileTitle;  // out: the file name alone, cut to its room (may be null)
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;  // null: the folder the last chooser showed
  LPCSTR lpstrTitle;       // null: "Open" or "Save As"
  DWORD Flags;
  UINT nFileOffset;     // out: where the file name starts in lpstrFile
  UINT nFileExtension;  // out: where the extension starts (after the dot); the terminator when there is none
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;  // MAKEINTRESOURCE(number)
  // Without a dot (null: none): a name confirmed without an extension gets
  // the chosen type's (its pattern "*.ext") or, when the type has none, this
  // one, before the flags' checks and the overwrite question.
  LPCSTR lpstrDefExt;
  // More folders for the places, after the standard ones: texts each ended
  // by a zero byte, an empty one last (null: none). A folder may begin with
  // "~/" for the home folder; one that does not exist is left out.
  LPCSTR lpstrPlaces;
} OPENFILENAME;

#define OFN_OVERWRITEPROMPT 0x00000002UL  // ask Yes/No before a file is replaced
#define OFN_ENABLEHOOK 0x00000020UL
#define OFN_ENABLETEMPLATE 0x00000040UL
#define OFN_PATHMUSTEXIST 0x00000800UL
#define OFN_FILEMUSTEXIST 0x00001000UL

// Sent to the hook when the user confirms a name; lParam is the request
// (PointerParam), its lpstrFile, nFileOffset and nFileExtension filled in. A
// non-zero answer refuses the name and the chooser stays open.
#define FILEOKSTRING "commdlg_FileNameOK"

// Control identifiers of a chooser template.
#define CHOOSER_FOLDER_TEXT 1088  // static: the current folder
#define CHOOSER_TYPE_LABEL 1089
#define CHOOSER_NAME_LABEL 1090
#define CHOOSER_PLACES_LABEL 1091
#define CHOOSER_FILE_LIST 1120
#define CHOOSER_FOLDER_LIST 1121
#define CHOOSER_TYPE_COMBO 1136
#define CHOOSER_PLACES_COMBO 1137
#define CHOOSER_NAME_EDIT 1152
#define CHOOSER_HELP_BUTTON 1038    // hidden: the choosers offer no help
#define CHOOSER_READ_ONLY_BOX 1040  // hidden: files are opened as the program opens them

#define CDERR_DIALOGFAILURE 0xFFFF   // not on the program's thread, or the dialog could not be made
#define CDERR_INITIALIZATION 0x0002  // no request or no file buffer
#define CDERR_FINDRESFAILURE 0x0006  // the program's template is not registered
#define FNERR_BUFFERTOOSMALL 0x3003  // the chosen path does not fit lpstrFile; its first two bytes hold the room needed

VELLATO_PLATFORM_API BOOL GetOpenFileName(OPENFILENAME* request);
VELLATO_PLATFORM_API BOOL GetSaveFileName(OPENFILENAME* request);
VELLATO_PLATFORM_API DWORD CommDlgExtendedError(void);

VELLATO_END_C
