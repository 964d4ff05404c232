#pragma once

#include "platform/services/SystemSettings.h"

namespace talvero {

// True when a TCP connection to the address can be opened within `timeoutMs`.
// An empty address means the probe address of the system settings. Every failure is false.
bool IsInterNetActive(const SystemSettings& settings, const QString& tcurl = QString(), int timeoutMs = 5000);

}  // namespace talvero
