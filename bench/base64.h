// Bytes as base64 text, for the report's embedded sound.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kob::bench {

std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace kob::bench
