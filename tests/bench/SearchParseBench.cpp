// Reading a search answer of 250 photos: the photo list's own reader against expat walking the same
// document and reading the same attributes.

#include "flickr/FlickrClient.h"
#include "flickr/FlickrPhotoList.h"

#include "flickr/SearchAnswer.h"
#include "support/RecordingHttpClient.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Built on the first call and kept, so both benchmarks read the same bytes. Each calls it before
// its loop, which keeps the building out of the timing.
const std::string& Answer() {
    static const std::string Xml = SearchAnswer(250);
    return Xml;
}

void PhotoListCheckAndParse(benchmark::State& State) {
    TFlickr Flickr("0123456789abcdef0123456789abcdef", "", std::make_unique<RecordingHttpClient>());
    const std::string& Xml = Answer();
    for (auto _ : State) {
        // A fresh list each round, so its construction and destruction are part of the measured
        // time.
        TFlickrPhotoList List(Flickr);
        List.CheckAndParse(Xml, Flickr.LastError);
        // SkipWithError does not leave the loop by itself, hence the break.
        if (List.Count() != 250) {
            State.SkipWithError("the reader did not find 250 photos");
            break;
        }
        benchmark::DoNotOptimize(List.Items(249)->Title.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Xml.size()));
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * 250);
}
BENCHMARK(PhotoListCheckAndParse);

// The same work expat-side: every photo element becomes a record of the thirteen attributes the photo
// list reads, copied into strings.
constexpr std::array<const char*, 13> PhotoAttributes = {
    "id",       "owner",     "secret",  "server",      "title",      "ispublic",   "isfriend",
    "isfamily", "isprimary", "license", "date_upload", "date_taken", "owner_name",
};

// Fields[i] holds the attribute named by PhotoAttributes[i], so index 4 is the title. An attribute
// missing from the element leaves its string empty.
struct ExpatPhoto {
    std::array<std::string, 13> Fields;
};

struct ExpatWalk {
    std::vector<std::unique_ptr<ExpatPhoto>> Photos;
    int32_t Total = 0;
};

// Expat calls this at each opening tag. Attrs alternates names and values up to a nullptr, so the
// loops step by 2 and the value of Attrs[I] is Attrs[I + 1]. The strings belong to expat and last
// only for the call, which is why they are copied. A photo element without attributes adds no
// record.
void XMLCALL StartElement(void* UserData, const XML_Char* Name, const XML_Char** Attrs) {
    auto& Walk = *static_cast<ExpatWalk*>(UserData);
    if (std::strcmp(Name, "photos") == 0) {
        for (int I = 0; Attrs[I] != nullptr; I += 2) {
            if (std::strcmp(Attrs[I], "total") == 0) {
                Walk.Total = std::atoi(Attrs[I + 1]);
            }
        }
    } else if (std::strcmp(Name, "photo") == 0 && Attrs[0] != nullptr) {
        auto Photo = std::make_unique<ExpatPhoto>();
        for (int I = 0; Attrs[I] != nullptr; I += 2) {
            // An attribute outside the thirteen matches nothing and is dropped.
            for (size_t F = 0; F < PhotoAttributes.size(); ++F) {
                if (std::strcmp(Attrs[I], PhotoAttributes[F]) == 0) {
                    Photo->Fields[F] = Attrs[I + 1];
                    break;
                }
            }
        }
        Walk.Photos.push_back(std::move(Photo));
    }
}

void ExpatWalkReference(benchmark::State& State) {
    const std::string& Xml = Answer();
    for (auto _ : State) {
        ExpatWalk Walk;
        XML_Parser Parser = XML_ParserCreate(nullptr);
        XML_SetUserData(Parser, &Walk);
        XML_SetStartElementHandler(Parser, StartElement);
        // The final 1 marks this buffer as the whole document, so a truncated answer is an error
        // here.
        const XML_Status Status = XML_Parse(Parser, Xml.data(), static_cast<int>(Xml.size()), 1);
        // Freed before the result is checked, so the early break below leaks no parser.
        XML_ParserFree(Parser);
        if (Status != XML_STATUS_OK || Walk.Photos.size() != 250) {
            State.SkipWithError("expat did not find 250 photos");
            break;
        }
        benchmark::DoNotOptimize(Walk.Photos.back()->Fields[4].data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Xml.size()));
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * 250);
}
BENCHMARK(ExpatWalkReference);

} // namespace

BENCHMARK_MAIN();
