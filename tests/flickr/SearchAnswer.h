#pragma once

// A search answer as the service writes it, with as many photos as asked for. Titles vary the way real
// ones do: plain, with entity references, with UTF-8 letters, empty.

#include <string>

struct GeneratedPhoto {
    std::string Id;
    std::string Owner;
    std::string Secret;
    std::string Server;
    std::string TitleXml; // as written in the answer
    std::string Title;    // as the reader must deliver it (references resolved, Windows-1252)
    std::string IsPublic;
    std::string IsFriend;
    std::string IsFamily;
};

inline GeneratedPhoto GeneratePhoto(int Index) {
    const std::string N = std::to_string(Index);
    GeneratedPhoto P;
    P.Id = std::to_string(53400000000LL + 7919LL * Index);
    P.Owner = std::to_string(10000000 + 37 * Index) + "@N0" + std::to_string(Index % 8);
    P.Secret = std::string("a1b2c3d4e5f6").substr(Index % 3, 8) + std::to_string(10 + Index % 90);
    P.Server = std::to_string(65535 - Index % 4);
    switch (Index % 5) {
    case 0:
        P.TitleXml = P.Title = "Beach at dusk #" + N;
        break;
    case 1:
        P.TitleXml = "Tom &amp; Jerry&apos;s puppy " + N;
        P.Title = "Tom & Jerry's puppy " + N;
        break;
    case 2:
        P.TitleXml = "Caf\xC3\xA9 au lait \xE2\x80\x94 " + N; // e acute and an em dash in UTF-8
        P.Title = "Caf\xE9 au lait \x97 " + N;
        break;
    case 3:
        break; // an empty title
    default:
        P.TitleXml = "Sunrise &lt;3 &#169; " + N;
        P.Title = "Sunrise <3 \xA9 " + N;
        break;
    }
    P.IsPublic = "1";
    P.IsFriend = Index % 7 == 0 ? "1" : "0";
    P.IsFamily = Index % 11 == 0 ? "1" : "0";
    return P;
}

inline std::string
SearchAnswer(int Count,
             const std::string& PhotosAttributes = R"(page="1" pages="412" perpage="250" total="102873")") {
    std::string Xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<photos " + PhotosAttributes + ">\n";
    for (int I = 0; I < Count; ++I) {
        const GeneratedPhoto P = GeneratePhoto(I);
        Xml += "\t<photo id=\"" + P.Id + "\" owner=\"" + P.Owner + "\" secret=\"" + P.Secret +
               "\" server=\"" + P.Server + "\" farm=\"66\" title=\"" + P.TitleXml + "\" ispublic=\"" +
               P.IsPublic + "\" isfriend=\"" + P.IsFriend + "\" isfamily=\"" + P.IsFamily + "\" />\n";
    }
    Xml += "</photos>\n</rsp>\n";
    return Xml;
}
