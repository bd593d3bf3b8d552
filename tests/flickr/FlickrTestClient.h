#pragma once

// A client whose transport is a RecordingHttpClient: answers come from its queue, URLs are recorded.

#include "flickr/FlickrClient.h"
#include "support/RecordingHttpClient.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline const std::string TestApiKey = "0123456789abcdef0123456789abcdef";

struct TestClient {
    std::unique_ptr<RecordingHttpClient> Owned = std::make_unique<RecordingHttpClient>();
    RecordingHttpClient& Http = *Owned; // owned by Flickr from here on
    TFlickr Flickr{TestApiKey, "", std::move(Owned)};
};

// What follows "/services/rest/" in a request URL.
inline std::string QueryOf(const std::string& Url) {
    const std::string Path = "/services/rest/";
    const size_t At = Url.find(Path);
    return At == std::string::npos ? std::string() : Url.substr(At + Path.size());
}

// The query's name and value pairs in order, the leading "?" dropped.
inline std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& Url) {
    std::vector<std::pair<std::string, std::string>> Pairs;
    std::string Query = QueryOf(Url);
    if (!Query.empty() && Query[0] == '?') {
        Query.erase(0, 1);
    }
    size_t Start = 0;
    while (Start <= Query.size()) {
        size_t End = Query.find('&', Start);
        if (End == std::string::npos) {
            End = Query.size();
        }
        const std::string Piece = Query.substr(Start, End - Start);
        const size_t Eq = Piece.find('=');
        if (Eq == std::string::npos) {
            Pairs.emplace_back(Piece, "");
        } else {
            Pairs.emplace_back(Piece.substr(0, Eq), Piece.substr(Eq + 1));
        }
        Start = End + 1;
    }
    return Pairs;
}
