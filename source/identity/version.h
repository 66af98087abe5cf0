#pragma once

// Product identity, shared by the factory and the Windows version resource. The version
// numbers come from the project version (projectversion.h, written by CMake).
#include "projectversion.h"

#define BRAK_VENDOR "Orvane Audio"
#define BRAK_VENDOR_EMAIL "support@orvane-audio.example"
#define BRAK_PLUGIN_NAME "Brakmoor 2.3"
#define BRAK_FILE_DESCRIPTION "Brakmoor 2.3 VST3"
#define BRAK_ORIGINAL_FILENAME "Brakmoor2.3.vst3"
#define BRAK_LEGAL_TRADEMARKS "VST is a trademark of Steinberg Media Technologies GmbH"
#define BRAK_LEGAL_COPYRIGHT "Copyright (c) 2026 Orvane Audio"
