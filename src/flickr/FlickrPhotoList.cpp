/*
 * Sends a photo search and turns its answer into a list of photos. PhotosSearch builds the
 * parameters, gets the response text from CallMethod and hands it to a new list, whose
 * CheckAndParse either raises for a failure answer or runs Parse. Parse copies the paging figures
 * and adds one photo per "photo" element that has attributes. The list and its photos keep a
 * pointer to the client that made them.
 */
#include "flickr/FlickrPhotoList.h"

#include "flickr/FlickrClient.h"
#include "flickr/FlickrParts.h"

#include <memory>
#include <string>

void TFlickrPhotoList::Parse() {
    while (Parser->Scan()) {
        if (!IsTagPart(*Parser) || !HasAttributes(*Parser)) {
            continue;
        }
        const std::string& Name = Parser->CurName();
        if (Name == "photos") {
            ReadIntAttr("page", Page);
            ReadIntAttr("pages", Pages);
            ReadIntAttr("perpage", PerPage);
            ReadIntAttr("total", Total);
        } else if (Name == "photo") {
            // Photos count wherever they stand in the answer; what an element lacks stays not loaded.
            auto Photo = std::make_unique<TFlickrPhoto>(*Flickr);
            // The attributes here are named differently from those of a photo-information answer:
            // "owner" carries the user id and "owner_name" the user name. Fields without an
            // attribute keep the constructor's marker.
            ReadStrAttr("id", Photo->Id);
            ReadStrAttr("owner", Photo->OwnerNsid);
            ReadStrAttr("secret", Photo->Secret);
            ReadStrAttr("server", Photo->Server);
            ReadStrAttr("title", Photo->Title);
            ReadStrAttr("ispublic", Photo->IsPublic);
            ReadStrAttr("isfriend", Photo->IsFriend);
            ReadStrAttr("isfamily", Photo->IsFamily);
            ReadStrAttr("isprimary", Photo->IsPrimary);
            ReadStrAttr("license", Photo->License);
            ReadStrAttr("date_upload", Photo->DatePosted);
            ReadStrAttr("date_taken", Photo->DateTaken);
            ReadStrAttr("owner_name", Photo->OwnerUserName);
            // The photo joins the list only after all its attributes are read, so an exception
            // before this leaves no partly read photo behind.
            Photos.Add(std::move(Photo));
        }
    }
}

// Numbers out of range are sent as empty values instead of being refused: PerPage 0 gives
// "per_page=". Sort indexes FlickrSortOrders, so 1 sends "date-posted-desc", while -1 or 6 sends
// an empty "sort". The caller owns the returned list.
std::unique_ptr<TFlickrPhotoList>
TFlickr::PhotosSearch(const std::string& UserId, const std::string& Tags, const std::string& TagMode,
                      const std::string& Text, const std::string& MinUploadDate,
                      const std::string& MaxUploadDate, const std::string& MinTakenDate,
                      const std::string& MaxTakenDate, const std::string& License, const std::string& Extras,
                      int32_t PerPage, int32_t Page, int32_t Sort) {
    // Every parameter goes out, an empty one as "name="; values are the caller's, already encoded.
    const TFlickrParamArray Params{
        {"user_id", UserId},
        {"tags", Tags},
        {"tag_mode", TagMode},
        {"text", Text},
        {"min_upload_date", MinUploadDate},
        {"max_upload_date", MaxUploadDate},
        {"min_taken_date", MinTakenDate},
        {"max_taken_date", MaxTakenDate},
        {"license", License},
        {"extras", Extras},
        {"per_page", PerPage > 0 ? std::to_string(PerPage) : std::string()},
        {"page", Page > 0 ? std::to_string(Page) : std::string()},
        {"sort", Sort >= 0 && Sort < static_cast<int32_t>(FlickrSortOrders.size())
                     ? std::string(FlickrSortOrders[static_cast<size_t>(Sort)])
                     : std::string()},
    };
    const std::string Response = CallMethod("flickr.photos.search", Params, ckSignedIfAuthorized);

    // A list that fails its check or its parse is freed on the way out.
    auto List = std::make_unique<TFlickrPhotoList>(*this);
    List->CheckAndParse(Response, LastError);
    return List;
}
