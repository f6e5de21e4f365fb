// A WAV file's format in the words a designer knows from a sound editor's
// "save as" list: "16-bit PCM", "32-bit float", "IMA ADPCM", "MP3 inside a
// WAV"; an extensible record by its sub-format and bits ("24-bit PCM in an
// extensible record"). What check says about a format begins with its name.
#pragma once

#include <string>

#include "kob_platform/win32.h"

namespace kob::host {

// `format` as the module's reader hands it over: an extensible record's
// sub-format is read only when cbSize says the record holds it.
std::string formatName(const WAVEFORMATEX& format);

}  // namespace kob::host
