/*
 * Checks how a photo's sizes are read from XML and how the photo keeps them. GetSizes sends a
 * request only while Photo->Sizes is empty and afterwards returns that same list; PhotosGetSizes
 * sends one on each call and replaces the list. The two kinds of failure differ: when the request
 * itself fails, Photo->Sizes stays as it was, while a failure answer leaves the photo without a
 * list. The tests follow this through the address of the list and the number of recorded URLs.
 */
#include "flickr/FlickrSizes.h"
#include "flickr/FlickrPhoto.h"

#include "FlickrTestClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The canblog, canprint, candownload and media attributes have no counterpart in the compared
// fields. The line feeds matter, as one test expects ResponseText to equal this text exactly.
const std::string SizesAnswer =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n"
    "<sizes canblog=\"0\" canprint=\"0\" candownload=\"1\">\n"
    "\t<size label=\"Square\" width=\"75\" height=\"75\" "
    "source=\"https://live.staticflickr.com/65535/53400000000_a1b2c3d4_s.jpg\" "
    "url=\"https://www.flickr.com/photos/jane/53400000000/sizes/sq/\" media=\"photo\" />\n"
    "\t<size label=\"Thumbnail\" width=\"100\" height=\"75\" "
    "source=\"https://live.staticflickr.com/65535/53400000000_a1b2c3d4_t.jpg\" "
    "url=\"https://www.flickr.com/photos/jane/53400000000/sizes/t/\" media=\"photo\" />\n"
    "\t<size label=\"Large\" width=\"1024\" height=\"768\" "
    "source=\"https://live.staticflickr.com/65535/53400000000_a1b2c3d4_b.jpg\" "
    "url=\"https://www.flickr.com/photos/jane/53400000000/sizes/l/\" media=\"photo\" />\n"
    "</sizes>\n</rsp>\n";

// Has no line feed on purpose of comparison: a failure text gets its line feeds widened before it
// is stored, so only a text without them can be expected back unchanged.
const std::string FailureAnswer = R"(<rsp stat="fail"><err code="1" msg="Photo not found"/></rsp>)";

// A plain copy of one list entry, so that whole lists can be compared with a single ==. The
// defaulted operator compares member by member.
struct Size {
    std::string Label, Source, Url;
    int32_t Width, Height;
    bool operator==(const Size&) const = default;
};

// GoogleTest prints values through this operator when a comparison fails. It has to stay in the
// namespace of Size to be found; without it the report would show raw bytes.
std::ostream& operator<<(std::ostream& Os, const Size& S) {
    return Os << "{" << S.Label << ", " << S.Source << ", " << S.Url << ", " << S.Width << "x" << S.Height
              << "}";
}

// The braces fill Size by position, so their order must follow its declaration: label, source,
// url, width, height. The XML attributes come in another order, with the dimensions before the
// addresses.
std::vector<Size> SizesOf(const TFlickrSizeList& List) {
    std::vector<Size> Out;
    for (int I = 0; I < List.Count(); ++I) {
        const TFlickrSize& S = *List.Items(I);
        Out.push_back({S.Label, S.Source, S.Url, S.Width, S.Height});
    }
    return Out;
}

// Cases run through CheckAndParse alone, without a request. A missing width or height gives 0 and
// a missing text gives "", whereas a dimension that is present but unreadable, such as "wide" or
// "", gives -1.
TEST(SizeListParse, Cases) {
    struct Case {
        const char* Name;
        std::string Xml;
        std::vector<Size> Expected;
    };
    // A size tag is added when it has any attribute, even if none is recognised: Label="C"
    // WIDTH="4" gives an entry with empty texts and zeros. Size and sizes are other names and add
    // nothing.
    const Case Cases[] = {
        {"one size",
         R"(<rsp stat="ok"><sizes><size label="Large" width="500" height="375" source="http://f/1_b.jpg")"
         R"( url="http://p/1/l/"/></sizes></rsp>)",
         {{"Large", "http://f/1_b.jpg", "http://p/1/l/", 500, 375}}},
        {"a size without attributes adds nothing; a label alone gives empty text and zeros",
         R"(<sizes><size/><size></size><size label="Small"/></sizes>)",
         {{"Small", "", "", 0, 0}}},
        {"dimensions that are not numbers",
         R"(<size label="Medium" width="wide" height=""/>)",
         {{"Medium", "", "", -1, -1}}},
        {"no size element", R"(<rsp stat="ok"><sizes canblog="1"></sizes></rsp>)", {}},
        {"duplicates stay, in document order",
         R"(<size label="Large" width="1"/><size label="Large" width="2"/><size label="Original" width="3"/>)",
         {{"Large", "", "", 1, 0}, {"Large", "", "", 2, 0}, {"Original", "", "", 3, 0}}},
        {"names are case-sensitive",
         R"(<Size label="A"/><sizes label="B"/><size Label="C" WIDTH="4"/>)",
         {{"", "", "", 0, 0}}},
        {"references in values",
         R"(<size label="Large &amp; wide" source="http://f/a?x=1&amp;y=2"/>)",
         {{"Large & wide", "http://f/a?x=1&y=2", "", 0, 0}}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        TestClient C;
        TFlickrSizeList List(C.Flickr);
        List.CheckAndParse(K.Xml, C.Flickr.LastError);
        EXPECT_EQ(SizesOf(List), K.Expected);
        for (int I = 0; I < List.Count(); ++I) {
            EXPECT_EQ(List.Items(I)->Flickr, &C.Flickr);
        }
    }
}

// Index 2 is the last valid one of three, index 3 the first outside. The failed access must leave
// the list as it was.
TEST(SizeListParse, ItemsOutsideTheListRaiseTheListError) {
    TestClient C;
    TFlickrSizeList List(C.Flickr);
    List.CheckAndParse(SizesAnswer, C.Flickr.LastError);
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Items(2)->Label, "Large");
    try {
        List.Items(3);
        ADD_FAILURE() << "no error";
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message, "List index out of bounds (3)");
    }
    EXPECT_EQ(List.Count(), 3);
}

// A photo as a search makes it: only its id and secret are known.
std::unique_ptr<TFlickrPhoto> SearchedPhoto(TFlickr& Flickr, const std::string& Id) {
    auto Photo = std::make_unique<TFlickrPhoto>(Flickr);
    Photo->Id = Id;
    // The secret plays no part in the sizes request, which names the photo by its id alone.
    Photo->Secret = "a1b2c3d4";
    return Photo;
}

// Only one answer is queued, and the repeated lookups must return the same address, not just an
// equal list.
TEST(GetSizes, FiveLookupsSendOneRequest) {
    TestClient C;
    const auto Photo = SearchedPhoto(C.Flickr, "53400000000");
    C.Http.QueueBody(SizesAnswer);

    TFlickrSizeList* First = &Photo->GetSizes();
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(&Photo->GetSizes(), First);
    }
    ASSERT_EQ(C.Http.Urls.size(), 1u);
    EXPECT_EQ(QueryOf(C.Http.Urls[0]),
              "?method=flickr.photos.getSizes&api_key=" + TestApiKey + "&photo_id=53400000000");
    EXPECT_EQ(Photo->Sizes.get(), First);
    EXPECT_EQ(First->Flickr, &C.Flickr);
    EXPECT_EQ(First->ResponseText, SizesAnswer);
    ASSERT_EQ(First->Count(), 3);
    EXPECT_EQ(SizesOf(*First)[1],
              (Size{"Thumbnail", "https://live.staticflickr.com/65535/53400000000_a1b2c3d4_t.jpg",
                    "https://www.flickr.com/photos/jane/53400000000/sizes/t/", 100, 75}));
}

// What counts is whether a list exists, not whether it has entries. Testing the count instead
// would send a new request on each lookup of a photo without sizes.
TEST(GetSizes, AnEmptyListIsKeptToo) {
    TestClient C;
    const auto Photo = SearchedPhoto(C.Flickr, "1");
    C.Http.QueueBody(R"(<rsp stat="ok"><sizes></sizes></rsp>)");
    TFlickrSizeList* First = &Photo->GetSizes();
    EXPECT_EQ(First->Count(), 0);
    EXPECT_EQ(&Photo->GetSizes(), First);
    EXPECT_EQ(C.Http.Urls.size(), 1u);
}

// Sizes must stay empty after each failure, since a list left there would be taken for the result.
// Four lookups make three requests: two that fail, one that succeeds, and a last lookup served
// from the kept list.
TEST(GetSizes, AFetchThatFailsOnTheWayIsTriedAgain) {
    TestClient C;
    const auto Photo = SearchedPhoto(C.Flickr, "1");
    C.Http.QueueConnectionFailure();
    C.Http.QueueStatus("HTTP/1.1 500 Internal Server Error", 500);
    C.Http.QueueBody(SizesAnswer);

    EXPECT_THROW(Photo->GetSizes(), EHttpConnectionError);
    EXPECT_FALSE(Photo->Sizes);
    EXPECT_THROW(Photo->GetSizes(), EHttpProtocolError);
    EXPECT_FALSE(Photo->Sizes);
    EXPECT_EQ(Photo->GetSizes().Count(), 3);
    EXPECT_EQ(Photo->GetSizes().Count(), 3);
    EXPECT_EQ(C.Http.Urls.size(), 3u);
}

TEST(GetSizes, AFailureAnswerLeavesNoListAndFillsLastError) {
    TestClient C;
    const auto Photo = SearchedPhoto(C.Flickr, "1");
    C.Http.QueueBody(FailureAnswer);
    try {
        Photo->GetSizes();
        ADD_FAILURE() << "no exception";
    } catch (const EFlickrError& E) {
        EXPECT_EQ(E.Message, "1=Photo not found");
    }
    EXPECT_FALSE(Photo->Sizes);
    EXPECT_EQ(C.Flickr.LastError.Code, "1");
    EXPECT_EQ(C.Flickr.LastError.Message, "Photo not found");
    EXPECT_EQ(C.Flickr.LastError.Response, FailureAnswer);

    // The next lookup asks again, and a good answer empties the record.
    C.Http.QueueBody(SizesAnswer);
    EXPECT_EQ(Photo->GetSizes().Count(), 3);
    EXPECT_EQ(C.Http.Urls.size(), 2u);
    EXPECT_TRUE(C.Flickr.LastError.Code.empty() && C.Flickr.LastError.Response.empty());
}

TEST(PhotosGetSizes, DirectCallOnAPhotoWithSizes) {
    TestClient C;
    const auto Photo = SearchedPhoto(C.Flickr, "1");
    C.Http.QueueBody(SizesAnswer);
    TFlickrSizeList* Old = &Photo->GetSizes();

    // The request itself fails: the old list stays, untouched.
    C.Http.QueueConnectionFailure();
    EXPECT_THROW(C.Flickr.PhotosGetSizes(*Photo), EHttpConnectionError);
    // This must stop the test on a mismatch: if the list had been replaced, Old would point to a
    // destroyed object and the next line would read it.
    ASSERT_EQ(Photo->Sizes.get(), Old);
    EXPECT_EQ(Old->Count(), 3);

    // A good answer replaces the list.
    C.Http.QueueBody(R"(<size label="Original" width="4000" height="3000"/>)");
    EXPECT_TRUE(C.Flickr.PhotosGetSizes(*Photo));
    ASSERT_TRUE(Photo->Sizes);
    EXPECT_EQ(SizesOf(*Photo->Sizes), (std::vector<Size>{{"Original", "", "", 4000, 3000}}));

    // A failure answer drops it.
    C.Http.QueueBody(FailureAnswer);
    EXPECT_THROW(C.Flickr.PhotosGetSizes(*Photo), EFlickrError);
    EXPECT_FALSE(Photo->Sizes);
    // One request filled the list, one failed on the way, one replaced the list and one brought
    // the failure answer.
    EXPECT_EQ(C.Http.Urls.size(), 4u);
}

// The id is placed in the query without escaping. QueryOf is used here because QueryPairs would
// split the id at its "&".
TEST(PhotosGetSizes, TheIdGoesOutAsItIs) {
    TestClient C;
    const auto Photo = SearchedPhoto(C.Flickr, "12 34&x=%41");
    C.Http.QueueBody(SizesAnswer);
    C.Flickr.PhotosGetSizes(*Photo);
    EXPECT_EQ(QueryOf(C.Http.Urls.at(0)),
              "?method=flickr.photos.getSizes&api_key=" + TestApiKey + "&photo_id=12 34&x=%41");
}

} // namespace
