/*
 * Draws ids from the C library's generator under one lock, so concurrent callers seed it once;
 * uniqueness is not checked.
 */
#include "shell/sequencer/WithID.h"

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace sequencer
{
bool Generate::init = false;

uint64_t Generate::nextId()
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lg (mutex);

    if (! init)
    {
        std::srand ((unsigned) std::time (nullptr));
        init = true;
    }
    return (uint64_t) std::rand() + 1;
}
} // namespace sequencer
