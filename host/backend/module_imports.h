// A loaded library's imports, redirected: its import address table entry for
// one function of one DLL made to point elsewhere, as the loader would have
// bound it had the DLL exported that function.
#pragma once

#include "kob_platform/win32.h"

namespace kob::host {

// Points `module`'s import of `function` (by name) from `dll` (its name in
// any case) at `replacement`. Returns what it pointed at before, or null
// when the module imports no such function by name.
void* replaceImport(HMODULE module, const char* dll, const char* function, void* replacement);

}  // namespace kob::host
