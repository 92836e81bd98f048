#pragma once
// The promoted app the result screen's cross-promotion panel shows: a value
// record copied from the cross-promotion manager through ScreenHooks.
#include <string>

struct PromoApp {
    std::string packageName;
    std::string iconFile;   // the "_icon" picture in the writable directory
    std::string message;    // a promotional line in the device language
    bool isEmpty = true;    // an empty record stands for the manager's current app
};
