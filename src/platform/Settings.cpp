/*
 * Looks up each setting in the environment at every call and falls back to its compiled-in
 * default.
 */
#include "platform/Settings.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
}

} // namespace

std::string SettingFlickrApiKey() {
    return FromEnvironment("LUMARO_FLICKR_API_KEY", LUMARO_DEFAULT_FLICKR_API_KEY);
}

std::string SettingFlickrEndpoint() {
    std::string endpoint = FromEnvironment("LUMARO_FLICKR_ENDPOINT", LUMARO_DEFAULT_FLICKR_ENDPOINT);
    // The default is trimmed too: "host/rest//" becomes "host/rest", and a value of slashes alone
    // becomes empty.
    while (!endpoint.empty() && endpoint.back() == '/') {
        endpoint.pop_back();
    }
    return endpoint;
}

std::string SettingHomepage() {
    return FromEnvironment("LUMARO_HOMEPAGE", LUMARO_DEFAULT_HOMEPAGE);
}
