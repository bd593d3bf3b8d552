/*
 * Checks both ends of a photo search: the query string that PhotosSearch sends, and the
 * TFlickrPhotoList built from the XML that comes back. A test queues an answer in C.Http, makes
 * the call, then compares the recorded URL, the list or LastError. The answer has to be queued
 * before the call, because the request takes it from that queue. The PhotoListParse tests leave
 * the transport out and hand XML straight to CheckAndParse. Each case gets a TestClient of its
 * own, so no queued answer, recorded URL or error record carries over.
 */
#include "flickr/FlickrPhotoList.h"

#include "FlickrTestClient.h"
#include "SearchAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A success answer without photos, for tests that look only at the request. The stat must not be
// "fail", or the call would raise instead of returning.
const std::string EmptyAnswer = R"(<rsp stat="ok"><photos page="1" pages="0" perpage="0" total="0"/></rsp>)";

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The search the application makes: its tags, any of them, 250 a page, the most interesting first.
std::unique_ptr<TFlickrPhotoList> ApplicationSearch(TFlickr& Flickr, const std::string& Tags) {
    // The empty strings still go out as parameters with empty values. Page -1 does the same,
    // giving "page=", and sort 5 becomes "interestingness-desc".
    return Flickr.PhotosSearch("", Tags, "any", "", "", "", "", "", "", "", 250, -1, 5);
}

// Compares the whole URL, so the order of the parameters and the presence of the empty ones count
// too. The "%2C" in the tags must arrive as it is; a second escaping would turn it into "%252C".
TEST(PhotosSearch, ApplicationCallSendsEveryParameterInOrder) {
    TestClient C;
    C.Http.QueueBody(EmptyAnswer);
    ApplicationSearch(C.Flickr, "beach%2Cpuppy");

    ASSERT_EQ(C.Http.Urls.size(), 1u);
    EXPECT_EQ(C.Http.Urls[0], C.Flickr.Endpoint +
                                  "/services/rest/?method=flickr.photos.search&api_key=" + TestApiKey +
                                  "&user_id=&tags=beach%2Cpuppy&tag_mode=any&text=&min_upload_date="
                                  "&max_upload_date=&min_taken_date=&max_taken_date=&license=&extras="
                                  "&per_page=250&page=&sort=interestingness-desc");
}

// Every argument has a value of its own, so two swapped arguments show up as a mismatch. The
// blanks at the ends and in the middle of the text show that nothing is trimmed, collapsed or
// escaped on the way.
TEST(PhotosSearch, StringArgumentsGoOutUnchangedInTheirPlaces) {
    TestClient C;
    C.Http.QueueBody(EmptyAnswer);
    C.Flickr.PhotosSearch("12@N01", "a%20b", "all", " sea  side ", "1104537600", "1136073599", "2005-01-01",
                          "2005-12-31 23:59:59", "4,5", "license,date_upload", 10, 2, 0);

    ASSERT_EQ(C.Http.Urls.size(), 1u);
    const Pairs Expected = {
        {"method", "flickr.photos.search"},
        {"api_key", TestApiKey},
        {"user_id", "12@N01"},
        {"tags", "a%20b"},
        {"tag_mode", "all"},
        {"text", " sea  side "},
        {"min_upload_date", "1104537600"},
        {"max_upload_date", "1136073599"},
        {"min_taken_date", "2005-01-01"},
        {"max_taken_date", "2005-12-31 23:59:59"},
        {"license", "4,5"},
        {"extras", "license,date_upload"},
        {"per_page", "10"},
        {"page", "2"},
        {"sort", "date-posted-asc"},
    };
    EXPECT_EQ(QueryPairs(C.Http.Urls[0]), Expected);
}

// Per-page and page numbers from 1 up are sent as digits, while zero and negative ones leave the
// value empty. Sort numbers 0 to 5 have a name; anything outside, such as -1 or 6, gives an empty
// sort. The parameter names go out in all cases.
TEST(PhotosSearch, PagingAndSortValues) {
    struct Case {
        int32_t PerPage, Page, Sort;
        const char* PerPageSent;
        const char* PageSent;
        const char* SortSent;
    };
    // The lowest int32_t is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
    // int, and the minus sign is applied only after the literal has its type.
    const Case Cases[] = {
        {250, -1, 5, "250", "", "interestingness-desc"},
        {0, 0, -1, "", "", ""},
        {-2147483647 - 1, -5, 6, "", "", ""},
        {1, 1, 0, "1", "1", "date-posted-asc"},
        {2147483647, 3, 1, "2147483647", "3", "date-posted-desc"},
        {100, 2147483647, 2, "100", "2147483647", "date-taken-asc"},
        {500, 9, 3, "500", "9", "date-taken-desc"},
        {5, 10, 4, "5", "10", "interestingness-asc"},
        {5, 10, 2147483647, "5", "10", ""},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(testing::Message() << K.PerPage << " " << K.Page << " " << K.Sort);
        TestClient C;
        C.Http.QueueBody(EmptyAnswer);
        C.Flickr.PhotosSearch("", "t", "any", "", "", "", "", "", "", "", K.PerPage, K.Page, K.Sort);
        const Pairs Query = QueryPairs(C.Http.Urls.at(0));
        // Method, key and ten string parameters take places 0 to 11, so per_page, page and sort
        // are 12, 13 and 14. The check must stop the test here, or a shorter query would be
        // indexed past its end.
        ASSERT_EQ(Query.size(), 15u);
        EXPECT_EQ(Query[12], (std::pair<std::string, std::string>("per_page", K.PerPageSent)));
        EXPECT_EQ(Query[13], (std::pair<std::string, std::string>("page", K.PageSent)));
        EXPECT_EQ(Query[14], (std::pair<std::string, std::string>("sort", K.SortSent)));
    }
}

TEST(PhotosSearch, AnswerOf250PhotosGivesEveryPhotoWithItsFieldsAndMarks) {
    TestClient C;
    C.Http.QueueBody(SearchAnswer(250));
    const auto List = ApplicationSearch(C.Flickr, "beach");

    EXPECT_EQ(List->Flickr, &C.Flickr);
    EXPECT_EQ(List->Page, 1);
    EXPECT_EQ(List->Pages, 412);
    EXPECT_EQ(List->PerPage, 250);
    EXPECT_EQ(List->Total, 102873);
    // The loop below runs to Count(), so without this stop a list that came out short would pass
    // with fewer photos checked.
    ASSERT_EQ(List->Count(), 250);
    for (int I = 0; I < List->Count(); ++I) {
        SCOPED_TRACE(I);
        const GeneratedPhoto G = GeneratePhoto(I);
        const TFlickrPhoto& P = *List->Items(I);
        EXPECT_EQ(P.Id, G.Id);
        EXPECT_EQ(P.OwnerNsid, G.Owner);
        EXPECT_EQ(P.Secret, G.Secret);
        EXPECT_EQ(P.Server, G.Server);
        EXPECT_EQ(P.Title, G.Title);
        EXPECT_EQ(P.IsPublic, G.IsPublic);
        EXPECT_EQ(P.IsFriend, G.IsFriend);
        EXPECT_EQ(P.IsFamily, G.IsFamily);
        // Attributes this answer lacks, and fields no search answer fills, keep the marks.
        for (const std::string* Field :
             {&P.IsPrimary, &P.License, &P.DatePosted, &P.DateTaken, &P.OwnerUserName, &P.OwnerRealName,
              &P.OwnerLocation, &P.Description, &P.IsFavorite, &P.Rotation, &P.TakenGranularity,
              &P.PermComment, &P.PermAddMeta, &P.CanComment, &P.CanAddMeta}) {
            EXPECT_EQ(*Field, FlickrNotLoaded);
        }
        // -2 is the not-loaded mark of the number fields. It differs from -1, which stands for an
        // attribute that was there but held no valid number.
        EXPECT_EQ(P.LastUpdate, -2);
        EXPECT_EQ(P.Comments, -2);
        EXPECT_FALSE(P.Sizes || P.Notes || P.Tags || P.Urls);
        EXPECT_EQ(P.Flickr, &C.Flickr);
    }
    EXPECT_TRUE(C.Flickr.LastError.Response.empty());
}

// Some attributes feed a field of another name: date_upload goes to DatePosted and owner_name to
// OwnerUserName. An attribute that is present but empty, like title here, loads as "" and so
// replaces the not-loaded mark.
TEST(PhotosSearch, ExtrasFillTheirFieldsAndEmptyAttributesLoadEmpty) {
    TestClient C;
    C.Http.QueueBody(R"(<rsp stat="ok"><photos page="1" pages="1" perpage="100" total="1">)"
                     R"(<photo id="7" owner="9@N00" secret="" server="2" title="" ispublic="1" isfriend="0")"
                     R"( isfamily="0" isprimary="1" license="4" date_upload="1151234567")"
                     R"( date_taken="2006-06-25 10:11:12" owner_name="Jane" ownername="x" farm="1"/>)"
                     R"(</photos></rsp>)");
    const auto List =
        C.Flickr.PhotosSearch("", "", "", "", "", "", "", "", "", "license,date_upload", 100, 1, 5);

    ASSERT_EQ(List->Count(), 1);
    const TFlickrPhoto& P = *List->Items(0);
    EXPECT_EQ(P.Id, "7");
    EXPECT_EQ(P.Secret, "");
    EXPECT_EQ(P.Title, "");
    EXPECT_EQ(P.IsPrimary, "1");
    EXPECT_EQ(P.License, "4");
    EXPECT_EQ(P.DatePosted, "1151234567");
    EXPECT_EQ(P.DateTaken, "2006-06-25 10:11:12");
    // The tag also has ownername="x" after owner_name; it must not overwrite the field.
    EXPECT_EQ(P.OwnerUserName, "Jane");
}

// One XML text with the paging figures and photo ids expected from it. Ids is in list order and
// also fixes the expected count.
struct ListCase {
    const char* Name;
    std::string Xml;
    int32_t Page, Pages, PerPage, Total;
    std::vector<std::string> Ids;
};

// Parsing needs no rsp envelope and does not fail on odd input. A figure that is missing stays 0,
// while one that cannot be read becomes -1: "2 " because of the blank at its end, 99999999999
// because it exceeds an int32_t.
TEST(PhotoListParse, PagingFiguresAndPhotoElements) {
    const std::string NL = FlickrNotLoaded;
    // With two photos elements, only attributes present in the second one replace earlier figures:
    // page goes from 1 to 10 and total from 4 to 40, while pages 2 and perpage 3 stay. A photo tag
    // needs at least one attribute to be added, whatever its name, so photo ID="2" makes an entry
    // whose Id keeps the mark. In the truncated answer the photo completed before the cut is kept.
    const ListCase Cases[] = {
        {"no photo element",
         R"(<rsp stat="ok"><photos page="3" pages="9" perpage="10" total="85"></photos></rsp>)",
         3,
         9,
         10,
         85,
         {}},
        {"photos without attributes", R"(<photos><photo id="1"/></photos>)", 0, 0, 0, 0, {"1"}},
        {"figures that are not numbers",
         R"(<photos page="x" pages="2 " perpage="" total="99999999999"/>)",
         -1,
         -1,
         -1,
         -1,
         {}},
        {"a later photos element replaces attribute by attribute",
         R"(<photos page="1" pages="2" perpage="3" total="4"/><photos total="40" page="10"/>)",
         10,
         2,
         3,
         40,
         {}},
        {"figures missing from the element stay 0", R"(<photos total="5"/>)", 0, 0, 0, 5, {}},
        {"a photo without attributes is no photo",
         R"(<photos total="2"><photo/><photo></photo><photo id="2"/></photos>)",
         0,
         0,
         0,
         2,
         {"2"}},
        {"a photo without id keeps the mark", R"(<photo secret="s"/>)", 0, 0, 0, 0, {NL}},
        {"photos anywhere, in document order",
         R"(<photo id="a"/><rsp><photos page="1"><x><photo id="b"/></x></photos></rsp><photo id="c"/>)",
         1,
         0,
         0,
         0,
         {"a", "b", "c"}},
        {"names are case-sensitive", R"(<Photos page="1"/><PHOTO id="1"/><photo ID="2"/>)", 0, 0, 0, 0, {NL}},
        {"an error page of another server",
         "<html><body><h1>502 Bad Gateway</h1></body></html>",
         0,
         0,
         0,
         0,
         {}},
        {"truncated answer",
         R"(<rsp stat="ok"><photos page="1" pages="1" perpage="250" total="2"><photo id="1"/><pho)",
         1,
         1,
         250,
         2,
         {"1"}},
    };
    for (const ListCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        TestClient C;
        TFlickrPhotoList List(C.Flickr);
        List.CheckAndParse(K.Xml, C.Flickr.LastError);
        EXPECT_EQ(List.Page, K.Page);
        EXPECT_EQ(List.Pages, K.Pages);
        EXPECT_EQ(List.PerPage, K.PerPage);
        EXPECT_EQ(List.Total, K.Total);
        // Collecting the ids first lets one comparison cover their number, values and order.
        std::vector<std::string> Ids;
        for (int I = 0; I < List.Count(); ++I) {
            Ids.push_back(List.Items(I)->Id);
        }
        EXPECT_EQ(Ids, K.Ids);
    }
}

// With one photo in the list, 1 is the first index past the end and -1 the first below it. The
// error is caught by hand because its text, which names the index, is checked as well.
TEST(PhotoListParse, ItemsOutsideTheListRaiseTheListError) {
    TestClient C;
    TFlickrPhotoList List(C.Flickr);
    List.CheckAndParse(R"(<photo id="1"/>)", C.Flickr.LastError);
    ASSERT_EQ(List.Count(), 1);
    for (int Index : {1, -1}) {
        try {
            List.Items(Index);
            ADD_FAILURE() << "no error for " << Index;
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message, "List index out of bounds (" + std::to_string(Index) + ")");
        }
    }
}

// The exception text joins code and message with "=". The queued body has only bare line feeds, so
// a "\r\n" in LastError.Response shows that the failure text was converted before it was stored.
TEST(PhotosSearch, FailureAnswerRaisesAndFillsLastError) {
    TestClient C;
    C.Http.QueueBody("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"fail\">\n"
                     "\t<err code=\"100\" msg=\"Invalid API Key (Key has invalid format)\" />\n</rsp>\n");
    try {
        ApplicationSearch(C.Flickr, "beach");
        ADD_FAILURE() << "no exception";
    } catch (const EFlickrError& E) {
        EXPECT_EQ(E.Message, "100=Invalid API Key (Key has invalid format)");
    }
    EXPECT_EQ(C.Flickr.LastError.Code, "100");
    EXPECT_EQ(C.Flickr.LastError.Message, "Invalid API Key (Key has invalid format)");
    EXPECT_NE(C.Flickr.LastError.Response.find("\r\n"), std::string::npos);
}

// LastError records answers of the service, and here none arrives, neither on a refused connection
// nor on HTTP status 503. The record is filled beforehand so that a reset would be noticed.
TEST(PhotosSearch, TransportFailurePassesAndLeavesLastErrorAlone) {
    TestClient C;
    C.Flickr.LastError = {"earlier answer", "105", "Service currently unavailable"};
    C.Http.QueueConnectionFailure("Connection refused");
    EXPECT_THROW(ApplicationSearch(C.Flickr, "beach"), EHttpConnectionError);
    C.Http.QueueStatus("HTTP/1.1 503 Service Unavailable", 503);
    try {
        ApplicationSearch(C.Flickr, "beach");
        ADD_FAILURE() << "no exception";
    } catch (const EHttpProtocolError& E) {
        EXPECT_EQ(E.Message, "HTTP/1.1 503 Service Unavailable");
    }
    EXPECT_EQ(C.Flickr.LastError.Response, "earlier answer");
    EXPECT_EQ(C.Flickr.LastError.Code, "105");
}

// The first list must survive both a failed search and a later good one on the same client. The
// failure puts code "1" into LastError, and the next good answer empties it again.
TEST(PhotosSearch, EachSearchReturnsANewListAndEarlierListsStay) {
    TestClient C;
    C.Http.QueueBody(SearchAnswer(3));
    const auto First = ApplicationSearch(C.Flickr, "beach");
    C.Http.QueueBody(R"(<rsp stat="fail"><err code="1" msg="Tag not found"/></rsp>)");
    EXPECT_THROW(ApplicationSearch(C.Flickr, "zzz"), EFlickrError);
    C.Http.QueueBody(SearchAnswer(1));
    const auto Second = ApplicationSearch(C.Flickr, "puppy");

    ASSERT_EQ(First->Count(), 3);
    EXPECT_EQ(First->Items(2)->Id, GeneratePhoto(2).Id);
    EXPECT_EQ(Second->Count(), 1);
    EXPECT_NE(First.get(), Second.get());
    EXPECT_TRUE(C.Flickr.LastError.Code.empty());
}

} // namespace
