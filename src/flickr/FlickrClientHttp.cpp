// The client with the platform's own HTTP component. Kept apart from the request code so that code
// which hands the client a transport of its own (tests, tools) links without the platform component.

#include "flickr/FlickrClient.h"

#include "platform/Settings.h"

TFlickr::TFlickr(std::string ApiKey, std::string SharedSecret)
    : ApiKey(std::move(ApiKey)), SharedSecret(std::move(SharedSecret)),
      Auth(std::make_unique<TFlickrAuth>(*this)), Endpoint(SettingFlickrEndpoint()) {
    Http = CreateHttpClient();
}
