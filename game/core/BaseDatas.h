#pragma once
// A JSON document kept in one enciphered file of the writable directory: it
// loads itself once and writes itself back whole after every change.
#include <string>

#include <json/value.h>

class BaseDatas {
public:
    virtual ~BaseDatas() = default;

    // Loads the document when the file exists; otherwise it stays as it is.
    // A file that holds anything but a JSON object reads as empty.
    virtual void init();
    // The file's name inside the writable directory.
    virtual std::string getFile() const = 0;

    // Writes the whole document; false when the file could not be replaced
    // (the document in memory keeps its values and the next write retries).
    bool record();

protected:
    // Reading members: absent or not a number reads as 0.
    int intMember(const std::string& key) const;
    // The document as an object (an empty one is made when it is not).
    Json::Value& object();

    Json::Value m_root;
};
