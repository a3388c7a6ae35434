// dlopen and dlsym behind the engine's own two calls.
#include "engine/io/SharedLibrary.h"

#include <dlfcn.h>

namespace eng {

void* openSharedLibrary(std::initializer_list<const char*> names, std::string& error) {
    for (const char* name : names) {
        if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return library;
        const char* reason = dlerror();
        error = reason ? reason : std::string(name) + ": not found";
    }
    return nullptr;
}

void* findSharedSymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

} // namespace eng
