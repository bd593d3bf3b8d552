#pragma once

#include <string>

// Run-time settings: each is read from its environment variable when set, else the built-in default
// that the build was configured with.
std::string SettingFlickrApiKey();   // LUMARO_FLICKR_API_KEY
std::string SettingFlickrEndpoint(); // LUMARO_FLICKR_ENDPOINT, scheme included, no trailing slash
std::string SettingHomepage();       // LUMARO_HOMEPAGE
