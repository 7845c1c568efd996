#include "platform/imageio/VectorCodeLock.h"

#include <orc/orcprogram.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Recursive, in case liborc's compile ever reaches its own free through these symbols.
std::recursive_mutex& codeMemoryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// liborc's definition of `name`: the next one after this executable's.
template <class Function> Function liborcFunction(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "marrowvane: liborc has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

} // namespace

extern "C" {

OrcCompileResult orc_program_compile(OrcProgram* program) {
    static const auto compile = liborcFunction<OrcCompileResult (*)(OrcProgram*)>("orc_program_compile");
    const std::lock_guard lock(codeMemoryMutex());
    return compile(program);
}

void orc_program_free(OrcProgram* program) {
    static const auto release = liborcFunction<void (*)(OrcProgram*)>("orc_program_free");
    const std::lock_guard lock(codeMemoryMutex());
    release(program);
}

} // extern "C"

namespace imageio::detail {

bool vectorCodeIsSerialised() {
    return dlsym(RTLD_DEFAULT, "orc_program_compile") == reinterpret_cast<void*>(&orc_program_compile) &&
           dlsym(RTLD_DEFAULT, "orc_program_free") == reinterpret_cast<void*>(&orc_program_free);
}

} // namespace imageio::detail
