// The "debugger" gauge's records, its page stepping and its three text lines.
#include "debugger/debugger_gauge.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "config/sound_slot.h"
#include "module/gauge_state.h"
#include "module/linkage.h"

namespace kob {
namespace {

// The element chain runs root image, number line, variable line, file line; each next list ends in
// nullptr.
void* rootElementList[1] = {&debuggerRootImage};
void* afterRoot[2] = {&debuggerNumberLine, nullptr};
void* afterNumberLine[2] = {&debuggerVariableLine, nullptr};
void* afterVariableLine[2] = {&debuggerFileLine, nullptr};

// textLength is also the only bound writeText has on the host's buffer, so it must not exceed what
// the host gives.
constexpr TextElement textLine(std::int32_t x, std::int32_t y, void** next, std::int32_t width,
                               std::int32_t textLength, TextCallback callback) {
    TextElement e{};
    e.kind = 2;
    e.resourceId = -1;
    e.x = x;
    e.y = y;
    e.gauge = &debuggerGaugeHeader;
    e.nextElements = next;
    e.flags = elementFlags;
    e.width = width;
    e.height = 10;
    e.colour = 0x00FFFFFF;
    // Copies "Arial" with its NUL; the rest of fontFace stays zero from e{}.
    constexpr char face[] = "Arial";  // the rest of the 32 bytes stays zero
    for (std::size_t i = 0; i < sizeof face; ++i) e.fontFace[i] = face[i];
    e.fontWeight = 500;
    e.fontValue2 = 1;
    e.textLength = textLength;
    e.callback = callback;
    return e;
}

constexpr MouseArea mouseRecord(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::int32_t cursor, std::uint32_t eventFlags,
                                MouseArea::Target target) {
    MouseArea m{};
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.width = width;
    m.height = height;
    m.cursor = cursor;
    m.eventFlags = eventFlags;
    m.target = target;
    return m;
}

constexpr std::uint32_t clickEvents = 0x20200000;

// Writes label then value into the host's buffer. The buffer is the host's and
// its capacity is not handed over; the element's text length value is the only
// size the records carry, so it bounds every write, the NUL included. Longer
// texts are cut and still terminated. Written out here rather than with the C
// runtime's formatting, which would bring its locale machinery along.
void writeText(TextElement* element, const char* label, const char* value) {
    if (!element->textBuffer || element->textLength <= 0) return;
    char* out = element->textBuffer;
    // Room leaves one byte for the NUL. With textLength 10, "ID=" and "123456789" give
    // "ID=123456".
    const std::size_t room = static_cast<std::size_t>(element->textLength) - 1;
    std::size_t length = 0;
    for (const char* part : {label, value})
        for (; *part != '\0' && length < room; ++part) out[length++] = *part;
    out[length] = '\0';
}

// A signed number in decimal, as "%d" prints it.
void writeNumber(TextElement* element, const char* label, std::int32_t number) {
    char digits[12];
    char* first = digits + sizeof digits;
    *--first = '\0';
    // Negating in unsigned gives INT32_MIN the magnitude 2147483648 without overflow, and
    // "-2147483648" with its NUL fits the 12 bytes.
    std::uint32_t magnitude = number < 0 ? 0u - static_cast<std::uint32_t>(number) : static_cast<std::uint32_t>(number);
    // Digits are written backwards from the end, and do-while makes 0 print "0".
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) *--first = '-';
    writeText(element, label, first);
}

// The configuration page uses index slotCount, the stop record's index, so the stop record has no
// page of its own.
bool onConfigurationPage() { return gaugeState.displayedSlot == gaugeState.slotCount; }

}  // namespace

constinit GaugeHeader debuggerGaugeHeader = {
    .version = 800,
    .name = "debugger",
    .elementList = rootElementList,
    .routine1 = gaugeRoutine1,
    .routine2 = gaugeRoutine2,
    .routine3 = gaugeRoutine3,
    .routine4 = gaugeRoutine4,
    .routine5 = gaugeRoutine5,
    .routine6 = gaugeRoutine6,
    .routine7 = gaugeRoutine7,
    .reserved40 = 0,
    .sizeValue = 100,
    .reserved48 = {},
    .mouseAreas = debuggerMouseAreas,
    .callback = nullptr,
    .reserved88 = 0,
    .parameterString = nullptr,
    .reserved96 = {},
};

constinit ImageElement debuggerRootImage = {
    .kind = 0,
    .resourceId = 293,
    .reserved8 = {},
    .gauge = &debuggerGaugeHeader,
    .reserved36 = 0,
    .nextElements = afterRoot,
    .reserved44 = 0,
    .flags = elementFlags,
    .reserved52 = {},
};

// The file line's length 130 leaves 129 characters, so a long path after the 6-character "CFG = "
// is cut.
constinit TextElement debuggerNumberLine = textLine(5, 2, afterNumberLine, 117, 10, numberLineText);
constinit TextElement debuggerVariableLine = textLine(30, 2, afterVariableLine, 120, 65, variableLineText);
constinit TextElement debuggerFileLine = textLine(5, 12, nullptr, 117, 130, fileLineText);

// The two click records split the 150-wide area: x from 1 to 75 steps back, and x from 76 to 149
// steps forward.
constinit MouseArea debuggerMouseAreas[8] = {
    mouseRecord(1, 0, 0, 0, 0, -1, 0, {.handler = nullptr}),
    mouseRecord(1, 0, 0, 150, 25, -1, 0, {.handler = nullptr}),
    mouseRecord(4, 0, 0, 0, 0, -1, 0, {.text = gaugeState.iniPath}),
    mouseRecord(3, 0, 0, 0, 0, -1, 0, {.handler = nullptr}),
    mouseRecord(2, 1, 1, 75, 25, 2, clickEvents, {.handler = previousSlot}),
    mouseRecord(2, 76, 1, 74, 25, 1, clickEvents, {.handler = nextSlot}),
    mouseRecord(3, 0, 0, 0, 0, -1, 0, {.handler = nullptr}),
    mouseRecord(0, 0, 0, 0, 0, -1, 0, {.handler = nullptr}),
};

// Pages cycle through 0 to slotCount. With slotCount 3, stepping back from 0 goes to 3, the
// configuration page, then to 2.
std::int32_t KOB_STDCALL previousSlot(std::uint32_t, std::uint32_t) {
    gaugeState.displayedSlot -= 1;
    if (gaugeState.displayedSlot < 0) gaugeState.displayedSlot = gaugeState.slotCount;
    return 0;
}

// Stepping forward past the configuration page wraps to slot 0.
std::int32_t KOB_STDCALL nextSlot(std::uint32_t, std::uint32_t) {
    gaugeState.displayedSlot += 1;
    if (gaugeState.displayedSlot > gaugeState.slotCount) gaugeState.displayedSlot = 0;
    return 0;
}

double KOB_STDCALL fileLineText(TextElement* element) {
    if (!element) return 0.0;
    // displayedSlot must stay within 0 to slotCount for the SlotTable read; readConfiguration and
    // both step handlers keep it there.
    if (onConfigurationPage())
        writeText(element, "CFG = ", gaugeState.iniPath);
    else
        writeText(element, "Wav = ", SlotTable[gaugeState.displayedSlot].wavPath);
    return 0.0;
}

double KOB_STDCALL variableLineText(TextElement* element) {
    if (!element) return 0.0;
    if (onConfigurationPage())
        writeText(element, "Configuration File", "");
    else
        writeText(element, "L:Var=", SlotTable[gaugeState.displayedSlot].controlVarName);
    return 0.0;
}

double KOB_STDCALL numberLineText(TextElement* element) {
    if (!element) return 0.0;
    if (onConfigurationPage()) {
        // While hidden, the number line's buffer is not rewritten; it keeps the last ID text until
        // shown again.
        element->flags |= numberLineHiddenBit;
    } else {
        writeNumber(element, "ID=", gaugeState.displayedSlot);
        element->flags &= ~numberLineHiddenBit;
    }
    return 0.0;
}

}  // namespace kob
