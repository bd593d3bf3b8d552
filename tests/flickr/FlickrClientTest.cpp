/*
 * Checks how TFlickr turns a method name, parameters and a call kind into a request URL, when it
 * signs that URL, when it refuses a call for lack of permission, and what it hands back from the
 * transport. The tests of calls go through TClient, which gives TFlickr a recording transport: a
 * test queues an answer, makes the call, then reads the recorded URLs. The last tests build
 * TFlickr directly to look at its starting state and at the order in which it frees its parts.
 */
#include "flickr/FlickrClient.h"

#include "flickr/MD5.h"
#include "support/RecordingHttpClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const Key = "0123456789abcdef0123456789abcdef";
// Must agree with the endpoint that TClient sets; the expected URLs are this text plus the method
// name and the parameters.
const char* const Base = "http://127.0.0.1:1/services/rest/?method=";

// A client with a transport that the test can script and inspect. TFlickr owns the transport, so
// Http is a borrowed pointer, valid as long as Flickr lives.
struct TClient {
    explicit TClient(const std::string& secret = "") {
        auto transport = std::make_unique<RecordingHttpClient>();
        // Taken before the move below, which leaves the local unique_ptr null.
        Http = transport.get();
        Flickr = std::make_unique<TFlickr>(Key, secret, std::move(transport));
        // Replaces the endpoint chosen by the constructor, so that a setting in the environment
        // cannot change the expected URLs.
        Flickr->Endpoint = "http://127.0.0.1:1";
    }

    // The URL of one call that the transport answers with an empty body.
    std::string Url(const std::string& method, const TFlickrParamArray& params, TFlickrCallKind kind) {
        Http->QueueBody("");
        Flickr->CallMethod(method, params, kind);
        return Http->Urls.back();
    }

    RecordingHttpClient* Http;
    std::unique_ptr<TFlickr> Flickr;
};

// Uses the same MD5 code as the library, so a test built on it checks which text is signed, not
// the digest itself. The two tests with literal hashlib values check the digest independently.
std::string Md5(const std::string& text) {
    return MD5DigestToHex(MD5DigestOfString(text));
}

// The signature covers the entries in sorted order, while the URL keeps the caller's order: tags
// comes first in the URL but last in the signed text. The signature and the token go between the
// key and the caller's parameters.
TEST(FlickrClient, SignedCallCarriesTheMd5OfSecretAndSortedEntries) {
    TClient client("s3cret");
    client.Flickr->Perms = "read";
    client.Flickr->Token = "72157-abc";
    const TFlickrParamArray params = {
        {"tags", "Beach%2Cpuppy"},        {"tag_mode", "any"}, {"per_page", "250"},
        {"sort", "interestingness-desc"}, {"extras", ""},      {"License", "4"}};
    // Expected value from Python's hashlib over "s3cret" + the entries in case-insensitive order
    // (api_key, auth_token, extras, License4, method, per_page, sort, tag_mode, tags); a byte-wise
    // order, with License4 first, would give 2fdf0e812b3ee9791a5cd8385d66eb3d.
    EXPECT_EQ(
        client.Url("flickr.photos.search", params, ckSignedIfAuthorized),
        std::string(Base) + "flickr.photos.search&api_key=" + Key +
            "&api_sig=cc18237aa80494b5e0632e35b63c2ca9&auth_token=72157-abc"
            "&tags=Beach%2Cpuppy&tag_mode=any&per_page=250&sort=interestingness-desc&extras=&License=4");
}

// With an empty secret the signed text starts directly with the api_key entry. The token and the
// frob are signed as well as sent.
TEST(FlickrClient, GetTokenSignsAndSendsTheFrobAfterTheToken) {
    TClient client;
    client.Flickr->ApiKey = "k";
    client.Flickr->Perms = "read";
    client.Flickr->Token = "T-1";
    client.Flickr->Frob = "F-1";
    // hashlib: md5("api_keyk" "auth_tokenT-1" "frobF-1" "methodflickr.auth.getToken" "permsread")
    EXPECT_EQ(client.Url("flickr.auth.getToken", {{"perms", "read"}}, ckSigned),
              std::string(Base) + "flickr.auth.getToken&api_key=k&api_sig=c7feb36471304cff50cf960466bb2f20"
                                  "&auth_token=T-1&frob=F-1&perms=read");
}

// Each row gives the client's fields, the call and the expected signed text and URL. In the last
// row the entries xB, xa, xc are signed as xa, xB, xc, while the URL still has them as B, a, c.
// The first row shows that an unsigned call carries neither token nor frob, even for
// flickr.auth.getToken.
TEST(FlickrClient, RequestUrls) {
    struct Case {
        const char* name;
        std::string perms, token, frob;
        std::string method;
        TFlickrParamArray params;
        TFlickrCallKind kind;
        std::string signedText; // empty: the call is not signed
        std::string tail;       // the URL after "&api_key=" + key, with "SIG" for the signature
    };
    // Start of the signed text in each signed row: the secret is empty there and api_key sorts
    // before the other entries.
    const std::string k = std::string("api_key") + Key;
    const Case cases[] = {
        {"unauthorised call goes out plain",
         "",
         "T",
         "F",
         "flickr.auth.getToken",
         {{"a", "1"}},
         ckSignedIfAuthorized,
         "",
         "&a=1"},
        {"unsigned never signs",
         "delete",
         "T",
         "",
         "flickr.photos.getSizes",
         {{"photo_id", "42"}},
         ckUnsigned,
         "",
         "&photo_id=42"},
        {"empty array, unsigned", "", "", "", "m", {}, ckUnsigned, "", ""},
        {"empty array, signed", "", "", "", "m", {}, ckSigned, k + "methodm", "&api_sig=SIG"},
        {"authorised call is signed",
         "read",
         "",
         "",
         "m",
         {{"b", "2"}},
         ckSignedIfAuthorized,
         k + "b2methodm",
         "&api_sig=SIG&b=2"},
        {"token sent when signed",
         "write",
         "tok",
         "",
         "m",
         {},
         ckNeedsWrite,
         k + "auth_tokentokmethodm",
         "&api_sig=SIG&auth_token=tok"},
        {"frob only for the exact method name",
         "read",
         "tok",
         "fr",
         "flickr.auth.GetToken",
         {},
         ckSigned,
         k + "auth_tokentokmethodflickr.auth.GetToken",
         "&api_sig=SIG&auth_token=tok"},
        {"frob without token",
         "",
         "",
         "fr",
         "flickr.auth.getToken",
         {},
         ckSigned,
         k + "frobfrmethodflickr.auth.getToken",
         "&api_sig=SIG&frob=fr"},
        {"empty value",
         "read",
         "",
         "",
         "m",
         {{"extras", ""}},
         ckSigned,
         k + "extrasmethodm",
         "&api_sig=SIG&extras="},
        {"parameter given twice",
         "read",
         "",
         "",
         "m",
         {{"z", "1"}, {"z", "1"}},
         ckSigned,
         k + "methodmz1z1",
         "&api_sig=SIG&z=1&z=1"},
        {"nothing encoded", "", "", "", "m", {{"text", "a b&c=d%"}}, ckUnsigned, "", "&text=a b&c=d%"},
        {"capital in a value sorts as lower case",
         "read",
         "",
         "",
         "m",
         {{"x", "B"}, {"x", "a"}, {"x", "c"}},
         ckSigned,
         k + "methodmxaxBxc",
         "&api_sig=SIG&x=B&x=a&x=c"},
    };
    for (const auto& c : cases) {
        TClient client;
        client.Flickr->Perms = c.perms;
        client.Flickr->Token = c.token;
        client.Flickr->Frob = c.frob;
        std::string tail = c.tail;
        if (!c.signedText.empty()) {
            // A row with a signed text must have SIG in its tail; without it find gives npos and
            // replace throws std::out_of_range.
            tail.replace(tail.find("SIG"), 3, Md5(c.signedText));
        }
        EXPECT_EQ(client.Url(c.method, c.params, c.kind), Base + c.method + "&api_key=" + Key + tail)
            << c.name;
    }
}

// The secret goes in front of the sorted entries when the digest is made, and the URL holds the
// digest alone.
TEST(FlickrClient, SecretIsSignedButNeverSent) {
    TClient client("topsecret");
    const std::string url = client.Url("m", {{"p", "v"}}, ckSigned);
    EXPECT_EQ(url.find("topsecret"), std::string::npos);
    EXPECT_EQ(url, std::string(Base) + "m&api_key=" + Key +
                       "&api_sig=" + Md5(std::string("topsecretapi_key") + Key + "methodmpv") + "&p=v");
}

// Write permission covers reading, and delete covers both. The comparison is exact on lower case:
// "read" is refused for a write call, but "Read" matches no known level and the call goes out. The
// kinds that name no permission go out with empty Perms.
TEST(FlickrClient, PermissionChecks) {
    struct Case {
        const char* perms;
        TFlickrCallKind kind;
        const char* missing; // nullptr: the call goes out
    };
    const Case cases[] = {
        {"", ckNeedsRead, "read"},          {"", ckNeedsWrite, "write"},
        {"", ckNeedsDelete, "delete"},      {"read", ckNeedsRead, nullptr},
        {"read", ckNeedsWrite, "write"},    {"read", ckNeedsDelete, "delete"},
        {"write", ckNeedsRead, nullptr},    {"write", ckNeedsWrite, nullptr},
        {"write", ckNeedsDelete, "delete"}, {"delete", ckNeedsRead, nullptr},
        {"delete", ckNeedsWrite, nullptr},  {"delete", ckNeedsDelete, nullptr},
        {"Read", ckNeedsWrite, nullptr},    {"WRITE", ckNeedsDelete, nullptr},
        {"Read", ckNeedsDelete, nullptr},   {"", ckSigned, nullptr},
        {"", ckUnsigned, nullptr},          {"", ckSignedIfAuthorized, nullptr},
    };
    for (const auto& c : cases) {
        TClient client;
        client.Flickr->Perms = c.perms;
        // Queued for the refused rows too, so that a call which wrongly went out would have an
        // answer and reach ADD_FAILURE.
        client.Http->QueueBody("body");
        const std::string label = std::string(c.perms) + "/" + std::to_string(int(c.kind));
        if (c.missing == nullptr) {
            EXPECT_EQ(client.Flickr->CallMethod("flickr.Photos.delete", {}, c.kind), "body") << label;
            EXPECT_EQ(client.Http->Urls.size(), 1u) << label;
            continue;
        }
        // Handlers are tried in order, so EFlickrError is listed ahead of the general Exception: a
        // refusal must not look like a failure answer from the service.
        try {
            client.Flickr->CallMethod("flickr.Photos.delete", {}, c.kind);
            ADD_FAILURE() << label << ": no exception";
        } catch (const EFlickrError&) {
            ADD_FAILURE() << label << ": raised the failure-answer class";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, std::string("Not enough permissions to run flickr.Photos.delete (") +
                                     c.missing + " required)")
                << label;
        }
        // The refusal comes before the transport is used, so no request was recorded.
        EXPECT_TRUE(client.Http->Urls.empty()) << label;
    }
}

TEST(FlickrClient, ReturnsTheBodyByteForByteAndChangesNoField) {
    TClient client;
    client.Flickr->Perms = "read";
    // The length is given because the text holds a NUL: 17 characters of tag, CR, LF, NUL and two
    // high bytes make 22. Without it the string would end after 19.
    const std::string body("<rsp stat=\"fail\">\r\n\0\xE9\xFF", 22);
    client.Http->QueueBody(body);
    EXPECT_EQ(client.Flickr->CallMethod("m", {}, ckSignedIfAuthorized), body);
    EXPECT_EQ(client.Flickr->Perms, "read");
    // CallMethod does not interpret the body: even stat="fail" raises nothing here and leaves
    // LastError empty. A joined string is empty only if each part is.
    EXPECT_EQ(client.Flickr->LastError.Response + client.Flickr->LastError.Code, "");
    EXPECT_EQ(client.Flickr->Token + client.Flickr->Frob, "");
}

// Errors from the transport reach the caller with their own class, message and status code.
TEST(FlickrClient, TransportFailuresPassUnchanged) {
    TClient client;
    client.Http->QueueStatus("HTTP/1.1 503 Service Unavailable", 503);
    try {
        client.Flickr->CallMethod("m", {}, ckUnsigned);
        ADD_FAILURE() << "no exception";
    } catch (const EHttpProtocolError& e) {
        EXPECT_EQ(e.Message, "HTTP/1.1 503 Service Unavailable");
        EXPECT_EQ(e.StatusCode, 503);
    }
    client.Http->QueueConnectionFailure("Connection refused");
    EXPECT_THROW(client.Flickr->CallMethod("m", {}, ckUnsigned), EHttpConnectionError);
    // One URL for each of the two failed calls, so neither was retried.
    EXPECT_EQ(client.Http->Urls.size(), 2u);
}

// Sets a variable, or removes it when value is null. On Windows an empty value is what removes it.
void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
        unsetenv(name);
    } else {
        // The final 1 lets setenv overwrite an existing value.
        setenv(name, value, 1);
    }
#endif
}

// The endpoint is read while the client is constructed, and its trailing slash is dropped. The
// variable is removed straight afterwards so that it does not reach later tests; the client keeps
// the value it read.
TEST(FlickrClient, NewClientState) {
    SetEnv("LUMARO_FLICKR_ENDPOINT", "http://127.0.0.1:8099/");
    TFlickr flickr("key", "secret", std::make_unique<RecordingHttpClient>());
    SetEnv("LUMARO_FLICKR_ENDPOINT", nullptr);
    EXPECT_EQ(flickr.ApiKey, "key");
    EXPECT_EQ(flickr.SharedSecret, "secret");
    EXPECT_EQ(flickr.Endpoint, "http://127.0.0.1:8099");
    ASSERT_NE(flickr.Auth, nullptr);
    EXPECT_EQ(flickr.Auth->Flickr, &flickr);
    EXPECT_EQ(flickr.Auth->Parser, nullptr);
    EXPECT_EQ(flickr.Auth->ResponseText, "");
    ASSERT_NE(flickr.Http, nullptr);
    EXPECT_EQ(flickr.Frob + flickr.Token + flickr.Perms + flickr.UserNsid + flickr.UserName + flickr.FullName,
              "");
    EXPECT_EQ(flickr.LastError.Response + flickr.LastError.Code + flickr.LastError.Message, "");
}

// Notes at its destruction whether the client's Auth object was still there.
class TWatchedHttp : public RecordingHttpClient {
public:
    // Holds references to the test's variables, because the transport has to exist before the
    // client whose address goes into owner.
    TWatchedHttp(TFlickr*& owner, int& authAlive) : FOwner(owner), FAuthAlive(authAlive) {}
    ~TWatchedHttp() override { FAuthAlive = FOwner != nullptr && FOwner->Auth != nullptr ? 1 : 0; }

private:
    TFlickr*& FOwner;
    int& FAuthAlive;
};

TEST(FlickrClient, DestructionFreesHttpBeforeAuth) {
    TFlickr* owner = nullptr;
    // Stays -1 if the transport is never destroyed; the destructor turns it into 0 or 1.
    int authAlive = -1;
    {
        TFlickr flickr("key", "", std::make_unique<TWatchedHttp>(owner, authAlive));
        // Set once the client exists; the end of this block then destroys the client, before the
        // check below.
        owner = &flickr;
    }
    EXPECT_EQ(authAlive, 1);
}

} // namespace
