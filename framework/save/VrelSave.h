#pragma once
#include <shared_mutex>

namespace Vrel {

// The cloud-save side of the save folder. `fileLock` guards the folder's content: the store takes
// its write side around each file write or deletion, a worker packing the folder its read side.
// The lock is not re-entrant.
class VrelSave {
public:
    // true enters the write side (waits while any reader or writer holds it); false leaves it.
    // Enter and leave on the same thread.
    static void SetFileWriteLock(bool isEnter);
    // The same for the read side; several readers may hold it at once.
    static void SetFileReadLock(bool isEnter);

private:
    static inline std::shared_mutex fileLock;
};

} // namespace Vrel
