// The entry of HVNL01, the one name the programs look up when they load the library. It
// takes the address of the caller's 77-byte LOG_AREA, leaves "OK" or "NG" in its
// LOG_STATUS, and returns 0, which no caller looks at.
#pragma once

// Every other name in the library stays hidden; this one must be seen by the loader.
#if defined(_WIN32)
#define HVN_EXPORT __declspec(dllexport)
#else
#define HVN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" HVN_EXPORT int HVNL01(void* log_area);
