#pragma once

#include <optional>
#include <string>

namespace tw {

/// Loading 100,000 entries touches some 150 MB of fresh heap. With 4 KB pages every first touch
/// is a page fault, and in a virtual machine those faults take a third of an import's time;
/// transparent huge pages cut them to a few hundred. glibc's malloc takes the setting only from
/// the environment (GLIBC_TUNABLES) when a program starts, so the programs that load the whole
/// list start once more with it set.

/// The GLIBC_TUNABLES value with malloc's heap on transparent huge pages, given the current value
/// (nullptr when unset); nothing when the current value already says how the heap is paged, which
/// is then the user's choice.
std::optional<std::string> TunablesWithHugePageHeap(const char* current);

/// Sets GLIBC_TUNABLES for an exec of one of the program's executables, and notes the value it
/// had, which RestoreTunables puts back in the new image so that processes it starts in turn
/// (a browser, a mail program) inherit the user's environment. False when nothing was set: the
/// setting is made already, the system has no transparent huge pages, or the build uses a
/// sanitizer, whose allocator ignores the setting.
bool PrepareHugePageHeap();

/// In an image started after PrepareHugePageHeap: puts GLIBC_TUNABLES back as it was. False when
/// PrepareHugePageHeap had not set it.
bool RestoreTunables();

/// At the top of main: starts this executable anew with the same arguments and the heap on huge
/// pages, unless PrepareHugePageHeap has nothing to set. In the image started that way it only
/// puts the environment back as it was. When the exec fails the program goes on as it is.
void RunWithHugePageHeap(char** argv);

/// Lets every thread allocate from malloc's main heap, the one on huge pages. The desktop program
/// loads its entries ahead on a thread of their own, and they live on in the main thread; in a
/// heap of that thread they take half as long again to allocate. Call before any thread starts.
void ShareTheMainHeap();

}  // namespace tw
