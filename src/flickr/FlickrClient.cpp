/*
 * Turns a method name and its parameters into a GET request and returns the body of the answer,
 * and reads authentication answers into the client. The two halves meet in the client's Frob,
 * Token and Perms: Parse fills them, and CallMethod takes its permission checks and the signed
 * values from them.
 */
#include "flickr/FlickrClient.h"

#include "flickr/MD5.h"
#include "platform/Settings.h"
#include "platform/text/TextCompare.h"

namespace {

const char* const AuthGetTokenMethod = "flickr.auth.getToken";

std::string NotEnoughPermissions(const std::string& Method, const char* Level) {
    return "Not enough permissions to run " + Method + " (" + Level + " required)";
}

} // namespace

TFlickr::TFlickr(std::string ApiKey, std::string SharedSecret)
    : ApiKey(std::move(ApiKey)), SharedSecret(std::move(SharedSecret)),
      Auth(std::make_unique<TFlickrAuth>(*this)), Endpoint(SettingFlickrEndpoint()) {
    Http = CreateHttpClient();
}

TFlickr::TFlickr(std::string ApiKey, std::string SharedSecret, std::unique_ptr<HttpClient> Http)
    : ApiKey(std::move(ApiKey)), SharedSecret(std::move(SharedSecret)),
      Auth(std::make_unique<TFlickrAuth>(*this)), Endpoint(SettingFlickrEndpoint()) {
    // The parameter hides the member of the same name, hence this->. A null transport falls back
    // to the platform's component.
    this->Http = Http ? std::move(Http) : CreateHttpClient();
}

TFlickr::~TFlickr() {
    // The members would go in the reverse order of their declaration; the component goes first.
    Http.reset();
    Auth.reset();
}

std::string TFlickr::CallMethod(const std::string& Method, const TFlickrParamArray& Params,
                                TFlickrCallKind Kind) {
    std::string url = Endpoint + "/services/rest/?method=" + Method + "&api_key=" + ApiKey;

    // An unsigned call skips the whole block below, so it carries no token even when Token is set.
    // ckSignedIfAuthorized counts as unsigned while Perms is empty.
    const bool sign = Kind == ckSigned || Kind == ckNeedsRead || Kind == ckNeedsDelete ||
                      Kind == ckNeedsWrite || (Kind == ckSignedIfAuthorized && !Perms.empty());
    if (sign) {
        // Each level includes the lower ones: with Perms at "write", read and write calls go on,
        // while a delete call throws before anything is sent.
        if (Kind == ckNeedsRead && Perms.empty()) {
            throw Exception(NotEnoughPermissions(Method, "read"));
        }
        if (Kind == ckNeedsWrite && (Perms.empty() || Perms == "read")) {
            throw Exception(NotEnoughPermissions(Method, "write"));
        }
        if (Kind == ckNeedsDelete && (Perms.empty() || Perms == "read" || Perms == "write")) {
            throw Exception(NotEnoughPermissions(Method, "delete"));
        }

        // One flag decides for both the signed text and the URL, because a value present in only
        // one of them would not match the signature.
        const bool withFrob = Method == AuthGetTokenMethod && !Frob.empty();
        std::vector<std::string> entries;
        entries.reserve(Params.size() + 4);
        entries.push_back("method" + Method);
        entries.push_back("api_key" + ApiKey);
        if (withFrob) {
            entries.push_back("frob" + Frob);
        }
        if (!Token.empty()) {
            entries.push_back("auth_token" + Token);
        }
        for (const auto& param : Params) {
            entries.push_back(param.Name + param.Value);
        }
        // The signature covers the secret followed by the sorted name-value pairs without
        // separators. With method m, key k and token t, the text after the secret is api_keyk,
        // auth_tokent, methodm run together. The order in the URL does not matter.
        SortTextUserLocale(entries);

        std::string signedText = SharedSecret;
        for (const auto& entry : entries) {
            signedText += entry;
        }
        url += "&api_sig=" + MD5DigestToHex(MD5DigestOfString(signedText));
        if (!Token.empty()) {
            url += "&auth_token=" + Token;
        }
        if (withFrob) {
            url += "&frob=" + Frob;
        }
    }

    for (const auto& param : Params) {
        url += "&" + param.Name + "=" + param.Value;
    }
    return Http->Get(url);
}

// The first non-empty frob, token or perms stays: a field that already holds a value is passed
// over, so taking in a new one requires clearing it first.
void TFlickrAuth::Parse() {
    const auto unset = [](const std::string& Field) { return Field.empty() || Field == FlickrNotLoaded; };
    while (Parser->Scan()) {
        const TPartType type = Parser->CurPartType();
        const std::string& name = Parser->CurName();
        if ((type == TPartType::ptStartTag || type == TPartType::ptEmptyTag) && name == "user" &&
            Parser->CurAttr().Count() > 0) {
            ReadStrAttr("nsid", Flickr->UserNsid);
            ReadStrAttr("username", Flickr->UserName);
            ReadStrAttr("fullname", Flickr->FullName);
        }
        if (type == TPartType::ptContent || type == TPartType::ptCData) {
            if (name == "frob" && unset(Flickr->Frob)) {
                Flickr->Frob = Parser->CurContent();
            }
            if (name == "token" && unset(Flickr->Token)) {
                Flickr->Token = Parser->CurContent();
            }
            if (name == "perms" && unset(Flickr->Perms)) {
                Flickr->Perms = Parser->CurContent();
            }
        }
    }
}
