// Libraries opened at run time (dlopen) instead of linked, so that they and everything they
// depend on load only when the engine first needs them, not before the first frame.
#pragma once

#include <initializer_list>
#include <string>

namespace eng {

/// The first of `names` that opens (its symbols bound now, kept to itself); nullptr, with the
/// loader's reason in `error`, when none does. Never closed.
void* openSharedLibrary(std::initializer_list<const char*> names, std::string& error);
/// The address of `name` in a library from openSharedLibrary(), or nullptr.
void* findSharedSymbol(void* library, const char* name);

/// Fills `slot` with `name` from `library`; false, with `name` kept in `missing`, when absent.
template <typename Function>
bool bindSharedSymbol(void* library, const char* name, Function& slot, std::string& missing) {
    slot = reinterpret_cast<Function>(findSharedSymbol(library, name));
    if (!slot) missing = name;
    return slot != nullptr;
}

} // namespace eng
