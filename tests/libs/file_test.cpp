// Filesystem commands: opening modes, positions, directory listings, folder and file queries, and
// the group's lifecycle.
#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "host/host.h"
#include "libs/file_stream.h"
#include "libs/filesystem_host.h"
#include "libs_fixture.h"

using namespace libs_test;

namespace {

class FileTest : public LibsFixture {
protected:
    int (*openFile)(zkString*) = command<int(zkString*)>("%OpenFile$filename");
    int (*readFile)(zkString*) = command<int(zkString*)>("%ReadFile$filename");
    int (*writeFile)(zkString*) = command<int(zkString*)>("%WriteFile$filename");
    void (*closeFile)(int) = command<void(int)>("CloseFile%file_stream");
    int (*filePos)(int) = command<int(int)>("%FilePos%file_stream");
    int (*seekFile)(int, int) = command<int(int, int)>("%SeekFile%file_stream%pos");
    int (*readDir)(zkString*) = command<int(zkString*)>("%ReadDir$dirname");
    void (*closeDir)(int) = command<void(int)>("CloseDir%dir");
    zkString* (*nextFile)(int) = command<zkString*(int)>("$NextFile%dir");
    zkString* (*currentDir)() = command<zkString*()>("$CurrentDir");
    void (*changeDir)(zkString*) = command<void(zkString*)>("ChangeDir$dir");
    void (*createDir)(zkString*) = command<void(zkString*)>("CreateDir$dir");
    void (*deleteDir)(zkString*) = command<void(zkString*)>("DeleteDir$dir");
    int (*fileSize)(zkString*) = command<int(zkString*)>("%FileSize$file");
    int (*fileType)(zkString*) = command<int(zkString*)>("%FileType$file");
    void (*copyFile)(zkString*, zkString*) = command<void(zkString*, zkString*)>("CopyFile$file$to");
    void (*deleteFile)(zkString*) = command<void(zkString*)>("DeleteFile$file");
    int (*readByte)(int) = command<int(int)>("%ReadByte%stream");
    void (*writeInt)(int, int) = command<void(int, int)>("WriteInt%stream%int");
    void (*writeByte)(int, int) = command<void(int, int)>("WriteByte%stream%byte");

    // Collects a listing's names until NextFile returns an empty string, then closes the listing.
    std::vector<std::string> listAll(const std::string& name) {
        const int dir = readDir(S(name));
        EXPECT_NE(dir, 0) << name;
        std::vector<std::string> names;
        for (std::string n = T(nextFile(dir)); !n.empty(); n = T(nextFile(dir))) {
            names.push_back(n);
        }
        closeDir(dir);
        return names;
    }
};

TEST_F(FileTest, OpenModesFollowTheirCModes) {
    // OpenFile and ReadFile return 0 for a missing file and do not create it.
    EXPECT_EQ(openFile(S("missing.bin")), 0);
    EXPECT_EQ(readFile(S("missing.bin")), 0);
    EXPECT_FALSE(std::filesystem::exists("missing.bin"));
    std::filesystem::create_directory("folder");
    // A folder cannot be opened in any of the three modes.
    EXPECT_EQ(readFile(S("folder")), 0);
    EXPECT_EQ(openFile(S("folder")), 0);
    EXPECT_EQ(writeFile(S("folder")), 0);

    writeAll("old.bin", "old contents");
    // WriteFile truncates an existing file as soon as it opens it.
    const int out = writeFile(S("old.bin"));
    ASSERT_NE(out, 0);
    EXPECT_EQ(readAll("old.bin"), "");  // truncated on opening
    // 0x64636261 written low byte first is "abcd".
    writeInt(out, 0x64636261);
    closeFile(out);
    EXPECT_EQ(readAll("old.bin"), "abcd");
}

TEST_F(FileTest, FilePosAndSeekFileMoveInBytesFromTheStart) {
    writeAll("ten.bin", "0123456789");
    // OpenFile allows both reading and writing, as the write at offset 4 below shows.
    const int f = openFile(S("ten.bin"));
    EXPECT_EQ(filePos(f), 0);
    readByte(f);
    readByte(f);
    EXPECT_EQ(filePos(f), 2);
    // SeekFile returns the new position, counted in bytes from the start.
    EXPECT_EQ(seekFile(f, 7), 7);
    EXPECT_EQ(readByte(f), '7');
    EXPECT_EQ(seekFile(f, 4), 4);
    writeByte(f, 'x');
    EXPECT_EQ(filePos(f), 5);
    EXPECT_EQ(seekFile(f, -3), 5);   // a negative offset leaves the position as it was
    EXPECT_EQ(seekFile(f, 12), 12);  // past the end, as with the C library
    closeFile(f);
    // Writing at offset 4 replaced one byte without changing the file's length.
    EXPECT_EQ(readAll("ten.bin"), "0123x56789");
}

TEST_F(FileTest, UnknownFileHandlesRaiseFileDoesNotExist) {
    writeAll("a.bin", "a");
    const int closed = readFile(S("a.bin"));
    closeFile(closed);
    for (const bool debug : {true, false}) {
        debugMode = debug;
        // A zero handle, a never-issued one and a closed one all raise, with debug mode on or off.
        for (const int handle : {0, 99, closed}) {
            EXPECT_RUNTIME_ERROR(closeFile(handle), "File does not exist");
            EXPECT_RUNTIME_ERROR(filePos(handle), "File does not exist");
            EXPECT_RUNTIME_ERROR(seekFile(handle, 0), "File does not exist");
        }
    }
}

TEST_F(FileTest, BackslashAndSlashPathsFindTheSameFiles) {
    createDir(S("sub"));
    // Backslashes work as separators.
    const int out = writeFile(S("sub\\a.txt"));
    ASSERT_NE(out, 0);
    closeFile(out);
    // FileType gives 1 for a file, 2 for a folder and 0 for anything missing or empty, and
    // trailing separators still find the folder.
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"sub\\a.txt", 1}, {"sub/a.txt", 1}, {"sub", 2}, {"sub\\", 2}, {"sub/", 2}, {"missing", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileType(S(c.name)), c.type) << c.name;
    }
}

TEST_F(FileTest, ReadDirListsEveryEntryInSystemOrderThenStaysEmpty) {
    std::filesystem::create_directories("top/inner");
    writeAll("top/a.txt", "a");
    writeAll("top/b.txt", "bb");
    std::vector<std::string> systemOrder;
    // The expected order is whatever the system's directory iteration yields.
    for (const auto& entry : std::filesystem::directory_iterator("top")) {
        systemOrder.push_back(entry.path().filename().string());
    }

    for (const char* name : {"top", "top\\", "top/"}) {
        std::vector<std::string> names = listAll(name);
        std::vector<std::string> withoutDots;
        std::copy_if(names.begin(), names.end(), std::back_inserter(withoutDots),
                     [](const std::string& n) { return n != "." && n != ".."; });
        // Each listing adds . and .. to the entries, and once they are removed it matches the
        // system order, however the path is written.
        EXPECT_EQ(names.size(), systemOrder.size() + 2) << name;
        EXPECT_EQ(withoutDots, systemOrder) << name;
    }

    const int dir = readDir(S("top"));
    while (!T(nextFile(dir)).empty()) {
    }
    // An exhausted listing keeps returning empty strings.
    EXPECT_EQ(T(nextFile(dir)), "");
    EXPECT_EQ(T(nextFile(dir)), "");
    // A missing path or a file gives 0 instead of a listing.
    EXPECT_EQ(readDir(S("missing")), 0);
    EXPECT_EQ(readDir(S("top/a.txt")), 0);
}

TEST_F(FileTest, UnknownListingsRaiseOnNextFileAndAreIgnoredByCloseDir) {
    const int dir = readDir(S("."));
    ASSERT_NE(dir, 0);
    // CloseDir ignores closed, zero and unknown listings, but NextFile raises for them.
    closeDir(dir);
    closeDir(dir);
    closeDir(0);
    closeDir(4242);
    for (const bool debug : {true, false}) {
        debugMode = debug;
        EXPECT_RUNTIME_ERROR(nextFile(dir), "Directory does not exist");
        EXPECT_RUNTIME_ERROR(nextFile(0), "Directory does not exist");
    }
}

TEST_F(FileTest, FoldersAreMadeChangedAndRemovedOneAtATime) {
    const std::string start = T(currentDir());
    // CurrentDir ends with a slash.
    EXPECT_EQ(start, std::filesystem::current_path().string() + "/");
    createDir(S("x\\y"));  // no intermediate folders
    EXPECT_EQ(fileType(S("x")), 0);
    createDir(S("x"));
    createDir(S("x\\y"));
    EXPECT_EQ(fileType(S("x/y")), 2);
    changeDir(S("x\\y"));
    EXPECT_EQ(T(currentDir()), start + "x/y/");
    // ChangeDir takes backslash paths, including .., and a path that does not exist leaves the
    // directory unchanged.
    changeDir(S("..\\.."));
    EXPECT_EQ(T(currentDir()), start);
    changeDir(S("nowhere"));
    EXPECT_EQ(T(currentDir()), start);
    deleteDir(S("x"));  // not empty: stays
    EXPECT_EQ(fileType(S("x")), 2);
    // Removing the inner folder first lets the outer one go.
    deleteDir(S("x\\y"));
    deleteDir(S("x"));
    EXPECT_EQ(fileType(S("x")), 0);
}

TEST_F(FileTest, FileSizeOfFilesFoldersAndWildcards) {
    writeAll("data.bin", std::string(1234, 'z'));
    std::filesystem::create_directory("folder");
    EXPECT_EQ(fileSize(S("data.bin")), 1234);
    EXPECT_EQ(fileSize(S("folder")), 0);
    EXPECT_EQ(fileSize(S("missing")), 0);
    // A wildcard matches data.bin and gives its size, while no match gives 0, as folders and
    // missing files do.
    EXPECT_EQ(fileSize(S("*.bin")), 1234);
    EXPECT_EQ(fileSize(S("*.none")), 0);
}

TEST_F(FileTest, CopyFileReplacesTheTargetAndNeverLosesTheSource) {
    writeAll("from.txt", "new contents");
    writeAll("to.txt", "old");
    copyFile(S("from.txt"), S("to.txt"));
    EXPECT_EQ(readAll("to.txt"), "new contents");
    // Copying a file onto itself keeps its contents.
    copyFile(S("from.txt"), S("./from.txt"));
    EXPECT_EQ(readAll("from.txt"), "new contents");
    // A missing source leaves the target untouched.
    copyFile(S("missing.txt"), S("to.txt"));
    EXPECT_EQ(readAll("to.txt"), "new contents");

    deleteFile(S("to.txt"));
    EXPECT_EQ(fileType(S("to.txt")), 0);
    std::filesystem::create_directory("keep");
    // DeleteFile does not remove folders.
    deleteFile(S("keep"));
    EXPECT_EQ(fileType(S("keep")), 2);
}

TEST_F(FileTest, GroupDestroyFlushesOpenFilesAndClosesListings) {
    const int out = writeFile(S("unclosed.bin"));
    // Written but never closed.
    writeInt(out, 0x34333231);
    ASSERT_NE(readDir(S(".")), 0);
    // Destroying the group closes every file and listing. unclosed.bin shows that its data was
    // flushed first, since its bytes 31 32 33 34 read as "1234".
    filesystemDestroy();
    EXPECT_EQ(fileCount(), 0);
    gxFileAccess* fs = gxOpenFileSystem(*host, 0);  // the old one was released
    EXPECT_NE(fs, nullptr);
    gxCloseFileSystem(*host, fs);
    EXPECT_EQ(readAll("unclosed.bin"), "1234");
    ASSERT_TRUE(filesystemCreate());
}

TEST_F(FileTest, HostGivesOneFileSystemAtATime) {
    EXPECT_EQ(gxOpenFileSystem(*host, 0), nullptr);  // the group holds it
    filesystemDestroy();
    gxFileAccess* fs = gxOpenFileSystem(*host, 0);
    ASSERT_NE(fs, nullptr);
    // Closing with null does not release the file system, so it still cannot be opened a second
    // time.
    gxCloseFileSystem(*host, nullptr);
    EXPECT_EQ(gxOpenFileSystem(*host, 0), nullptr);
    // Closing the one the host gave frees it for the group created next.
    gxCloseFileSystem(*host, fs);
    ASSERT_TRUE(filesystemCreate());
}

}  // namespace
