// Windows builds only: the allocation functions the module's code calls
// (new (std::nothrow) and delete, for the slots' WaveFile objects), on the C
// runtime's heap. The static C++ runtime's nothrow new calls the throwing one
// inside a try block, and that exception support would bring libgcc's
// unwinder, its emergency pool and their thread and locale machinery into a
// module that throws nothing. The module sets no new handler, so failing
// returns null at once, as the runtime's own would.
#include <cstdlib>
#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size != 0 ? size : 1); }

void operator delete(void* pointer) noexcept { std::free(pointer); }

void operator delete(void* pointer, std::size_t) noexcept { std::free(pointer); }
