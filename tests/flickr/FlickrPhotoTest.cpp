/*
 * Checks how TFlickrPhoto and TFlickrTagList read XML answers into their fields and item lists.
 * The tests feed text straight to CheckAndParse with the client's LastError and then compare
 * fields; HTTP answers are queued only where GetSizes fetches the sizes. Much of the checking is
 * about telling "not loaded" from "loaded but empty", and about what a second answer replaces,
 * adds to or leaves alone. A photo's note, tag and url lists are replaced by each information
 * answer, while a separate tag list accumulates.
 */
#include "flickr/FlickrPhoto.h"
#include "flickr/FlickrItems.h"
#include "flickr/FlickrPhotoList.h"

#include "FlickrTestClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The mark for a string that no answer has filled. It differs from the empty string, which means
// that the answer held an empty value.
const std::string NL = FlickrNotLoaded;

// Pairs a string member of the photo with its name, so that loops can visit the fields and name
// the one that fails.
struct StringField {
    const char* Name;
    std::string TFlickrPhoto::*Member;
};

// ExpectNotLoadedExcept and the test that reads one answer twice go through this table. A string
// member that is not listed here escapes both.
const StringField PhotoStrings[] = {
    {"Id", &TFlickrPhoto::Id},
    {"OwnerNsid", &TFlickrPhoto::OwnerNsid},
    {"OwnerUserName", &TFlickrPhoto::OwnerUserName},
    {"OwnerRealName", &TFlickrPhoto::OwnerRealName},
    {"OwnerLocation", &TFlickrPhoto::OwnerLocation},
    {"Secret", &TFlickrPhoto::Secret},
    {"Server", &TFlickrPhoto::Server},
    {"Title", &TFlickrPhoto::Title},
    {"Description", &TFlickrPhoto::Description},
    {"IsPublic", &TFlickrPhoto::IsPublic},
    {"IsFriend", &TFlickrPhoto::IsFriend},
    {"IsFamily", &TFlickrPhoto::IsFamily},
    {"IsFavorite", &TFlickrPhoto::IsFavorite},
    {"License", &TFlickrPhoto::License},
    {"Rotation", &TFlickrPhoto::Rotation},
    {"DatePosted", &TFlickrPhoto::DatePosted},
    {"DateTaken", &TFlickrPhoto::DateTaken},
    {"TakenGranularity", &TFlickrPhoto::TakenGranularity},
    {"PermComment", &TFlickrPhoto::PermComment},
    {"PermAddMeta", &TFlickrPhoto::PermAddMeta},
    {"CanComment", &TFlickrPhoto::CanComment},
    {"CanAddMeta", &TFlickrPhoto::CanAddMeta},
    {"IsPrimary", &TFlickrPhoto::IsPrimary},
};

// A full information answer. Its description runs over two lines to exercise the joining of white
// space, and its second tag has no raw attribute, so that the tag's text has to serve instead.
const std::string InfoAnswer = R"(<?xml version="1.0" encoding="utf-8" ?>
<rsp stat="ok">
<photo id="2733" secret="123456" server="12" isfavorite="0" license="3" rotation="90" originalformat="png">
	<owner nsid="12037949754@N01" username="Bees" realname="Cal Henderson" location="Bedford, UK" />
	<title>orford_castle_taster</title>
	<description>hello!
	  and more</description>
	<visibility ispublic="1" isfriend="0" isfamily="0" />
	<dates posted="1100897479" taken="2004-11-19 12:51:19" takengranularity="0" lastupdate="1093022469" />
	<permissions permcomment="3" permaddmeta="2" />
	<editability cancomment="1" canaddmeta="1" />
	<comments>1</comments>
	<notes>
		<note id="313" author="12037949754@N01" authorname="Bees" x="10" y="10" w="50" h="50">foo</note>
	</notes>
	<tags>
		<tag id="1234" author="12037949754@N01" raw="woo yay">wooyay</tag>
		<tag id="1235" author="12037949754@N01">hoopla</tag>
	</tags>
	<urls>
		<url type="photopage">http://www.flickr.com/photos/bees/2733/</url>
	</urls>
</photo>
</rsp>
)";

// Reads an answer without any HTTP request. A failure answer raises EFlickrError from here.
void Read(TFlickrPhoto& Photo, TFlickr& Flickr, const std::string& Xml) {
    Photo.CheckAndParse(Xml, Flickr.LastError);
}

// Kept holds names from PhotoStrings. Those fields are skipped, not checked, so the caller has to
// check them itself. LastUpdate and Comments are integers and need their own checks too.
void ExpectNotLoadedExcept(const TFlickrPhoto& P, const std::vector<std::string>& Kept) {
    for (const StringField& F : PhotoStrings) {
        if (std::find(Kept.begin(), Kept.end(), F.Name) == Kept.end()) {
            EXPECT_EQ(P.*F.Member, NL) << F.Name;
        }
    }
}

TEST(Photo, NewPhotoHoldsTheMarks) {
    TestClient C;
    const TFlickrPhoto P(C.Flickr);
    ExpectNotLoadedExcept(P, {});
    // For the photo's integers -2 means not loaded; -1 is kept for a value that was present but is
    // not a number.
    EXPECT_EQ(P.LastUpdate, -2);
    EXPECT_EQ(P.Comments, -2);
    // The four lists do not exist until something loads them, so a null list differs from an empty
    // one.
    EXPECT_FALSE(P.Notes || P.Tags || P.Sizes || P.Urls);
    EXPECT_EQ(P.Flickr, &C.Flickr);
    EXPECT_TRUE(P.ResponseText.empty());
    EXPECT_FALSE(P.Parser);
    EXPECT_EQ(NL.size(), 5u);
    EXPECT_EQ(NL, std::string("\x01\x02\x03\x04\x05"));
}

// Fills the photo from three sources before the reset: a photo list answer for IsPrimary, a size
// lookup for Sizes and an information answer for the rest. Otherwise the fields that no single
// answer fills would pass the later checks without having been cleared.
TEST(Photo, ResetKeepsIdSecretAndPrimaryAndDropsEverythingElse) {
    TestClient C;
    TFlickrPhotoList List(C.Flickr);
    List.CheckAndParse(R"(<photo id="2733" secret="abc" server="1" title="t" ispublic="1" isprimary="0"/>)",
                       C.Flickr.LastError);
    ASSERT_EQ(List.Count(), 1);
    // The list owns the photo; this reference is good only while List lives.
    TFlickrPhoto& P = *List.Items(0);
    C.Http.QueueBody(R"(<size label="Large" width="1" height="1"/>)");
    P.GetSizes();
    // The information answer names the photo again with another secret.
    std::string Info = InfoAnswer;
    // The 15 characters are secret="123456" with its quotes. The new value differs from the list's
    // "abc", so the check after the reset shows that the latest secret is the one kept.
    Info.replace(Info.find("secret=\"123456\""), 15, "secret=\"def\"");
    Read(P, C.Flickr, Info);
    // Makes sure there is something to drop; without this the null checks after the reset would
    // prove nothing.
    ASSERT_TRUE(P.Notes && P.Tags && P.Urls && P.Sizes);
    ASSERT_EQ(P.Title, "orford_castle_taster");

    P.Reset();
    EXPECT_EQ(P.Id, "2733");
    EXPECT_EQ(P.Secret, "def");
    EXPECT_EQ(P.IsPrimary, "0");
    ExpectNotLoadedExcept(P, {"Id", "Secret", "IsPrimary"});
    EXPECT_EQ(P.LastUpdate, -2);
    EXPECT_EQ(P.Comments, -2);
    EXPECT_FALSE(P.Notes || P.Tags || P.Sizes || P.Urls);
    EXPECT_EQ(P.Flickr, &C.Flickr);

    // Without a list the next lookup fetches the sizes again.
    C.Http.QueueBody(R"(<size label="Small"/>)");
    EXPECT_EQ(P.GetSizes().Items(0)->Label, "Small");
    // One request for each GetSizes call: the first lookup and the one after the reset. The reads
    // in between made none.
    EXPECT_EQ(C.Http.Urls.size(), 2u);
}

// Line breaks and runs of white space inside text become one space, so the two-line description is
// expected as "hello! and more".
TEST(PhotoInfo, FullAnswerFillsEveryField) {
    TestClient C;
    TFlickrPhoto P(C.Flickr);
    Read(P, C.Flickr, InfoAnswer);

    // Goes through pointers to members, so a field and its expected value stand side by side.
    const std::vector<std::pair<std::string TFlickrPhoto::*, std::string>> Expected = {
        {&TFlickrPhoto::Id, "2733"},
        {&TFlickrPhoto::OwnerNsid, "12037949754@N01"},
        {&TFlickrPhoto::OwnerUserName, "Bees"},
        {&TFlickrPhoto::OwnerRealName, "Cal Henderson"},
        {&TFlickrPhoto::OwnerLocation, "Bedford, UK"},
        {&TFlickrPhoto::Secret, "123456"},
        {&TFlickrPhoto::Server, "12"},
        {&TFlickrPhoto::Title, "orford_castle_taster"},
        {&TFlickrPhoto::Description, "hello! and more"},
        {&TFlickrPhoto::IsPublic, "1"},
        {&TFlickrPhoto::IsFriend, "0"},
        {&TFlickrPhoto::IsFamily, "0"},
        {&TFlickrPhoto::IsFavorite, "0"},
        {&TFlickrPhoto::License, "3"},
        {&TFlickrPhoto::Rotation, "90"},
        {&TFlickrPhoto::DatePosted, "1100897479"},
        {&TFlickrPhoto::DateTaken, "2004-11-19 12:51:19"},
        {&TFlickrPhoto::TakenGranularity, "0"},
        {&TFlickrPhoto::PermComment, "3"},
        {&TFlickrPhoto::PermAddMeta, "2"},
        {&TFlickrPhoto::CanComment, "1"},
        {&TFlickrPhoto::CanAddMeta, "1"},
        {&TFlickrPhoto::IsPrimary, NL}, // no information answer touches it
    };
    for (const auto& [Member, Value] : Expected) {
        EXPECT_EQ(P.*Member, Value);
    }
    EXPECT_EQ(P.LastUpdate, 1093022469);
    EXPECT_EQ(P.Comments, 1);
    // An information answer does not create the size list; that takes a GetSizes call.
    EXPECT_FALSE(P.Sizes);

    ASSERT_EQ(P.Notes->Notes.Count(), 1);
    const TFlickrNote& N = *P.Notes->Notes.Items(0);
    EXPECT_EQ(N.Id, "313");
    EXPECT_EQ(N.Author, "12037949754@N01");
    EXPECT_EQ(N.AuthorName, "Bees");
    EXPECT_EQ(std::vector<int32_t>({N.X, N.Y, N.W, N.H}), std::vector<int32_t>({10, 10, 50, 50}));
    EXPECT_EQ(N.Text, "foo");
    EXPECT_EQ(N.Flickr, &C.Flickr);

    ASSERT_EQ(P.Tags->Tags.Count(), 2);
    const TFlickrTag& T0 = *P.Tags->Tags.Items(0);
    EXPECT_EQ(T0.Id, "1234");
    EXPECT_EQ(T0.Author, "12037949754@N01");
    EXPECT_EQ(T0.Raw, "woo yay"); // the attribute beats the text
    // The tags of this answer have no count attribute, which gives 0 and not the -2 used for the
    // photo's own integers.
    EXPECT_EQ(T0.Count, 0);
    // This tag has no raw attribute, so its text is used.
    EXPECT_EQ(P.Tags->Tags.Items(1)->Raw, "hoopla");

    ASSERT_EQ(P.Urls->Urls.Count(), 1);
    EXPECT_EQ(P.Urls->Urls.Items(0)->UrlType, "photopage");
    EXPECT_EQ(P.Urls->Urls.Items(0)->Url, "http://www.flickr.com/photos/bees/2733/");
    EXPECT_EQ(P.Notes->Flickr, &C.Flickr);
    EXPECT_EQ(P.Tags->Flickr, &C.Flickr);
    EXPECT_EQ(P.Urls->Flickr, &C.Flickr);
}

// One answer text and the check to run on the photo that read it. The text may be a bare fragment,
// even with several elements side by side at the top level.
struct InfoCase {
    const char* Name;
    std::string Xml;
    std::function<void(const TFlickrPhoto&)> Check;
};

// The answer must have been read first, since Notes is null on a new photo.
std::vector<std::string> NoteTexts(const TFlickrPhoto& P) {
    std::vector<std::string> Out;
    for (int I = 0; I < P.Notes->Notes.Count(); ++I) {
        Out.push_back(P.Notes->Notes.Items(I)->Text);
    }
    return Out;
}

// As with NoteTexts, Tags is null until an answer has been read.
std::vector<std::string> TagRaws(const TFlickrPhoto& P) {
    std::vector<std::string> Out;
    for (int I = 0; I < P.Tags->Tags.Count(); ++I) {
        Out.push_back(P.Tags->Tags.Items(I)->Raw);
    }
    return Out;
}

// Each row is read by a new photo, so a field that the answer does not name must still hold its
// mark. Many rows deal with elements that have no attributes: for notes, tags and urls such an
// element starts no new item, and its text goes to the item before it, if there is one, by rules
// that differ between the kinds.
TEST(PhotoInfo, Cases) {
    const InfoCase Cases[] = {
        {"photo tag without attributes changes nothing", "<photo><title>x</title></photo>",
         [](const TFlickrPhoto& P) {
             // An element without attributes leaves the marks in place instead of storing empty
             // strings.
             EXPECT_EQ(P.Id, NL);
             EXPECT_EQ(P.Secret, NL);
             EXPECT_EQ(P.Title, "x");
         }},
        {"photo tag with secret alone", R"(<photo secret="s2"/>)",
         [](const TFlickrPhoto& P) {
             EXPECT_EQ(P.Secret, "s2");
             ExpectNotLoadedExcept(P, {"Secret"});
         }},
        {"empty attributes load empty, or -1 for an integer",
         R"(<owner nsid="" username="u"/><dates posted="" lastupdate=""/>)",
         [](const TFlickrPhoto& P) {
             // An attribute that is present but empty is stored as "", while one that is absent
             // leaves the mark.
             EXPECT_EQ(P.OwnerNsid, "");
             EXPECT_EQ(P.OwnerUserName, "u");
             EXPECT_EQ(P.OwnerRealName, NL);
             EXPECT_EQ(P.DatePosted, "");
             EXPECT_EQ(P.DateTaken, NL);
             // An empty text is not a number, so the integer becomes -1 and no longer says "not
             // loaded".
             EXPECT_EQ(P.LastUpdate, -1);
         }},
        {"an element without attributes reads nothing", "<visibility/><dates></dates><permissions/>",
         [](const TFlickrPhoto& P) {
             ExpectNotLoadedExcept(P, {});
             EXPECT_EQ(P.LastUpdate, -2);
         }},
        {"no title element", "<photo id=\"1\"/>", [](const TFlickrPhoto& P) { EXPECT_EQ(P.Title, NL); }},
        {"empty title elements", "<title/><description> \n\t </description>",
         [](const TFlickrPhoto& P) {
             // White space alone is trimmed away to nothing, yet the element was there, so the
             // value is "" and not the mark.
             EXPECT_EQ(P.Title, "");
             EXPECT_EQ(P.Description, "");
         }},
        {"the second title wins", "<title>one</title><title>two</title>",
         [](const TFlickrPhoto& P) { EXPECT_EQ(P.Title, "two"); }},
        {"a nested title counts", "<a><b><title>deep</title></b></a>",
         [](const TFlickrPhoto& P) { EXPECT_EQ(P.Title, "deep"); }},
        {"CDATA keeps its white space", "<description><![CDATA[ a  <b>\n]]></description>",
         [](const TFlickrPhoto& P) { EXPECT_EQ(P.Description, " a  <b>\n"); }},
        {"names are case-sensitive",
         R"(<Title>x</Title><PHOTO id="1"/><photo ID="2"/><Comments>5</Comments>)",
         [](const TFlickrPhoto& P) {
             // None of these names matches in its exact case, so the whole answer is passed over.
             ExpectNotLoadedExcept(P, {});
             EXPECT_EQ(P.Comments, -2);
         }},
        {"comments 12", "<comments>12</comments>", [](const TFlickrPhoto& P) { EXPECT_EQ(P.Comments, 12); }},
        {"comments not a number", "<comments>many</comments>",
         [](const TFlickrPhoto& P) { EXPECT_EQ(P.Comments, -1); }},
        {"comments without text", "<comments/>", [](const TFlickrPhoto& P) { EXPECT_EQ(P.Comments, -1); }},
        {"no comments element", "<title>t</title>", [](const TFlickrPhoto& P) { EXPECT_EQ(P.Comments, -2); }},
        {"note rectangle and trimmed text", R"(<note id="1" x="abc" y="5" w="6">  look   here  </note>)",
         [](const TFlickrPhoto& P) {
             ASSERT_EQ(P.Notes->Notes.Count(), 1);
             const TFlickrNote& N = *P.Notes->Notes.Items(0);
             // "abc" is not a number and gives -1, whereas the absent h below gives 0.
             EXPECT_EQ(N.X, -1);
             EXPECT_EQ(N.Y, 5);
             EXPECT_EQ(N.W, 6);
             EXPECT_EQ(N.H, 0);
             EXPECT_EQ(N.Text, "look here");
             // An absent attribute of a note gives an empty string, not the mark that a photo
             // field would keep.
             EXPECT_EQ(N.Author, "");
         }},
        {"a note without attributes writes into the note before it",
         R"(<note id="1">first</note><note>second</note><note id="2">third</note><note/>)",
         [](const TFlickrPhoto& P) {
             // The first note is overwritten by "second", and "third" by the empty text of the
             // last element. Two notes are left, because the elements without attributes added
             // none.
             EXPECT_EQ(NoteTexts(P), (std::vector<std::string>{"second", ""}));
         }},
        {"a note without attributes and no note before it", "<note>lost</note>",
         [](const TFlickrPhoto& P) { EXPECT_EQ(P.Notes->Notes.Count(), 0); }},
        {"tag raw from attribute, from text, or empty",
         R"(<tag raw="Raw One">rawone</tag><tag id="2">second</tag><tag id="3"/><tag raw="">fill</tag>)",
         [](const TFlickrPhoto& P) {
             // The attribute wins when it has a value. An empty raw counts as missing, so the text
             // "fill" takes its place.
             EXPECT_EQ(TagRaws(P), (std::vector<std::string>{"Raw One", "second", "", "fill"}));
         }},
        {"a tag's first text stays", R"(<tag id="1">one<!-- split -->two</tag>)",
         [](const TFlickrPhoto& P) { EXPECT_EQ(TagRaws(P), std::vector<std::string>{"one"}); }},
        {"a tag without attributes fills only an empty raw before it",
         R"(<tag id="1"/><tag>late</tag><tag id="2">own</tag><tag>ignored</tag>)",
         [](const TFlickrPhoto& P) {
             // Unlike a note, a tag keeps a raw value it already has: "late" fills the empty first
             // tag, but "ignored" does not replace "own".
             EXPECT_EQ(TagRaws(P), (std::vector<std::string>{"late", "own"}));
         }},
        {"url type and text; a second text does not replace",
         R"(<url type="photopage">http://a/<!-- c -->http://b/</url><url>http://c/</url>)",
         [](const TFlickrPhoto& P) {
             // The comment splits the text in two pieces, and the first one stays. The second
             // element has no attributes, so it adds no item, and its text finds the address
             // already filled.
             ASSERT_EQ(P.Urls->Urls.Count(), 1);
             EXPECT_EQ(P.Urls->Urls.Items(0)->UrlType, "photopage");
             EXPECT_EQ(P.Urls->Urls.Items(0)->Url, "http://a/");
         }},
        {"no note, tag or url element leaves empty lists", "<photo id=\"1\"/>",
         [](const TFlickrPhoto& P) {
             // Reading an answer creates all three lists even when it holds no items for them, so
             // after a read they can be used without a null check.
             ASSERT_TRUE(P.Notes && P.Tags && P.Urls);
             EXPECT_EQ(P.Notes->Notes.Count() + P.Tags->Tags.Count() + P.Urls->Urls.Count(), 0);
         }},
        {"references and UTF-8 in text and attributes",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><owner realname=\"Jos\xC3\xA9 &amp; Ana\"/>"
         "<title>Fish &amp; chips &#169;5</title>",
         [](const TFlickrPhoto& P) {
             // The text arrives as UTF-8 but is stored with one byte per character here: C3 A9
             // becomes E9.
             EXPECT_EQ(P.OwnerRealName, "Jos\xE9 & Ana");
             // The literal is split because a hex escape takes in every hex digit that follows,
             // and the 5 would become part of it.
             EXPECT_EQ(P.Title, "Fish & chips \xA9"
                                "5");
         }},
    };
    for (const InfoCase& K : Cases) {
        SCOPED_TRACE(K.Name);
        TestClient C;
        TFlickrPhoto P(C.Flickr);
        // The photo and its client are new for each row, so nothing carries over from the row
        // before.
        Read(P, C.Flickr, K.Xml);
        K.Check(P);
    }
}

// The first answer has more notes than the second, so leftovers would show in the count. The
// second names no tag or url at all, and those lists must still end up empty.
TEST(PhotoInfo, ANewAnswerReplacesTheItemListsAndLeavesTheSizes) {
    TestClient C;
    TFlickrPhoto P(C.Flickr);
    Read(
        P, C.Flickr,
        R"(<note id="1"/><note id="2"/><note id="3"/><note id="4"/><note id="5"/><tag id="t"/><url type="u"/>)");
    ASSERT_EQ(P.Notes->Notes.Count(), 5);
    C.Http.QueueBody(R"(<size label="Large"/>)");
    // Keeps the address, so that the check below can tell that the same list object survived and
    // was not rebuilt.
    TFlickrSizeList* Sizes = &P.GetSizes();

    Read(P, C.Flickr, R"(<notes><note id="6">six</note><note id="7">seven</note></notes>)");
    EXPECT_EQ(NoteTexts(P), (std::vector<std::string>{"six", "seven"}));
    EXPECT_EQ(P.Notes->Notes.Items(0)->Id, "6");
    EXPECT_EQ(P.Tags->Tags.Count(), 0);
    EXPECT_EQ(P.Urls->Urls.Count(), 0);
    // The sizes come from their own request, so an information answer has no reason to drop them.
    EXPECT_EQ(P.Sizes.get(), Sizes);
    EXPECT_EQ(Sizes->Count(), 1);
}

// Guards against items being added twice: after two reads the lists must have the same contents or
// count as after one.
TEST(PhotoInfo, ReadingTheSameAnswerTwiceEqualsReadingItOnce) {
    TestClient C;
    TFlickrPhoto Once(C.Flickr);
    TFlickrPhoto Twice(C.Flickr);
    Read(Once, C.Flickr, InfoAnswer);
    Read(Twice, C.Flickr, InfoAnswer);
    Read(Twice, C.Flickr, InfoAnswer);
    for (const StringField& F : PhotoStrings) {
        EXPECT_EQ(Once.*F.Member, Twice.*F.Member) << F.Name;
    }
    EXPECT_EQ(Once.Comments, Twice.Comments);
    EXPECT_EQ(Once.LastUpdate, Twice.LastUpdate);
    EXPECT_EQ(NoteTexts(Once), NoteTexts(Twice));
    EXPECT_EQ(TagRaws(Once), TagRaws(Twice));
    EXPECT_EQ(Once.Urls->Urls.Count(), Twice.Urls->Urls.Count());
}

// The answer carries a title next to the error, and that title must not reach the photo. The lists
// are not created either, so the photo looks as it did before the read.
TEST(PhotoInfo, AFailureAnswerLeavesThePhotoAlone) {
    TestClient C;
    TFlickrPhoto P(C.Flickr);
    EXPECT_THROW(
        Read(P, C.Flickr, R"(<rsp stat="fail"><err code="1" msg="Photo not found"/><title>x</title></rsp>)"),
        EFlickrError);
    ExpectNotLoadedExcept(P, {});
    EXPECT_FALSE(P.Notes || P.Tags || P.Urls);
}

// A plain copy of the tag fields under test, so that whole lists can be compared with one
// EXPECT_EQ.
struct Tag {
    std::string Author, Raw, Id;
    int32_t Count;
    // Compares member by member, which also lets std::vector compare its elements.
    bool operator==(const Tag&) const = default;
};

// GoogleTest uses this to print the tags when a comparison fails, in the order in which the
// expected rows are written.
std::ostream& operator<<(std::ostream& Os, const Tag& T) {
    return Os << "{" << T.Author << ", " << T.Raw << ", " << T.Id << ", " << T.Count << "}";
}

std::vector<Tag> TagsOf(const TFlickrTagList& List) {
    std::vector<Tag> Out;
    for (int I = 0; I < List.Tags.Count(); ++I) {
        const TFlickrTag& T = *List.Tags.Items(I);
        Out.push_back({T.Author, T.Raw, T.Id, T.Count});
    }
    return Out;
}

// The author comes from the last who element with an id and stays in force after that element has
// closed. In the second row "a" comes before any who and has no author, "b" follows the closed u1
// and gets u1, and "c" gets u2. Unlike in a photo's answer, a tag without attributes is an item of
// its own here, and a tag's own id and author attributes are ignored.
TEST(TagListParse, Cases) {
    struct Case {
        const char* Name;
        std::string Xml;
        std::vector<Tag> Expected;
    };
    // In the row with counts, "10" gives 10, "lots" gives -1 because it is not a number, and an
    // absent count gives 0.
    const Case Cases[] = {
        {"a user's tags",
         R"(<rsp stat="ok"><who id="12037949754@N01"><tags><tag>gull</tag><tag>tag1</tag></tags></who></rsp>)",
         {{"12037949754@N01", "gull", "", 0}, {"12037949754@N01", "tag1", "", 0}}},
        {"tags before any who, and a later who",
         R"(<tag>a</tag><who id="u1"/><tag>b</tag><who id="u2"><tag>c</tag></who>)",
         {{"", "a", "", 0}, {"u1", "b", "", 0}, {"u2", "c", "", 0}}},
        {"a who without id keeps the author",
         R"(<who id="u1"/><who nsid="x"/><who/><tag>a</tag>)",
         {{"u1", "a", "", 0}}},
        {"counts",
         R"(<tag count="10">bar</tag><tag count="lots">foo</tag><tag raw="r">baz</tag>)",
         {{"", "bar", "", 10}, {"", "foo", "", -1}, {"", "r", "", 0}}},
        {"id and author attributes of a tag are not read",
         R"(<who id="u"/><tag id="7" author="someone">x</tag>)",
         {{"u", "x", "", 0}}},
        {"an empty tag element is still a tag",
         R"(<tag/><tag count="3"/>)",
         {{"", "", "", 0}, {"", "", "", 3}}},
        {"the first text of a tag stays", R"(<tag>one<!-- c -->two</tag>)", {{"", "one", "", 0}}},
        {"names are case-sensitive",
         R"(<WHO id="u"/><Tag>x</Tag><tag COUNT="2">y</tag>)",
         {{"", "y", "", 0}}},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        TestClient C;
        // A new list for each row matters, because reading another answer into the same list would
        // add to it.
        TFlickrTagList List(C.Flickr);
        List.CheckAndParse(K.Xml, C.Flickr.LastError);
        EXPECT_EQ(TagsOf(List), K.Expected);
    }
}

// A second read adds its tags after the earlier ones, in contrast to the tags of a photo, which
// each information answer replaces.
TEST(TagListParse, AnswersAccumulate) {
    TestClient C;
    TFlickrTagList List(C.Flickr);
    List.CheckAndParse(R"(<who id="a"/><tag>1</tag><tag>2</tag><tag>3</tag>)", C.Flickr.LastError);
    // No who element here, so a remembered author would show up as "a" on tags 4 and 5.
    List.CheckAndParse(R"(<tag>4</tag><tag>5</tag>)", C.Flickr.LastError);
    // The author is per answer: the second one names none.
    EXPECT_EQ(
        TagsOf(List),
        (std::vector<Tag>{
            {"a", "1", "", 0}, {"a", "2", "", 0}, {"a", "3", "", 0}, {"", "4", "", 0}, {"", "5", "", 0}}));
    // Index 4 is the last tag of the second answer; items added later are tied to the client as
    // well.
    EXPECT_EQ(List.Tags.Items(4)->Flickr, &C.Flickr);
}

} // namespace
