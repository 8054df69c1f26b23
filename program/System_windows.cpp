// The program on Windows, where it is built as a windowed program: it
// opens no console of its own, yet writes its help, messages and dumps to
// the console or file it was started from, byte for byte as on other
// systems; see System.h.
#include "program/System.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace zr::program {

namespace {

// Whether the stream already goes somewhere: a file, a pipe, or a console
// the program was given.
bool given(DWORD stream) {
    HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void connect_standard_streams() {
    const bool out = given(STD_OUTPUT_HANDLE), err = given(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        SetConsoleOutputCP(CP_UTF8);
        if (!out) std::freopen("CONOUT$", "w", stdout);
        if (!err) std::freopen("CONOUT$", "w", stderr);
    }
    // Text mode would write every line break as two bytes.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::string no_display_reason() {
    return "";
}

std::string display_name() {
    return "";
}

} // namespace zr::program
