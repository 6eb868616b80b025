// File access with 16-bit handles over file descriptors.
//
// Failures. Nothing thrown ever leaves these functions. A failing call returns
// HFILE_ERROR (-1) for a handle or _lclose, (uint32_t)-1 for _lread and
// _lwrite, and -1 for _llseek; OpenFile also leaves the classic error number
// in the record's nErrCode (2 not found, 3 no such folder, 4 too many files
// open, 5 access denied, 31 any other).
#pragma once
#include "platform/platform_api.h"
#include "platform/types.h"

VELLATO_BEGIN_C

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_EXIST 0x4000
#define OF_CREATE 0x1000
#define OF_REOPEN 0x8000

#define OFS_MAXPATHNAME 512
typedef struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT;

VELLATO_PLATFORM_API HFILE _lopen(LPCSTR path, int16_t mode);
VELLATO_PLATFORM_API HFILE _lcreat(LPCSTR path, int16_t attribute);
// Counts are 32-bit so that chunks of 64 KiB and more read in one call;
// (uint32_t)-1 on failure.
VELLATO_PLATFORM_API uint32_t _lread(HFILE file, void* buffer, uint32_t count);
VELLATO_PLATFORM_API uint32_t _lwrite(HFILE file, const void* buffer, uint32_t count);
VELLATO_PLATFORM_API LONG _llseek(HFILE file, LONG offset, int16_t origin);  // 0 set, 1 current, 2 end; -1 on failure
VELLATO_PLATFORM_API HFILE _lclose(HFILE file);                              // 0 on success, -1 on failure
VELLATO_PLATFORM_API HFILE OpenFile(LPCSTR path, OFSTRUCT* info, UINT style);

VELLATO_END_C
