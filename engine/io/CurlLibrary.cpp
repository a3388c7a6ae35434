// Opens libcurl with dlopen and looks up the calls of CurlLibrary.
#include "engine/io/CurlLibrary.h"

#include "engine/io/Log.h"
#include "engine/io/SharedLibrary.h"

#include <string>

namespace eng {
namespace {

const CurlLibrary* open() {
    // The names the distributions give its run-time library (OpenSSL build, GnuTLS build, any).
    std::string error;
    void* library = openSharedLibrary({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, error);
    if (!library) {
        log("HTTP: cannot open libcurl (%s); every request fails", error.c_str());
        return nullptr;
    }
    static CurlLibrary curl{};
    std::string missing;
    const bool complete =
        bindSharedSymbol(library, "curl_easy_init", curl.easy_init, missing) &&
        bindSharedSymbol(library, "curl_easy_setopt", curl.easy_setopt, missing) &&
        bindSharedSymbol(library, "curl_easy_perform", curl.easy_perform, missing) &&
        bindSharedSymbol(library, "curl_easy_getinfo", curl.easy_getinfo, missing) &&
        bindSharedSymbol(library, "curl_easy_strerror", curl.easy_strerror, missing) &&
        bindSharedSymbol(library, "curl_easy_cleanup", curl.easy_cleanup, missing) &&
        bindSharedSymbol(library, "curl_slist_append", curl.slist_append, missing) &&
        bindSharedSymbol(library, "curl_slist_free_all", curl.slist_free_all, missing) &&
        bindSharedSymbol(library, "curl_multi_init", curl.multi_init, missing) &&
        bindSharedSymbol(library, "curl_multi_add_handle", curl.multi_add_handle, missing) &&
        bindSharedSymbol(library, "curl_multi_remove_handle", curl.multi_remove_handle, missing) &&
        bindSharedSymbol(library, "curl_multi_perform", curl.multi_perform, missing) &&
        bindSharedSymbol(library, "curl_multi_info_read", curl.multi_info_read, missing) &&
        bindSharedSymbol(library, "curl_multi_poll", curl.multi_poll, missing) &&
        bindSharedSymbol(library, "curl_multi_wakeup", curl.multi_wakeup, missing) &&
        bindSharedSymbol(library, "curl_multi_cleanup", curl.multi_cleanup, missing);
    decltype(&curl_global_init) globalInit = nullptr;
    if (!complete || !bindSharedSymbol(library, "curl_global_init", globalInit, missing)) {
        log("HTTP: libcurl has no %s (too old); every request fails", missing.c_str());
        return nullptr;
    }
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log("HTTP: libcurl cannot start; every request fails");
        return nullptr;
    }
    return &curl;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// OpenSSL, started by libcurl's global set-up on the thread that first needs HTTP (the client's
// worker), keeps that thread's error state for good: an allocation of the library's, not ours (its
// frames carry no frame pointers, so the leak report names only the module). The engine never
// calls libcrypto itself.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libcrypto.so\n";
}
#endif

const CurlLibrary* CurlLibrary::get() {
    static const CurlLibrary* const library = open();
    return library;
}

} // namespace eng
