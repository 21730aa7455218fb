// gxFileAccess over POSIX: directory listings through opendir/readdir, folder and file queries
// through stat, and file copies through plain reads and writes.
#include "libs/file_access.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

bool hasWildcard(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// Folders and paths that cannot be stat'ed give 0. Only the low 32 bits of the size survive: a 5
// GiB file (5368709120 bytes) reports 1073741824.
int sizeOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return 0;
    }
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(info.st_size)));
}

// The first entry of a folder, in the system's order, whose name matches a wildcard pattern.
std::string firstMatch(const std::string& path) {
    // Splits at the last "/": "a/b*.txt" searches folder "a" for "b*.txt", "b*" searches ".", and
    // "/b*" searches "/".
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    // Wildcards are expanded only in the last part, so a pattern in the folder part matches
    // nothing.
    if (hasWildcard(folder)) {
        return {};
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return {};
    }
    std::string match;
    while (const dirent* entry = readdir(dir)) {
        // FNM_PERIOD keeps a leading "*" or "?" from matching a leading dot, so "*" never picks
        // "." or "..".
        if (fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) == 0) {
            // The match is returned with its folder in front, ready for sizeOf.
            match = folder + "/" + entry->d_name;
            break;
        }
    }
    closedir(dir);
    return match;
}

// Retries an open that a signal interrupted; O_CLOEXEC keeps the descriptor out of programs
// started through exec.
int openRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

// "dir\sub\f.txt" becomes "dir/sub/f.txt"; drive letters and case are left as they are.
std::string hostPath(std::string_view programPath) {
    std::string path(programPath);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

// [SECTION] gxDirListing

gxDirListing::gxDirListing(DIR* dir) : dir_(dir) {
    // Reading the first entry now lets openDir tell through exhausted() whether anything can be
    // listed.
    advance();
}

gxDirListing::~gxDirListing() {
    if (dir_) {
        closedir(dir_);
    }
}

std::string gxDirListing::next() {
    if (!dir_) {
        return {};
    }
    // Hands out the entry read ahead and reads the one after it; once the last name has gone out
    // the stream is closed and every later call returns "".
    std::string name = std::move(current_);
    advance();
    return name;
}

void gxDirListing::advance() {
    current_.clear();
    const dirent* entry = readdir(dir_);
    if (entry) {
        current_ = entry->d_name;
    } else {
        // Closing here and nulling dir_ means the destructor does not close the stream a second
        // time.
        closedir(dir_);
        dir_ = nullptr;
    }
}

// [SECTION] Directory listings

int gxFileAccess::openDir(const std::string& programPath) {
    // An empty name lists the root folder, as a listing of "\*" would.
    const std::string path = programPath.empty() ? "/" : hostPath(programPath);
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        return 0;
    }
    auto listing = std::make_unique<gxDirListing>(dir);
    // The rejected listing is destroyed on return; advance has already closed its stream.
    if (listing->exhausted()) {
        return 0;  // a folder without even "." cannot be listed
    }
    return listings_.add(std::move(listing));
}

gxDirListing* gxFileAccess::findDir(int handle) const {
    return listings_.get(handle);
}

gxDirListing& gxFileAccess::requireDir(int handle) const {
    return listings_.require(handle);
}

void gxFileAccess::closeDir(int handle) {
    // The taken listing is dropped at once, which closes its stream.
    listings_.take(handle);
}

// [SECTION] Folders and files

std::string gxFileAccess::currentDir() const {
    std::vector<char> buffer(256);
    // On ERANGE the buffer doubles (256, 512, 1024, ...) until the whole path fits; any other
    // error gives "".
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string dir(buffer.data());
    if (dir.empty() || dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

void gxFileAccess::changeDir(const std::string& programPath) {
    [[maybe_unused]] const int rc = chdir(hostPath(programPath).c_str());
}

void gxFileAccess::createDir(const std::string& programPath) {
    mkdir(hostPath(programPath).c_str(), 0777);
}

void gxFileAccess::deleteDir(const std::string& programPath) {
    rmdir(hostPath(programPath).c_str());
}

int gxFileAccess::fileSize(const std::string& programPath) const {
    const std::string path = hostPath(programPath);
    if (!hasWildcard(path)) {
        return sizeOf(path);
    }
    const std::string match = firstMatch(path);
    return match.empty() ? 0 : sizeOf(match);
}

int gxFileAccess::fileType(const std::string& programPath) const {
    struct stat info;
    // stat follows symbolic links, so a link reports the type of its target and a dangling link
    // counts as missing.
    if (stat(hostPath(programPath).c_str(), &info) != 0) {
        return 0;
    }
    return S_ISDIR(info.st_mode) ? 2 : 1;
}

void gxFileAccess::copyFile(const std::string& fromPath, const std::string& toPath) {
    const int in = openRetry(hostPath(fromPath).c_str(), O_RDONLY);
    if (in < 0) {
        return;
    }
    struct stat from;
    struct stat to;
    const std::string target = hostPath(toPath);
    // The same device and inode means the same file under another name; opening it with O_TRUNC
    // below would empty the source before it is read.
    const bool sameFile =
        stat(target.c_str(), &to) == 0 && fstat(in, &from) == 0 && from.st_dev == to.st_dev && from.st_ino == to.st_ino;
    if (sameFile || fstat(in, &from) != 0 || S_ISDIR(from.st_mode)) {
        ::close(in);
        return;
    }
    // The target takes the source's permission bits only when it is created; an existing target
    // keeps its own.
    const int out = openRetry(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, from.st_mode & 0777);
    if (out >= 0) {
        const std::unique_ptr<char[]> buffer(new char[65536]);
        for (;;) {
            const ssize_t got = ::read(in, buffer.get(), 65536);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            ssize_t done = 0;
            // Writes may be partial, so each chunk is written until done reaches got; a failed
            // write leaves done short and ends the copy.
            while (done < got) {
                const ssize_t put = ::write(out, buffer.get() + done, static_cast<size_t>(got - done));
                if (put < 0 && errno == EINTR) {
                    continue;
                }
                if (put <= 0) {
                    break;
                }
                done += put;
            }
            if (done < got) {
                break;
            }
        }
        ::close(out);
    }
    ::close(in);
}

void gxFileAccess::deleteFile(const std::string& programPath) {
    // unlink removes a file name only; a folder is left to deleteDir.
    unlink(hostPath(programPath).c_str());
}
