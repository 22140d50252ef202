// Ctrl+C, Ctrl+Break and the console window's close box end the game on Windows as its own
// quitting does, as the signals do on Linux: the round is stored at the next poll for a key,
// then the program ends with 128 + the matching signal's number. Included by run.cpp alone.
#pragma once

#include <windows.h>

#include "platform/backend.h"

namespace con {

class SignalWatch {
public:
    SignalWatch() { SetConsoleCtrlHandler(handle, TRUE); }
    ~SignalWatch() { SetConsoleCtrlHandler(handle, FALSE); }
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    static BOOL WINAPI handle(DWORD event) {
        switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: requestEnd(128 + 2); return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Windows ends the process once this returns: the game gets a few seconds to
            // store the round and end by itself first.
            requestEnd(128 + 1);
            Sleep(4000);
            return TRUE;
        default: return FALSE;
        }
    }
};

}  // namespace con
