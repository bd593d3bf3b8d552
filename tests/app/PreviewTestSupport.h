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

// The file that the system records as the wallpaper, and a value put there to see whether it changes.
inline std::string WallpaperValue() {
    char value[MAX_PATH] = {};
    DWORD size = sizeof value;
    RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ, nullptr, value,
                 &size);
    return value;
}

inline void SetWallpaperValue(const std::string& Value) {
    RegSetKeyValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", REG_SZ, Value.c_str(),
                    static_cast<DWORD>(Value.size() + 1));
}

} // namespace previewtest
