/*
 * Passes data between processes through POSIX shared memory and starts, polls and ends child
 * processes. A block is the data plus one trailing flag byte; the writer sets the flag after
 * copying and the reader accepts the block only while the flag is 1. Blocks are found by name and
 * outlive the descriptors and mappings used here, so someone must remove them. A started child is
 * known only by its process id, which is passed to ChildRunning and EndChild.
 */
#include "platform/child_process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::string ShmName(const std::string& name)
{
    // Shared memory names portably begin with one slash: "abc" becomes "/abc", and "/abc" stays as
    // it is. Every block function goes through here, so both spellings reach the same block.
    return name.empty() || name[0] != '/' ? "/" + name : name;
}

}  // namespace

bool WriteSharedBlock(const std::string& name, const std::vector<uint8_t>& data)
{
    if (data.empty()) return false;
    int fd = shm_open(ShmName(name).c_str(), O_CREAT | O_RDWR, 0600);
    if (fd < 0) return false;
    // One byte past the data says the block is complete: the reader is another
    // process that may open the block between its creation and the copy, and
    // must then see "not there yet" rather than zeros.
    const size_t total = data.size() + 1;
    bool ok = ftruncate(fd, off_t(total)) == 0;
    if (ok) {
        void* view = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ok = view != MAP_FAILED;
        if (ok) {
            auto* bytes = static_cast<uint8_t*>(view);
            std::atomic_ref<uint8_t> complete(bytes[data.size()]);
            // Cleared before the copy, because an existing block may still carry a 1 from an
            // earlier write.
            complete.store(0, std::memory_order_release);
            std::memcpy(bytes, data.data(), data.size());
            // The release store pairs with the reader's acquire load: whoever sees this 1 also
            // sees the copied bytes.
            complete.store(1, std::memory_order_release);
            munmap(view, total);
        }
    }
    close(fd);
    return ok;
}

bool ReadSharedBlock(const std::string& name, size_t size, std::vector<uint8_t>& out)
{
    int fd = shm_open(ShmName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    struct stat st {};
    const size_t total = size + 1;
    // The size must match exactly, flag included: for 100 bytes of data the block has 101. A block
    // just created and not yet sized fails here, before any mapping.
    bool ok = fstat(fd, &st) == 0 && size > 0 && size_t(st.st_size) == total;
    if (ok) {
        void* view = mmap(nullptr, total, PROT_READ, MAP_SHARED, fd, 0);
        ok = view != MAP_FAILED;
        if (ok) {
            auto* p = static_cast<uint8_t*>(view);
            std::atomic_ref<uint8_t> complete(p[size]);
            ok = complete.load(std::memory_order_acquire) == 1;
            if (ok) {
                out.assign(p, p + size);
                // Looks again in case a writer has begun anew meanwhile. The output is already
                // filled by then, so callers must go by the result alone.
                ok = complete.load(std::memory_order_acquire) == 1;
            }
            munmap(view, total);
        }
    }
    close(fd);
    return ok;
}

bool SharedBlockExists(const std::string& name)
{
    int fd = shm_open(ShmName(name).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

void RemoveSharedBlock(const std::string& name)
{
    shm_unlink(ShmName(name).c_str());
}

int32_t CurrentProcessId()
{
    return int32_t(getpid());
}

int32_t ParentProcessId()
{
    return int32_t(getppid());
}

int32_t StartOwnProgram(const std::vector<std::string>& args)
{
    char path[4096];
    // readlink adds no terminator, so one byte of the buffer is kept back for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return -1;
    path[n] = '\0';
    std::vector<std::string> words;
    words.push_back(path);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not grow or change from here until
    // the spawn.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return int32_t(pid);
}

bool ChildRunning(int32_t pid)
{
    // For waitpid, zero and negative numbers mean groups or any child, so they are kept out.
    if (pid <= 0) return false;
    int status = 0;
    pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
    // Zero means still running. The process id (just reaped) and -1 (no such child) both count as
    // ended.
    return r == 0;
}

void EndChild(int32_t pid)
{
    // A failed start's -1 must stop here: kill would take it as every process it may signal.
    if (pid <= 0) return;
    kill(pid_t(pid), SIGTERM);
    int status = 0;
    // Blocks until the child has really exited, however long that takes.
    waitpid(pid_t(pid), &status, 0);
}

}  // namespace platform
