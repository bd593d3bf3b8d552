#pragma once

// The answer to a photo search: the service's paging figures and the photos of one page.

#include "flickr/FlickrPhoto.h"
#include "flickr/FlickrXml.h"
#include "platform/ObjectList.h"

#include <array>
#include <cstdint>
#include <string_view>

class TFlickr;

// The sort orders of the photo search, by the index that TFlickr::PhotosSearch takes.
inline constexpr std::array<std::string_view, 6> FlickrSortOrders = {
    "date-posted-asc", "date-posted-desc",    "date-taken-asc",
    "date-taken-desc", "interestingness-asc", "interestingness-desc",
};

class TFlickrPhotoList : public TFlickrXml {
public:
    explicit TFlickrPhotoList(TFlickr& Flickr) : Flickr(&Flickr) {}

    int Count() const { return Photos.Count(); }
    // In document order; an index outside 0 .. Count - 1 raises EListError.
    TFlickrPhoto* Items(int Index) const { return Photos.Items(Index); }

    // The service's own figures, never checked against the photos read; -1 where not a number.
    int32_t Page = 0;
    int32_t Pages = 0;
    int32_t PerPage = 0;
    int32_t Total = 0;
    TObjectList<TFlickrPhoto> Photos;
    TFlickr* Flickr; // not owned

protected:
    void Parse() override;
};
