#include "Mailbibliotheken.h"

#include <curl/curl.h>
// GLib names a member "signals", which Qt's keyword macro would turn into "public".
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

namespace {

struct Laufzeit {
    Laufzeit() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        g_mime_init();
    }
    ~Laufzeit() {
        g_mime_shutdown();
        curl_global_cleanup();
    }
    Laufzeit(const Laufzeit&) = delete;
    Laufzeit& operator=(const Laufzeit&) = delete;
};

} // namespace

void MailbibliothekenStarten() {
    static Laufzeit l;
}
