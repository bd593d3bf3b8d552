#pragma once

// The small items that belong to a photo (notes, tags, URLs) and the lists that own them.

#include "flickr/FlickrXml.h"
#include "platform/ObjectList.h"

#include <cstdint>
#include <string>

class TFlickr;

// A note drawn on a photo: a rectangle with a text.
class TFlickrNote {
public:
    explicit TFlickrNote(TFlickr& Flickr) : Flickr(&Flickr) {}

    std::string Id;
    std::string Author; // the author's user id
    std::string AuthorName;
    int32_t X = 0; // left
    int32_t Y = 0; // top
    int32_t W = 0; // width
    int32_t H = 0; // height
    std::string Text;
    TFlickr* Flickr; // not owned
};

class TFlickrNoteList {
public:
    explicit TFlickrNoteList(TFlickr& Flickr) : Flickr(&Flickr) {}

    TObjectList<TFlickrNote> Notes;
    TFlickr* Flickr; // not owned
};

class TFlickrTag {
public:
    explicit TFlickrTag(TFlickr& Flickr) : Flickr(&Flickr) {}

    std::string Id;
    std::string Author; // user id of who added the tag
    std::string Raw;    // the tag as entered
    int32_t Count = 0;  // use count
    TFlickr* Flickr;    // not owned
};

// Also reads a tag-list answer: tags, optionally grouped under the user whose tags they are.
class TFlickrTagList : public TFlickrXml {
public:
    explicit TFlickrTagList(TFlickr& Flickr) : Flickr(&Flickr) {}

    TObjectList<TFlickrTag> Tags;
    TFlickr* Flickr; // not owned

protected:
    // Appends the answer's tags after those already held.
    void Parse() override;
};

class TFlickrUrl {
public:
    explicit TFlickrUrl(TFlickr& Flickr) : Flickr(&Flickr) {}

    std::string UrlType; // attribute "type"
    std::string Url;
    TFlickr* Flickr; // not owned
};

class TFlickrUrlList : public TFlickrXml {
public:
    explicit TFlickrUrlList(TFlickr& Flickr) : Flickr(&Flickr) {}

    TObjectList<TFlickrUrl> Urls;
    TFlickr* Flickr; // not owned

protected:
    // Only the photo's own reader fills this list.
    void Parse() override {}
};
