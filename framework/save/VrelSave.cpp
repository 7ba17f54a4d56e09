#include "framework/save/VrelSave.h"

namespace Vrel {

void VrelSave::SetFileWriteLock(bool isEnter) {
    if (isEnter) fileLock.lock();
    else fileLock.unlock();
}

void VrelSave::SetFileReadLock(bool isEnter) {
    if (isEnter) fileLock.lock_shared();
    else fileLock.unlock_shared();
}

} // namespace Vrel
