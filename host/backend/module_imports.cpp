/*
 * Walks a loaded PE image's import descriptors to find the import address table entry for one
 * named function of one DLL, then overwrites that entry while its page is made writable for the
 * moment. Ordinal imports are skipped, so only imports by name can be found.
 */
#include "host/backend/module_imports.h"

#include <cstdint>
#include <cstring>

namespace kob::host {
namespace {

template <typename T>
T* at(HMODULE module, DWORD offset) {
    // Offsets here are relative virtual addresses, usable as they are because the module is
    // already mapped by the loader.
    return reinterpret_cast<T*>(reinterpret_cast<std::uint8_t*>(module) + offset);
}

// The table entry the loader filled for `function`, or null.
ULONG_PTR* importSlot(HMODULE module, const char* dll, const char* function) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* headers = at<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
    if (headers->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return nullptr;
    for (auto* imported = at<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress); imported->Name != 0;
         ++imported) {
        // Compared without regard to case, since the import's DLL name may be written in any case.
        if (_stricmp(at<const char>(module, imported->Name), dll) != 0) continue;
        // The names are in the lookup table; the addresses in the one the
        // loader filled, entry for entry.
        const DWORD lookup = imported->OriginalFirstThunk ? imported->OriginalFirstThunk : imported->FirstThunk;
        auto* name = at<IMAGE_THUNK_DATA>(module, lookup);
        auto* address = at<IMAGE_THUNK_DATA>(module, imported->FirstThunk);
        for (; name->u1.AddressOfData != 0; ++name, ++address) {
            // Ordinal imports carry no name to compare, so they are passed over while both tables
            // still advance together in the loop header.
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
            const auto* byName = at<const IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(name->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<ULONG_PTR*>(&address->u1.Function);
        }
    }
    return nullptr;
}

}  // namespace

void* replaceImport(HMODULE module, const char* dll, const char* function, void* replacement) {
    ULONG_PTR* slot = importSlot(module, dll, function);
    if (!slot) return nullptr;
    // The table may be in read-only memory once the loader is done with it.
    DWORD protection = 0;
    // If the protection cannot be changed, the slot is left untouched and null is returned, just
    // as when there is no such import.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return nullptr;
    void* previous = reinterpret_cast<void*>(*slot);
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    // Puts back whatever protection the first call reported.
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
    return previous;
}

}  // namespace kob::host
