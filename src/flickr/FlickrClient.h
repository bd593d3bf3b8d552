#pragma once

// The client object of the Flickr REST service: builds, signs and sends calls.

#include "flickr/FlickrXml.h"
#include "platform/http/HttpClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFlickr;
class TFlickrPhoto;
class TFlickrPhotoList;

struct TFlickrParam {
    std::string Name;
    std::string Value; // already in the form the URL needs; may be empty
};

using TFlickrParamArray = std::vector<TFlickrParam>;

enum TFlickrCallKind : uint8_t {
    ckUnsigned = 0,
    ckSigned = 1,
    ckSignedIfAuthorized = 2,
    ckNeedsRead = 3,
    ckNeedsDelete = 4,
    ckNeedsWrite = 5,
};

// Reads an authentication answer into its client's authentication fields.
class TFlickrAuth : public TFlickrXml {
public:
    explicit TFlickrAuth(TFlickr& Flickr) : Flickr(&Flickr) {}

    TFlickr* Flickr; // not owned

protected:
    void Parse() override;
};

class TFlickr : public TFlickrXml {
public:
    // Stores the key and the secret, then creates Auth, then the platform's HTTP component.
    TFlickr(std::string ApiKey, std::string SharedSecret);
    // The same with a transport of the caller's (tests).
    TFlickr(std::string ApiKey, std::string SharedSecret, std::unique_ptr<HttpClient> Http);
    // Frees Http, then Auth.
    ~TFlickr() override;

    TFlickr(const TFlickr&) = delete;
    TFlickr& operator=(const TFlickr&) = delete;

    // The body of the answer, unexamined. Raises Exception for a missing permission; lets every
    // exception of the HTTP component through.
    std::string CallMethod(const std::string& Method, const TFlickrParamArray& Params, TFlickrCallKind Kind);

    // flickr.photos.search; the caller owns the result.
    std::unique_ptr<TFlickrPhotoList>
    PhotosSearch(const std::string& UserId, const std::string& Tags, const std::string& TagMode,
                 const std::string& Text, const std::string& MinUploadDate, const std::string& MaxUploadDate,
                 const std::string& MinTakenDate, const std::string& MaxTakenDate, const std::string& License,
                 const std::string& Extras, int32_t PerPage, int32_t Page, int32_t Sort);

    // flickr.photos.getSizes into Photo.Sizes; true on every normal return.
    bool PhotosGetSizes(TFlickrPhoto& Photo);

    std::string ApiKey;
    std::string SharedSecret;
    std::unique_ptr<HttpClient> Http;
    std::string Frob;
    std::string Token;
    std::string Perms;
    std::string UserNsid;
    std::string UserName;
    std::string FullName;
    std::unique_ptr<TFlickrAuth> Auth;
    TFlickrError LastError;
    // Scheme and host of the service, without the path; the endpoint setting when the client is made.
    std::string Endpoint;

protected:
    void Parse() override {}
};
