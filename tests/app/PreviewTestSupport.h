#pragma once

// Both windows of the program against the loopback stand-in, for the change cycle's tests.

#include "app/Main.h"
#include "app/Preview.h"
#include "flickr/FlickrPhotoList.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiTestSupport.h"
#include "support/Standin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace previewtest {

using namespace uitest;

class PreviewCycleFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // With an argument (a test filter, say) the creation handler starts an unattended cycle at
        // once: its search must go nowhere, never to the real service.
        _putenv_s("LUMARO_FLICKR_ENDPOINT", "http://127.0.0.1:1");
        Application.Initialize();
        Application.CreateForm(frmPreview);
        Application.CreateForm(frmMain);
        PumpFor(50);
    }
    static void TearDownTestSuite() { Application.DestroyForms(); }

    void SetUp() override {
        _putenv_s("LUMARO_FLICKR_ENDPOINT", Service.Url().c_str());
        // Every case starts idle, with the settings window's defaults.
        for (TTimer* timer : {&P.tmrCollection, &P.tmrThumbnail, &P.tmrCountdown, &P.tmrDownload}) {
            timer->SetEnabled(false);
        }
        P.tmrCollection.Tag = 0;
        M.lbTags.Clear();
        M.lbTags.Add("beach");
        M.lbTags.Add("puppy");
        M.rgSource.SetItemIndex(1);
        M.rgPosition.SetItemIndex(1);
        M.previewCount.SetPosition(10);
        M.cbShowSize.SetChecked(false);
    }

    // A search that the stand-in answers with `Photos` photos; PhotoList then holds them.
    void SearchFor(int Photos, int Total = -1) {
        Service.SetPhotos(Photos, Total);
        ASSERT_EQ(P.SearchPhotos(), Photos > 0);
        ASSERT_NE(PhotoList, nullptr);
        ASSERT_EQ(PhotoList->Count(), Photos);
    }

    // Answers every later REST request (the size lists) with these <size> elements.
    void AnswerSizes(const std::string& SizeElements) {
        Service.AnswerBody("/services/rest/",
                           "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<rsp stat=\"ok\">\n<sizes>\n" +
                               SizeElements + "</sizes>\n</rsp>\n",
                           "text/xml; charset=utf-8");
    }

    int RequestsFor(const std::string& Method) {
        int count = 0;
        for (const Standin::Request& request : Service.RequestsTo("/services/rest/")) {
            if (request.Target.find("?method=" + Method + "&") != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    Standin Service;
    TfrmPreview& P = *frmPreview;
    TfrmMain& M = *frmMain;
};

// Answers dialogs one after the other on a second thread, one action each, until one fails to come.
class TDialogSeries {
public:
    explicit TDialogSeries(std::vector<TDialogAction> Actions)
        : FThread([this, Actions] {
              for (const TDialogAction& action : Actions) {
                  TDialogAnswerer answer(action);
                  TDialogSeen seen = answer.Wait();
                  if (!seen.Found) {
                      break;
                  }
                  FSeen.push_back(seen);
              }
          }) {}
    ~TDialogSeries() {
        if (FThread.joinable()) {
            FThread.join();
        }
    }
    std::vector<TDialogSeen> Wait() {
        if (FThread.joinable()) {
            FThread.join();
        }
        return FSeen;
    }

private:
    std::vector<TDialogSeen> FSeen;
    std::thread FThread;
};

inline std::string TempDir() {
    char buffer[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    return std::string(buffer, length);
}

inline std::string ReadFileBytes(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& Path) {
    return GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The desktop's values in the registry, read and written with the system's own calls.
inline const char DesktopKey[] = "Control Panel\\Desktop";

struct TStoredValue {
    DWORD Type = REG_NONE;
    std::string Text;
    bool operator==(const TStoredValue&) const = default;
};

inline void PrintTo(const TStoredValue& Value, std::ostream* Out) {
    *Out << "type " << Value.Type << " \"" << Value.Text << "\"";
}

inline std::optional<TStoredValue> ReadValue(const char* Name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    char data[1024] = {};
    DWORD size = sizeof data - 1;
    TStoredValue value;
    const LONG status =
        RegQueryValueExA(key, Name, nullptr, &value.Type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.Text = data;
    return value;
}

inline void StoreValue(const char* Name, const std::optional<TStoredValue>& Value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    if (!Value) {
        RegDeleteValueA(key, Name);
    } else if (Value->Type == REG_DWORD) {
        const DWORD number = 1;
        RegSetValueExA(key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    } else {
        RegSetValueExA(key, Name, 0, Value->Type, reinterpret_cast<const BYTE*>(Value->Text.c_str()),
                       static_cast<DWORD>(Value->Text.size() + 1));
    }
    RegCloseKey(key);
}

inline TStoredValue Sz(const std::string& Text) {
    return {REG_SZ, Text};
}

// The file that the system records as the wallpaper, and a value put there to see whether it changes.
inline std::string WallpaperValue() {
    const std::optional<TStoredValue> value = ReadValue("Wallpaper");
    return value ? value->Text : std::string();
}

inline void SetWallpaperValue(const std::string& Value) {
    StoreValue("Wallpaper", Sz(Value));
}

} // namespace previewtest
