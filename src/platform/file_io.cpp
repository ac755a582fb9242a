/*
 * Reads and writes whole files through POSIX calls and reports failure as a plain false. Both
 * readers share one loop and differ only in their byte limit. The writer fills a temporary file
 * and renames it over the target as its last step, so a reader opening the path finds either the
 * old content or the complete new one.
 */
#include "platform/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads at most `limit` bytes from the start of the file.
bool ReadUpTo(const std::filesystem::path& path, size_t limit, std::string& out)
{
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // The reported size only reserves memory; the loop reads until end of file or the limit, so a
    // zero or outdated size does no harm.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(std::min<size_t>(size_t(st.st_size), limit));
    char chunk[65536];
    while (out.size() < limit) {
        ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit - out.size()));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;  // a folder, or an I/O error
        }
        out.append(chunk, size_t(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& out)
{
    return ReadUpTo(path, SIZE_MAX, out);
}

bool ReadFilePrefix(const std::filesystem::path& path, size_t limit, std::string& out)
{
    return ReadUpTo(path, limit, out);
}

bool WriteFileAtomic(const std::filesystem::path& path, const void* data, size_t size)
{
    static std::atomic<unsigned> counter{0};
    // The temporary sits beside the target so that the rename stays on one
    // file system; pid and counter keep concurrent writers apart.
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& data)
{
    return WriteFileAtomic(path, data.data(), data.size());
}

bool FileExists(const std::filesystem::path& path)
{
    // With the error code, a failed lookup gives false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace platform
