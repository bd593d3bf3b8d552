/*
 * Takes one photo from the not-loaded state through a photo-information answer and back again.
 * Parse is entered through the base class's CheckAndParse, which sets up the scanner beforehand
 * and drops it afterwards; each scanned part is matched by element name and goes into a field or
 * into the newest item of a list. Notes, tags and URLs are built here, while the size list is put
 * in place by the client's PhotosGetSizes when GetSizes first needs it. That call goes through the
 * stored client pointer, so the client must still exist at that moment.
 */
#include "flickr/FlickrPhoto.h"

#include "flickr/FlickrClient.h"
#include "flickr/FlickrParts.h"
#include "platform/text/IntConvert.h"

// The three fields set here are the ones Reset keeps, so they need their first marker from the
// constructor. Reset then marks the rest and replaces the header's 0 in LastUpdate and Comments
// with -2.
TFlickrPhoto::TFlickrPhoto(TFlickr& Flickr) : Flickr(&Flickr) {
    Id = FlickrNotLoaded;
    IsPrimary = FlickrNotLoaded;
    Secret = FlickrNotLoaded;
    Reset();
}

TFlickrPhoto::~TFlickrPhoto() {
    Reset();
}

void TFlickrPhoto::Reset() {
    OwnerNsid = FlickrNotLoaded;
    OwnerUserName = FlickrNotLoaded;
    OwnerRealName = FlickrNotLoaded;
    OwnerLocation = FlickrNotLoaded;
    Server = FlickrNotLoaded;
    Title = FlickrNotLoaded;
    Description = FlickrNotLoaded;
    IsPublic = FlickrNotLoaded;
    IsFriend = FlickrNotLoaded;
    IsFamily = FlickrNotLoaded;
    IsFavorite = FlickrNotLoaded;
    License = FlickrNotLoaded;
    Rotation = FlickrNotLoaded;
    DatePosted = FlickrNotLoaded;
    DateTaken = FlickrNotLoaded;
    TakenGranularity = FlickrNotLoaded;
    // -2 means that no answer has supplied the number; -1 is kept apart from it for a value that
    // was present but did not convert.
    LastUpdate = -2;
    PermComment = FlickrNotLoaded;
    PermAddMeta = FlickrNotLoaded;
    CanComment = FlickrNotLoaded;
    CanAddMeta = FlickrNotLoaded;
    Comments = -2;
    // Destroying the lists frees their items too, so a reference from an earlier GetSizes or a
    // pointer to a note, tag or URL must not be used after this.
    Notes.reset();
    Tags.reset();
    Urls.reset();
    Sizes.reset();
}

// PhotosGetSizes either leaves a list in Sizes or raises, so the dereference below never meets a
// null pointer. An answer without any sizes still leaves an empty list, which counts as fetched
// and is not asked for again. The reference holds until Reset, another PhotosGetSizes for this
// photo, or the photo's destruction.
TFlickrSizeList& TFlickrPhoto::GetSizes() {
    if (!Sizes) {
        Flickr->PhotosGetSizes(*this);
    }
    return *Sizes;
}

namespace {

// An integer text converts as an integer attribute does: anything that is not a number gives -1.
int32_t IntOfText(const std::string& Text) {
    int32_t Value = 0;
    return TryStrToInt(Text, Value) ? Value : -1;
}

// New tags and URLs start with empty strings, not with the marker, so both forms have to count as
// "nothing here yet".
bool IsEmptyOrNotLoaded(const std::string& S) {
    return S.empty() || S == FlickrNotLoaded;
}

} // namespace

// The three lists are replaced before the first part is scanned, so a scan that raises leaves new,
// possibly half-filled lists. The plain fields are not reset: whatever the answer does not mention
// keeps its earlier value, which matters when the same photo is read twice.
void TFlickrPhoto::Parse() {
    Notes = std::make_unique<TFlickrNoteList>(*Flickr);
    Tags = std::make_unique<TFlickrTagList>(*Flickr);
    Urls = std::make_unique<TFlickrUrlList>(*Flickr);
    // These point at the newest item of each list, which the list owns. They stay null until an
    // element with attributes has created an item, and the null tests below drop any text that
    // comes earlier.
    TFlickrNote* CurrentNote = nullptr;
    TFlickrTag* CurrentTag = nullptr;
    TFlickrUrl* CurrentUrl = nullptr;

    // Elements count by name alone, wherever they stand; one part may meet several of the tests below.
    while (Parser->Scan()) {
        // For a text part the branches below rely on CurName giving the element that the text
        // belongs to.
        const std::string& Name = Parser->CurName();
        if (IsTagPart(*Parser)) {
            // This test covers only the attribute readers. An element such as a bare "title" has
            // no attributes and must still reach the clearing step further down.
            if (HasAttributes(*Parser)) {
                if (Name == "photo") {
                    ReadStrAttr("id", Id);
                    ReadStrAttr("secret", Secret);
                    ReadStrAttr("server", Server);
                    ReadStrAttr("isfavorite", IsFavorite);
                    ReadStrAttr("license", License);
                    ReadStrAttr("rotation", Rotation);
                } else if (Name == "owner") {
                    ReadStrAttr("nsid", OwnerNsid);
                    ReadStrAttr("username", OwnerUserName);
                    ReadStrAttr("realname", OwnerRealName);
                    ReadStrAttr("location", OwnerLocation);
                } else if (Name == "visibility") {
                    ReadStrAttr("ispublic", IsPublic);
                    ReadStrAttr("isfriend", IsFriend);
                    ReadStrAttr("isfamily", IsFamily);
                } else if (Name == "dates") {
                    ReadStrAttr("posted", DatePosted);
                    ReadStrAttr("taken", DateTaken);
                    ReadStrAttr("takengranularity", TakenGranularity);
                    // An absent attribute leaves LastUpdate as it was, while one that is present
                    // but not a number stores -1.
                    ReadIntAttr("lastupdate", LastUpdate);
                } else if (Name == "permissions") {
                    ReadStrAttr("permcomment", PermComment);
                    ReadStrAttr("permaddmeta", PermAddMeta);
                } else if (Name == "editability") {
                    ReadStrAttr("cancomment", CanComment);
                    ReadStrAttr("canaddmeta", CanAddMeta);
                } else if (Name == "note") {
                    // The list takes ownership first and the attributes are then written through
                    // the returned pointer, which also lets later text parts find the note.
                    CurrentNote = Notes->Notes.Add(std::make_unique<TFlickrNote>(*Flickr));
                    ReadStrAttr("id", CurrentNote->Id);
                    ReadStrAttr("author", CurrentNote->Author);
                    ReadStrAttr("authorname", CurrentNote->AuthorName);
                    ReadIntAttr("x", CurrentNote->X);
                    ReadIntAttr("y", CurrentNote->Y);
                    ReadIntAttr("w", CurrentNote->W);
                    ReadIntAttr("h", CurrentNote->H);
                } else if (Name == "tag") {
                    CurrentTag = Tags->Tags.Add(std::make_unique<TFlickrTag>(*Flickr));
                    ReadStrAttr("id", CurrentTag->Id);
                    ReadStrAttr("author", CurrentTag->Author);
                    ReadStrAttr("raw", CurrentTag->Raw);
                } else if (Name == "url") {
                    CurrentUrl = Urls->Urls.Add(std::make_unique<TFlickrUrl>(*Flickr));
                    ReadStrAttr("type", CurrentUrl->UrlType);
                }
            }
            // A present element always leaves its field loaded, even when no text follows.
            if (Name == "title") {
                Title.clear();
            } else if (Name == "description") {
                Description.clear();
            } else if (Name == "comments") {
                // An empty "comments" element therefore ends at -1, whereas one with the text "5"
                // is set to -1 here and to 5 when its text part arrives.
                Comments = -1;
            } else if (Name == "note" && CurrentNote != nullptr) {
                CurrentNote->Text.clear();
            } else if (Name == "tag" && CurrentTag != nullptr && CurrentTag->Raw == FlickrNotLoaded) {
                CurrentTag->Raw.clear();
            } else if (Name == "url" && CurrentUrl != nullptr && CurrentUrl->Url == FlickrNotLoaded) {
                CurrentUrl->Url.clear();
            }
        } else if (IsTextPart(*Parser)) {
            // The last text wins for title, description, comments and a note; the first one for a tag's
            // raw text (which a "raw" attribute beats) and for a URL.
            const std::string& Content = Parser->CurContent();
            if (Name == "title") {
                Title = Content;
            } else if (Name == "description") {
                Description = Content;
            } else if (Name == "comments") {
                Comments = IntOfText(Content);
            } else if (Name == "note" && CurrentNote != nullptr) {
                CurrentNote->Text = Content;
            } else if (Name == "tag" && CurrentTag != nullptr && IsEmptyOrNotLoaded(CurrentTag->Raw)) {
                // With raw="New York" and the text "newyork" the tag keeps "New York"; without the
                // attribute Raw is still empty and becomes "newyork".
                CurrentTag->Raw = Content;
            } else if (Name == "url" && CurrentUrl != nullptr && IsEmptyOrNotLoaded(CurrentUrl->Url)) {
                CurrentUrl->Url = Content;
            }
        }
    }
}
