#pragma once

// Whether a text is a plain web address that may be handed to the shell to open in the browser.

#include <string>

// "http://" or "https://" (scheme in any letter case), then a host, and nothing but printable ASCII
// other than blanks, double quotes and angle brackets: the shell would run a program path or another
// scheme's handler, and a browser's command line could be split at a quote.
bool IsWebAddress(const std::string& Address);
