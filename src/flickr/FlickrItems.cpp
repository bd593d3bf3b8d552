#include "flickr/FlickrItems.h"

#include "flickr/FlickrParts.h"

#include <memory>

void TFlickrTagList::Parse() {
    std::string CurrentAuthor; // the id of the last "who" that carried one
    TFlickrTag* CurrentTag = nullptr;

    while (Parser->Scan()) {
        const std::string& Name = Parser->CurName();
        if (IsTagPart(*Parser)) {
            if (Name == "who" && HasAttributes(*Parser)) {
                ReadStrAttr("id", CurrentAuthor);
            }
            if (Name == "tag") {
                // Every tag element becomes a tag, attributes or not.
                auto Tag = std::make_unique<TFlickrTag>(*Flickr);
                Tag->Author = CurrentAuthor;
                CurrentTag = Tags.Add(std::move(Tag));
                if (HasAttributes(*Parser)) {
                    ReadIntAttr("count", CurrentTag->Count);
                    ReadStrAttr("raw", CurrentTag->Raw);
                }
                if (CurrentTag->Raw == FlickrNotLoaded) {
                    CurrentTag->Raw.clear();
                }
            }
        } else if (IsTextPart(*Parser)) {
            // The element's text fills Raw only where no "raw" attribute did.
            if (Name == "tag" && CurrentTag != nullptr &&
                (CurrentTag->Raw.empty() || CurrentTag->Raw == FlickrNotLoaded)) {
                CurrentTag->Raw = Parser->CurContent();
            }
        }
    }
}
