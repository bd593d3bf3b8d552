#pragma once

// The sizes in which a photo can be fetched: the answer of flickr.photos.getSizes.

#include "flickr/FlickrXml.h"
#include "platform/ObjectList.h"

#include <cstdint>
#include <string>

class TFlickr;

class TFlickrSize {
public:
    explicit TFlickrSize(TFlickr& Flickr) : Flickr(&Flickr) {}

    std::string Label;  // the service's name of the size ("Original", "Large", ..., "Thumbnail")
    std::string Source; // URL of the image file in this size
    std::string Url;    // URL of the service's page for this size
    int32_t Width = 0;
    int32_t Height = 0;
    TFlickr* Flickr; // not owned
};

class TFlickrSizeList : public TFlickrXml {
public:
    explicit TFlickrSizeList(TFlickr& Flickr) : Flickr(&Flickr) {}

    int Count() const { return Sizes.Count(); }
    // In the order of the answer; an index outside 0 .. Count - 1 raises EListError.
    TFlickrSize* Items(int Index) const { return Sizes.Items(Index); }

    TObjectList<TFlickrSize> Sizes;
    TFlickr* Flickr; // not owned

protected:
    // Appends one size per "size" tag, duplicates included; never empties the list.
    void Parse() override;
};
