#pragma once

#include <QString>

#include <curl/curl.h>

namespace wexo::server {

// libcurl's functions, loaded on the first mail submitted or calendar read, not linked: a
// desktop that does neither starts without it and the libraries it brings (LDAP, SSH, RTMP, SASL
// and more).
struct CurlLibrary
{
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) init = nullptr;
    decltype(&::curl_easy_cleanup) cleanup = nullptr;
    decltype(&::curl_easy_setopt) setopt = nullptr;
    decltype(&::curl_easy_perform) perform = nullptr;
    decltype(&::curl_easy_getinfo) getinfo = nullptr;
    decltype(&::curl_easy_strerror) strerror = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    QString problem; // why it could not be loaded or started; empty once it is

    // Opened and started once per process, from whichever thread asks first.
    static const CurlLibrary &get();
};

} // namespace wexo::server
