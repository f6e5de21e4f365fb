// Reading the configuration file into the slot table and the settings, by the
// rules of config_rules.h.
#pragma once

#include "config/config_rules.h"

namespace kob {

// Fills GaugeState and SlotTable from the INI file that parameter names (the
// default path when it is empty) and registers every variable the slots use.
void readConfiguration(const char* parameter);

}  // namespace kob
