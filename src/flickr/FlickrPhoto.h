#pragma once

// One photo of the service. Its string fields hold FlickrNotLoaded and its integers -2 until an answer
// fills them; its size list is fetched on first use and kept.

#include "flickr/FlickrItems.h"
#include "flickr/FlickrSizes.h"
#include "flickr/FlickrXml.h"

#include <cstdint>
#include <memory>
#include <string>

class TFlickr;

class TFlickrPhoto : public TFlickrXml {
public:
    explicit TFlickrPhoto(TFlickr& Flickr);
    ~TFlickrPhoto() override;

    // Back to the not-loaded state, keeping Id, Secret and IsPrimary; destroys the four lists.
    void Reset();

    // The photo's sizes, fetched through its client the first time; the photo keeps ownership. A fetch
    // that raises leaves no list, so the next call asks again.
    TFlickrSizeList& GetSizes();

    std::string Id; // sent as "photo_id"
    std::string OwnerNsid;
    std::string OwnerUserName;
    std::string OwnerRealName;
    std::string OwnerLocation;
    std::string Secret;
    std::string Server;
    std::string Title;
    std::string Description;
    // Flags, licence, rotation, dates and permissions stay text exactly as the service sent them.
    std::string IsPublic;
    std::string IsFriend;
    std::string IsFamily;
    std::string IsFavorite;
    std::string License;
    std::string Rotation;
    std::string DatePosted;
    std::string DateTaken;
    std::string TakenGranularity;
    int32_t LastUpdate = 0;
    std::string PermComment;
    std::string PermAddMeta;
    std::string CanComment;
    std::string CanAddMeta;
    int32_t Comments = 0; // -1 when the answer's text is not a number
    std::string IsPrimary;
    // Only a photo-information answer creates the note, tag and URL lists.
    std::unique_ptr<TFlickrNoteList> Notes;
    std::unique_ptr<TFlickrTagList> Tags;
    std::unique_ptr<TFlickrSizeList> Sizes;
    std::unique_ptr<TFlickrUrlList> Urls;
    TFlickr* Flickr; // not owned

protected:
    // Reads a photo-information answer; replaces the note, tag and URL lists, leaves the sizes alone.
    void Parse() override;
};
