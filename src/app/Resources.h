#pragma once

// Resource identifiers shared by Lumaro.rc and the code. The application's icon has the lowest
// identifier, so it is icon index 0 of the executable (the startup shortcut's icon).
#define IDI_LUMARO 1
#define IDI_PREVIEW 2
