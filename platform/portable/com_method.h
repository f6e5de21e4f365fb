// The calling convention of a DirectSound method. On the system's platform
// the classes implement the system's COM interfaces, whose methods are
// __stdcall on 32-bit Windows; the portable interfaces are plain C++.
#pragma once

#include "kob_platform/win32.h"

#if defined(KOB_PLATFORM_SYSTEM)
#define KOB_COM_METHOD STDMETHODCALLTYPE
#else
#define KOB_COM_METHOD
#endif
