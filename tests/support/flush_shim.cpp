// Loaded into the tool with LD_PRELOAD: another program that writes one byte of a file while the
// tool flushes it. When fsync is called on the file VANDREL_SHIM_FILE names, the byte at
// VANDREL_SHIM_OFFSET is first set to VANDREL_SHIM_BYTE through a handle of its own, once; or,
// with VANDREL_SHIM_REPLACE_WITH given, that file is renamed over it, as a program that saves by
// renaming its new file into place.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool done = false;

bool isTheFile(int fd, const char* path) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    char* real = ::realpath(path, nullptr);
    const bool same = real && std::strcmp(real, target) == 0;
    std::free(real);
    return same;
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const char* path = std::getenv("VANDREL_SHIM_FILE");
    const char* offset = std::getenv("VANDREL_SHIM_OFFSET");
    const char* byte = std::getenv("VANDREL_SHIM_BYTE");
    const char* replacement = std::getenv("VANDREL_SHIM_REPLACE_WITH");
    if (!done && path && replacement && isTheFile(fd, path)) {
        done = true;
        if (::rename(replacement, path) != 0) std::abort();
    }
    if (!done && path && offset && byte && isTheFile(fd, path)) {
        done = true;
        const int other = ::open(path, O_WRONLY | O_CLOEXEC);
        if (other >= 0) {
            const auto value = static_cast<unsigned char>(std::atoi(byte));
            if (::pwrite(other, &value, 1, std::atoll(offset)) != 1) std::abort();
            ::close(other);
        }
    }
    return real(fd);
}
