#include "flickr/FlickrSizes.h"

#include "flickr/FlickrClient.h"
#include "flickr/FlickrParts.h"
#include "flickr/FlickrPhoto.h"

#include <memory>

void TFlickrSizeList::Parse() {
    while (Parser->Scan()) {
        if (!IsTagPart(*Parser) || Parser->CurName() != "size" || !HasAttributes(*Parser)) {
            continue;
        }
        TFlickrSize* Size = Sizes.Add(std::make_unique<TFlickrSize>(*Flickr));
        ReadStrAttr("label", Size->Label);
        ReadStrAttr("source", Size->Source);
        ReadStrAttr("url", Size->Url);
        ReadIntAttr("width", Size->Width);
        ReadIntAttr("height", Size->Height);
    }
}

bool TFlickr::PhotosGetSizes(TFlickrPhoto& Photo) {
    TFlickrParamArray Params{{"photo_id", Photo.Id}};
    // A request that fails here leaves the photo as it was, its old list included.
    const std::string Response = CallMethod("flickr.photos.getSizes", Params, ckSignedIfAuthorized);
    Params.clear();

    // The new list replaces the old one at once, so an answer that does not read leaves no list at all.
    Photo.Sizes.reset();
    Photo.Sizes = std::make_unique<TFlickrSizeList>(*this);
    try {
        Photo.Sizes->CheckAndParse(Response, LastError);
    } catch (...) {
        Photo.Sizes.reset();
        throw;
    }
    return LastError.Response.empty();
}
