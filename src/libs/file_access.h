// gxFileAccess: the one file-system object (made and closed through the host), owning the registry
// of open directory listings and answering the folder and file queries of the filesystem group.
// Programs may write paths with "/" or "\" separators; hostPath turns them into this system's form.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "langrt/handle_pool.h"

// A program path in host form: every "\" becomes "/". Nothing else changes.
std::string hostPath(std::string_view programPath);

// An open directory listing: the system's directory stream and the entry that comes next, or no
// stream once the listing is exhausted.
class gxDirListing {
public:
    explicit gxDirListing(DIR* dir);  // takes the stream and reads the first entry
    ~gxDirListing();                  // closes the stream if still open
    gxDirListing(const gxDirListing&) = delete;
    gxDirListing& operator=(const gxDirListing&) = delete;

    bool exhausted() const { return dir_ == nullptr; }
    // The next entry name in the system's order ("." and ".." included), or "" at the end.
    std::string next();

private:
    void advance();  // reads the following entry; closes the stream when there is none

    DIR* dir_;
    std::string current_;
};

class gxFileAccess {
public:
    gxFileAccess() = default;
    ~gxFileAccess() = default;  // closes every listing still open
    gxFileAccess(const gxFileAccess&) = delete;
    gxFileAccess& operator=(const gxFileAccess&) = delete;

    // [SECTION] Directory listings
    int openDir(const std::string& programPath);  // a listing handle, or 0 when it cannot be listed
    gxDirListing* findDir(int handle) const;      // the open listing of a handle, or null
    gxDirListing& requireDir(int handle) const;   // raises "Directory does not exist" when unknown
    void closeDir(int handle);                    // unknown handles are ignored
    int dirCount() const { return listings_.size(); }

    // [SECTION] Folders and files (failures are visible only through later queries)
    std::string currentDir() const;  // with a trailing "/"; "" when it cannot be read
    void changeDir(const std::string& programPath);
    void createDir(const std::string& programPath);  // one folder, no intermediate ones
    void deleteDir(const std::string& programPath);  // an empty folder
    // Size in bytes (low 32 bits) of the file, or of the first match of a name with "*" or "?"
    // in its last part; 0 for a folder or when nothing matches.
    int fileSize(const std::string& programPath) const;
    int fileType(const std::string& programPath) const;  // 0 missing, 1 file, 2 folder
    // Copies a file, replacing an existing target; copying a file onto itself leaves it as it was.
    void copyFile(const std::string& fromPath, const std::string& toPath);
    void deleteFile(const std::string& programPath);

private:
    HandlePool<gxDirListing> listings_{HANDLE_DIRECTORY};
};
