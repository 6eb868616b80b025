// The program's entry and its one message loop.
#pragma once
#include <stdint.h>

#include "platform/types.h"

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR commandLine, int16_t showState);
