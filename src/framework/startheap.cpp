#include "framework/startheap.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace fw::startheap {

namespace {
void* topBlock = nullptr;
char* from = nullptr; // the pages faulted in: [from, to)
char* to = nullptr;

bool populate()
{
#if defined(MADV_POPULATE_WRITE)
    return to > from && madvise(from, std::size_t(to - from), MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}
} // namespace

bool faultIn(std::size_t bytes)
{
    bool in = false;
#if defined(__GLIBC__)
    // Under malloc's threshold for a block of its own mapping, so that every
    // block comes from the heap, one above the other.
    constexpr std::size_t block = 64 * 1024;
    // Enough to grow glibc's heap by `bytes`; a bound where malloc is another.
    const std::size_t most = bytes / block + 8;
    std::vector<void*> blocks(most);

    char* const begin = static_cast<char*>(sbrk(0));
    const auto grown = [begin] { return std::size_t(static_cast<char*>(sbrk(0)) - begin); };
    std::size_t count = 0;
    while (count < most && grown() < bytes)
        blocks[count++] = std::malloc(block);

    if (count > 0 && grown() >= bytes) {
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1));
        to = static_cast<char*>(sbrk(0));
        in = populate();
        // The last block grew the heap: it lies above the others, and the
        // pages freed below it cannot be trimmed while it stays.
        std::free(topBlock);
        topBlock = blocks[--count];
    }
    for (std::size_t i = 0; i < count; ++i)
        std::free(blocks[i]);
#else
    (void)bytes;
#endif
    return in;
}

void faultInAgain()
{
    if (topBlock)
        populate();
}

void release()
{
    std::free(topBlock);
    topBlock = nullptr;
    from = to = nullptr;
}

} // namespace fw::startheap
