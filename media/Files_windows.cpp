// Opening files by name and replacing one file with another on Windows:
// names are UTF-8, as everywhere in the game, and reach the system as
// UTF-16; files are opened in binary mode, so no byte of a picture or a
// recording is changed on its way; a written file is flushed and moved
// over the old one in one step; see Files.h.
#include "media/Files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "media/FileIo.h"

namespace zr::sdl {

using file_io::reason;

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

bool is_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows refuses to open a folder as a file with "Permission denied";
// it is said as every other system says it.
std::string open_failure(const std::wstring& path) {
    return is_folder(path) ? std::strerror(EISDIR) : reason();
}

bool is_regular(int fd) {
    struct _stat64 st {};
    return _fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}

// The system's own words for a failed call of its API.
std::string system_reason(DWORD error = GetLastError()) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ' || text[n - 1] == '.'))
        --n;
    return n > 0 ? std::string(text, n) : "error " + std::to_string(error);
}

// A device such as NUL or CON is written straight; false when the path
// names no device.
bool written_to_device(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = _wopen(wide(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return false;
    if (is_regular(fd)) {
        _close(fd);
        return false;
    }
    bool ok = file_io::write_all(fd, bytes.data(), bytes.size());
    int saved = errno;
    if (_close(fd) != 0 && ok) ok = false, saved = errno;
    if (!ok) {
        errno = saved;
        throw WriteError(path, reason());
    }
    return true;
}

} // namespace

// A file being read may still be deleted, renamed or replaced, as on other
// systems: the game never holds a player's file hostage.
int open_regular_file(const std::string& path, std::string& why) {
    const std::wstring name = wide(path);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            why = std::strerror(ENOENT);
        else if (is_folder(name))
            why = std::strerror(EISDIR);
        else
            why = system_reason(error);
        return -1;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        why = "not a regular file";
        CloseHandle(file);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        why = reason();
        CloseHandle(file);
    }
    return fd;
}

void write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::wstring target = wide(path);
    if (is_folder(target)) throw WriteError(path, std::strerror(EISDIR));
    if (written_to_device(path, bytes)) return;

    // The temporary file sits in the same folder, so the move never
    // crosses drives and replaces the target in one step.
    static int made = 0;
    const std::wstring temporary =
        target + L".part-" + std::to_wstring(_getpid()) + L"-" + std::to_wstring(++made);
    int fd = _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
    if (fd < 0) throw WriteError(path, reason());
    bool ok = file_io::write_all(fd, bytes.data(), bytes.size()) && _commit(fd) == 0;
    int saved = errno;
    if (_close(fd) != 0 && ok) ok = false, saved = errno;
    if (!ok) {
        _wunlink(temporary.c_str());
        errno = saved;
        throw WriteError(path, reason());
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const std::string why = system_reason();
        _wunlink(temporary.c_str());
        throw WriteError(path, why);
    }
}

void LineFile::open(const std::string& path) {
    path_ = path;
    const std::wstring name = wide(path);
    fd_ = _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd_ < 0) throw WriteError(path, open_failure(name));
}

} // namespace zr::sdl
