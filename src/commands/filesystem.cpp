// The filesystem command group: opening and closing file streams, positions in files, directory
// listings, and folder and file queries through the host's gxFileAccess.
#include "commands/command_group.h"
#include "host/host.h"
#include "langrt/module_boundary.h"
#include "langrt/string.h"
#include "libs/file_access.h"
#include "libs/file_stream.h"
#include "libs/filesystem_host.h"

static gxFileAccess* fileAccess = nullptr;  // from the host, between create and destroy

static gxFileAccess& files() {
    ZK_ASSERT(fileAccess != nullptr && "filesystem commands need filesystemCreate() first");
    // Only the directory and file-query commands go through this accessor. The file-stream
    // commands use fileOpen, fileGet and fileClose instead.
    return *fileAccess;
}

static int cmdOpenFile(zkString* filename) {
    const ZkStrArg name(filename);
    // The three openers differ only in FileMode. fileOpen returns the stream handle the script
    // keeps and passes back to CloseFile, FilePos and SeekFile.
    return fileOpen(name.str(), FileMode::ReadWrite);
}

static int cmdReadFile(zkString* filename) {
    const ZkStrArg name(filename);
    return fileOpen(name.str(), FileMode::Read);
}

static int cmdWriteFile(zkString* filename) {
    const ZkStrArg name(filename);
    return fileOpen(name.str(), FileMode::Write);
}

static void cmdCloseFile(int file) {
    fileClose(file);
}

static int cmdFilePos(int file) {
    // The stream's position is cast to the script's int result.
    return static_cast<int>(fileGet(file)->position());
}

static int cmdSeekFile(int file, int pos) {
    // This returns the position that seek reports, cast like FilePos, rather than a success flag.
    return static_cast<int>(fileGet(file)->seek(pos));
}

static int cmdReadDir(zkString* dirname) {
    const ZkStrArg name(dirname);
    // ReadDir returns a listing handle held by the file-system object. NextFile and CloseDir
    // resolve that handle through files() as well, so listings are not file streams.
    return files().openDir(name.str());
}

static void cmdCloseDir(int dir) {
    files().closeDir(dir);
}

static zkString* cmdNextFile(int dir) {
    // requireDir resolves the handle, and the text that next returns becomes a new script string.
    return zkStrMake(files().requireDir(dir).next());
}

static zkString* cmdCurrentDir() {
    return zkStrMake(files().currentDir());
}

static void cmdChangeDir(zkString* dir) {
    const ZkStrArg name(dir);
    files().changeDir(name.str());
}

static void cmdCreateDir(zkString* dir) {
    const ZkStrArg name(dir);
    files().createDir(name.str());
}

static void cmdDeleteDir(zkString* dir) {
    const ZkStrArg name(dir);
    files().deleteDir(name.str());
}

static int cmdFileSize(zkString* file) {
    const ZkStrArg name(file);
    // FileSize and FileType return gxFileAccess's answers unchanged.
    return files().fileSize(name.str());
}

static int cmdFileType(zkString* file) {
    const ZkStrArg name(file);
    return files().fileType(name.str());
}

static void cmdCopyFile(zkString* file, zkString* to) {
    const ZkStrArg from(file);
    const ZkStrArg target(to);
    // Both names are converted before the copy. The first argument is the source and the second
    // the target.
    files().copyFile(from.str(), target.str());
}

static void cmdDeleteFile(zkString* file) {
    const ZkStrArg name(file);
    files().deleteFile(name.str());
}

// Fails the run's start when the host has no file system to give.
bool filesystemCreate() {
    gxHost* host = gxHost::current();
    // If the host gives no file system, fileAccess stays null and creation reports failure. The 0
    // is passed unchanged to gxOpenFileSystem.
    fileAccess = host ? gxOpenFileSystem(*host, 0) : nullptr;
    return fileAccess != nullptr;
}

// Closes every file still open (flushing it), then the listings with the file-system object.
void filesystemDestroy() {
    // fileCloseAll runs whether or not a host exists. Only the host-dependent close is skipped
    // without one, and fileAccess is cleared in both cases.
    fileCloseAll();
    if (gxHost* host = gxHost::current()) {
        gxCloseFileSystem(*host, fileAccess);
    }
    fileAccess = nullptr;
}

void filesystemLink(RegisterSymbolFn reg) {
    reg("%OpenFile$filename", ZK_ENTRY(cmdOpenFile));
    reg("%ReadFile$filename", ZK_ENTRY(cmdReadFile));
    reg("%WriteFile$filename", ZK_ENTRY(cmdWriteFile));
    // The stream commands call their argument file_stream: it is the handle returned by OpenFile,
    // ReadFile and WriteFile.
    reg("CloseFile%file_stream", ZK_ENTRY(cmdCloseFile));
    reg("%FilePos%file_stream", ZK_ENTRY(cmdFilePos));
    reg("%SeekFile%file_stream%pos", ZK_ENTRY(cmdSeekFile));
    reg("%ReadDir$dirname", ZK_ENTRY(cmdReadDir));
    reg("CloseDir%dir", ZK_ENTRY(cmdCloseDir));
    reg("$NextFile%dir", ZK_ENTRY(cmdNextFile));
    reg("$CurrentDir", ZK_ENTRY(cmdCurrentDir));
    reg("ChangeDir$dir", ZK_ENTRY(cmdChangeDir));
    reg("CreateDir$dir", ZK_ENTRY(cmdCreateDir));
    reg("DeleteDir$dir", ZK_ENTRY(cmdDeleteDir));
    reg("%FileSize$file", ZK_ENTRY(cmdFileSize));
    reg("%FileType$file", ZK_ENTRY(cmdFileType));
    reg("CopyFile$file$to", ZK_ENTRY(cmdCopyFile));
    reg("DeleteFile$file", ZK_ENTRY(cmdDeleteFile));
}
