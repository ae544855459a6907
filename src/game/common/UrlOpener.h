// Opens a web address outside the game (the privacy page, store and social links): a line in the
// log, then the platform's browser. Only http and https addresses are opened.
#pragma once

#include <string>

namespace vestara {

class Runtime;

class UrlOpener {
public:
    // False (logged) when the address is refused.
    static bool OpenURL(Runtime& runtime, const std::string& url);
};

}  // namespace vestara
