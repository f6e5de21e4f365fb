// The i686 stub behind callAcross (measured_call.h). It pushes the words
// last first, sets ebx, esi and edi to values the callee must keep, calls,
// and writes what it found into the result.
#include "measured_call.h"

#if defined(__i386__)
extern "C" {
// The stub's own state, in memory: the callee may break every register.
std::uint32_t kob_measured_frame;
std::uint32_t kob_measured_stack;
kob::windows_host::MeasuredResult* kob_measured_result;
std::uint32_t kob_measured_double;
}

static_assert(offsetof(kob::windows_host::MeasuredResult, bytesTakenByCallee) == 8);
static_assert(offsetof(kob::windows_host::MeasuredResult, registersKept) == 12);
static_assert(offsetof(kob::windows_host::MeasuredResult, st0) == 16);
static_assert(offsetof(kob::windows_host::MeasuredResult, x87TopBefore) == 24);
static_assert(offsetof(kob::windows_host::MeasuredResult, x87TopAfter) == 28);

asm(R"(
    .text
    .globl _kob_measured_call
_kob_measured_call:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %edx
    movl %edx, _kob_measured_result
    movl %ebp, _kob_measured_frame
    fnstsw %ax
    andl $0x3800, %eax
    movl %eax, 24(%edx)
    movl 8(%ebp), %eax
    movl 12(%eax), %ecx
    movl %ecx, _kob_measured_double
    movl 8(%eax), %ecx
    movl 4(%eax), %edx
1:
    testl %ecx, %ecx
    jz 2f
    pushl -4(%edx,%ecx,4)
    decl %ecx
    jmp 1b
2:
    movl (%eax), %eax
    movl %esp, _kob_measured_stack
    movl %esp, %ebx
    movl $0x5A17E5B1, %esi
    movl $0x3C0FFEE3, %edi
    call *%eax
    movl _kob_measured_result, %ecx
    movl %eax, 0(%ecx)
    movl %edx, 4(%ecx)
    movl %esp, %eax
    subl _kob_measured_stack, %eax
    movl %eax, 8(%ecx)
    xorl %eax, %eax
    cmpl _kob_measured_stack, %ebx
    jne 3f
    cmpl $0x5A17E5B1, %esi
    jne 3f
    cmpl $0x3C0FFEE3, %edi
    jne 3f
    cmpl _kob_measured_frame, %ebp
    jne 3f
    movl $1, %eax
3:
    movl %eax, 12(%ecx)
    cmpl $0, _kob_measured_double
    je 4f
    fstpl 16(%ecx)
4:
    fnstsw %ax
    andl $0x3800, %eax
    movl %eax, 28(%ecx)
    movl _kob_measured_frame, %ebp
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
#endif
