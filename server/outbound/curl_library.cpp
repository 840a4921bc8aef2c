/*
 * Fills a table of libcurl function pointers on first use and starts the library once per process.
 * The pointers may be called only when `problem` is empty.
 */
#include "outbound/curl_library.h"

#include "loading/lazy_library.h"

namespace wexo::server {

const CurlLibrary &CurlLibrary::get()
{
    // Static initialisation runs once even when threads race here; the table is declared first
    // because the loader's list names its members.
    static CurlLibrary api;
    static LazyLibrary library(WEXO_CURL_SONAME, QStringLiteral("libcurl"),
                               {{"curl_global_init", api.globalInit},
                                {"curl_easy_init", api.init},
                                {"curl_easy_cleanup", api.cleanup},
                                {"curl_easy_setopt", api.setopt},
                                {"curl_easy_perform", api.perform},
                                {"curl_easy_getinfo", api.getinfo},
                                {"curl_easy_strerror", api.strerror},
                                {"curl_slist_append", api.slistAppend},
                                {"curl_slist_free_all", api.slistFreeAll}});
    // Once per process: handles and the library's global state outlive any one transfer.
    static const bool started = [] {
        api.problem = library.problem();
        // The load result is tested first, so globalInit is not called through a pointer that was
        // never filled.
        if (api.problem.isEmpty() && api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            api.problem = QStringLiteral("libcurl could not start");
        return api.problem.isEmpty();
    }();
    Q_UNUSED(started);
    return api;
}

} // namespace wexo::server
