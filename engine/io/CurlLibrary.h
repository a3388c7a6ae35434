// libcurl opened on first use instead of linked: the library and its TLS, Kerberos, LDAP and SSH
// dependencies (a good share of the process's start-up and of its mapped pages) load only once a
// request is made, on the thread that makes it. Only the calls the engine makes are looked up.
#pragma once

#include <curl/curl.h>

namespace eng {

struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_wakeup) multi_wakeup;
    decltype(&curl_multi_cleanup) multi_cleanup;

    /// The library, opened and globally initialised on the first call (from any thread); nullptr,
    /// with one log line, when it cannot be opened or lacks a call. Never closed.
    static const CurlLibrary* get();
};

} // namespace eng
