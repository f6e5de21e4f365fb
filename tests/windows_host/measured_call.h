// Calls across the module's boundary as a 32-bit host makes them, and sees
// whether the callee kept the convention: on the i686 build every call goes
// through a small stub that pushes the arguments, calls, and then measures
// how many bytes the callee took off the stack (a __stdcall callee takes its
// arguments), whether it kept the registers a callee must keep, and whether
// the x87 register stack is as deep as before (a double comes back in st0 and
// is taken off by the caller). Elsewhere there is one convention, and the
// call is a plain call.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "checks.h"
#include "module/calling_convention.h"

namespace kob::windows_host {

#if defined(__i386__)
struct MeasuredCall {
    void* function;
    const std::uint32_t* arguments;
    std::uint32_t argumentCount;
    std::uint32_t returnsDouble;
};

struct MeasuredResult {
    std::uint32_t eax;
    std::uint32_t edx;
    std::int32_t bytesTakenByCallee;
    std::uint32_t registersKept;
    double st0;
    std::uint32_t x87TopBefore;
    std::uint32_t x87TopAfter;
};

extern "C" void kob_measured_call(const MeasuredCall* call, MeasuredResult* result);

template <class T>
std::uint32_t asWord(T value) {
    static_assert(sizeof(T) == 4, "every argument across the boundary is 32 bits wide");
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}
#endif

// Calls `function` with `arguments` and returns its result; a broken
// convention is recorded as a failed check naming `what`.
template <class R, class... A, class... Given>
R callAcross(const std::string& what, R(KOB_STDCALL* function)(A...), Given... arguments) {
#if defined(__i386__)
    const std::uint32_t words[sizeof...(A) + 1] = {asWord(static_cast<A>(arguments))..., 0};
    const MeasuredCall call{reinterpret_cast<void*>(function), words, sizeof...(A),
                            std::is_same_v<R, double> ? 1u : 0u};
    MeasuredResult result{};
    kob_measured_call(&call, &result);
    const auto expected = static_cast<std::int32_t>(4 * sizeof...(A));
    check(result.bytesTakenByCallee == expected,
          what + ": the callee took " + std::to_string(result.bytesTakenByCallee) + " bytes of arguments off the stack, not " +
              std::to_string(expected));
    check(result.registersKept == 1, what + ": the callee did not keep ebx, esi, edi and ebp");
    check(result.x87TopBefore == result.x87TopAfter, what + ": the x87 register stack is not as deep as before the call");
    if constexpr (std::is_same_v<R, double>) {
        return result.st0;
    } else if constexpr (!std::is_void_v<R>) {
        static_assert(sizeof(R) == 4);
        R value;
        std::memcpy(&value, &result.eax, 4);
        return value;
    }
#else
    static_cast<void>(what);
    return function(static_cast<A>(arguments)...);
#endif
}

}  // namespace kob::windows_host
