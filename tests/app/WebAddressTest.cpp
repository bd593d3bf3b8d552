// Which home-page addresses may go to the shell: web addresses only.

#include "app/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressTest, OnlyPlainHttpAndHttpsAddresses) {
    const struct {
        const char* Address;
        bool Web;
    } cases[] = {
        {"https://lumaro.example.org/", true},
        {"http://127.0.0.1:8080/page?x=1#top", true},
        {"HTTPS://Lumaro.Example.org", true},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https:lumaro.example.org", false},
        {"ftp://lumaro.example.org/", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"C:\\Windows\\System32\\cmd.exe", false},
        {"calc", false},
        {"javascript:alert(1)", false},
        {" https://lumaro.example.org/", false},
        {"https://lumaro.example.org/ -new-window", false},
        {"https://lumaro.example.org/\"--x", false},
        {"https://lumaro.example.org/\r\n", false},
        {"https://lumaro.example.org/\\..\\x", false},
        {"https://lum\xe4ro.example.org/", false},
        {"https://lumaro.example.org/<script>", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWebAddress(c.Address), c.Web) << c.Address;
    }
}

} // namespace
